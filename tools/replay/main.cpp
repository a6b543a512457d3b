// main.cpp: brenvale-replay's entry: reads the command line and the script and runs the session
// (runScript: the program's WinMain on the headless backend), returning its exit status.
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "tools/replay/replay.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    // The JSON Lines end in LF on every host, so a session prints the same bytes everywhere.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    core::ignoreFileSizeSignal();
    replay::Options options;
    const int status = replay::parseArguments(argc, argv, options, std::cout, std::cerr);
    if (status >= 0) return status;
    std::string text;
    if (!replay::readScript(options.script, text, std::cerr)) return replay::exitScriptError;
    return replay::runScript(options, options.script == "-" ? "stdin" : options.script, text, std::cout, std::cerr);
}
