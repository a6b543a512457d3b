// commandline.h: the desktop program's command line, read before the toolkit starts: --help and
// --version print and end the program, the toolkit's own options pass, anything else is refused.
// The program itself takes nothing from the command line; --record FILE is the platform's.
#pragma once

#include <iosfwd>
#include <string>

namespace qtbackend {

// The exit status of a command line that cannot be run, as for any Linux program.
constexpr int exitUsage = 2;

// Reads the arguments. Returns -1 when the program is to start, else the status to exit with
// after printing the help or the version to out (0) or what was wrong to err (exitUsage).
// settingsFile is the program's settings file as the program names it, shown in the help with
// the host file it stands for. recordFile gets the FILE of --record FILE (empty without one).
int readCommandLine(int argc, const char* const* argv, const char* version, const char* settingsFile,
                    std::ostream& out, std::ostream& err, std::string& recordFile);

// True when the command line chooses the toolkit's platform or display (-platform NAME,
// -display NAME).
bool displayChosen(int argc, const char* const* argv);

} // namespace qtbackend
