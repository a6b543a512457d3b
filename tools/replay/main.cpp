// main.cpp: brenvale-replay's entry: reads the command line and the script, installs the
// headless backend and runs the program's WinMain on it, then reports the exit status.
#include <iostream>

#include "platform/core/backend.h"
#include "tools/replay/replay.h"

int main(int argc, char** argv) {
    replay::Options options;
    const int status = replay::parseArguments(argc, argv, options, std::cout, std::cerr);
    if (status >= 0) return status;
    std::string text;
    if (!replay::readScript(options.script, text, std::cerr)) return replay::exitScriptError;

    replay::Session session(options, options.script == "-" ? "stdin" : options.script, std::cout, std::cerr);
    if (!session.load(text)) return replay::exitScriptError;
    session.begin();
    platform::setBackend(&session.backend());
    WinMain(nullptr, nullptr, "", SW_SHOWNORMAL);
    platform::setBackend(nullptr);
    return session.end();
}
