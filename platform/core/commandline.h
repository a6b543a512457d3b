// commandline.h: the command line of the programs with a window, the same on every backend:
// --help and --version answer and end the program, --record FILE is taken where the backend
// records, the toolkit's own options pass on, and anything else is refused with status 2. The
// program itself takes nothing from its command line.
#pragma once

#include <string>
#include <string_view>

namespace core {

// The exit status of a command line that cannot be run.
constexpr int exitUsage = 2;

// What differs between the programs: their file names and the options of their platform.
struct CommandLineRules {
    const char* program = "brenvale";       // the program's file, as its usage line names it
    const char* replay = "brenvale-replay"; // the replay tool's file, as the help names it
    bool record = false;                    // --record FILE is offered
    bool slashHelp = false;                 // "/?" asks for the help too (Windows)
    // The toolkit's own options: how many arguments arg takes, itself included (1, or 2 with
    // the next one as its value), or 0 when it is none of them.
    int (*toolkitOption)(std::string_view arg) = nullptr;
    // The help's paragraph on them and their place in the usage line; empty without a toolkit.
    const char* toolkitHelp = "";
    const char* toolkitUsage = "";
};

// The text of --version: program and version, the copyright and the licence.
std::string versionText(const char* program, const char* version);

// Reads the arguments. Returns -1 when the program is to start, else the status to exit with
// after showing out (the help or the version, status 0) or err (what was wrong, exitUsage).
// settingsFile is the program's settings file as the program names it, shown in the help with
// the host file it stands for. recordFile gets the FILE of --record FILE (empty without one).
int readCommandLine(const CommandLineRules& rules, int argc, const char* const* argv, const char* version,
                    const char* settingsFile, std::string& out, std::string& err, std::string& recordFile);

} // namespace core
