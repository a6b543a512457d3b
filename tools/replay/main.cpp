// main.cpp: brenvale-replay's entry: reads the command line and the script and runs the session
// (runScript: the program's WinMain on the headless backend), returning its exit status.
#include <iostream>

#include "tools/replay/replay.h"

int main(int argc, char** argv) {
    replay::Options options;
    const int status = replay::parseArguments(argc, argv, options, std::cout, std::cerr);
    if (status >= 0) return status;
    std::string text;
    if (!replay::readScript(options.script, text, std::cerr)) return replay::exitScriptError;
    return replay::runScript(options, options.script == "-" ? "stdin" : options.script, text, std::cout, std::cerr);
}
