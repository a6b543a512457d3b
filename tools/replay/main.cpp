// main.cpp: brenvale-replay's entry: reads the command line (on Windows as UTF-16) and the script
// and runs the session (runScript: the program's WinMain on the headless backend), returning its
// exit status.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "platform/host/wide.h"
#endif

#include "tools/replay/replay.h"

namespace {

int runSession(int argc, const char* const* argv) {
    replay::Options options;
    const int status = replay::parseArguments(argc, argv, options, std::cout, std::cerr);
    if (status >= 0) return status;
    std::string text;
    if (!replay::readScript(options.script, text, std::cerr)) return replay::exitScriptError;
    return replay::runScript(options, options.script == "-" ? "stdin" : options.script, text, std::cout, std::cerr);
}

// With SIGXFSZ ignored, output past the file-size limit (or onto a full disk) fails without a
// word: a report that was cut short must not end with the status of a complete one.
int run(int argc, const char* const* argv) {
    core::ignoreFileSizeSignal();
    const int status = runSession(argc, argv);
    errno = 0;
    std::cout.flush();
    if (std::cout && std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    const int error = errno;
    std::cerr << "brenvale-replay: cannot write the standard output"
              << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
    return replay::exitScriptError;
}

} // namespace

#ifdef _WIN32
// The arguments as UTF-16 whatever the ANSI code page, so a script, --drive-c or --out in a
// folder of any name works; the runner takes them as UTF-8.
int wmain(int argc, wchar_t** wideArgv) {
    // The JSON Lines end in LF on every host, so a session prints the same bytes everywhere.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const hostfiles::Utf8Arguments arguments(argc, wideArgv);
    return run(argc, arguments.argv.data());
}
#else
int main(int argc, char** argv) { return run(argc, argv); }
#endif
