// commandline.h: brenvale.exe's command line: --help and --version answer and end the program;
// anything else is refused, since the program opens no files.
#pragma once

namespace win32backend {

// The exit status of a command line that cannot be run.
constexpr int exitUsage = 2;

// Returns -1 when the program is to start, else the status to exit with after the help, the
// version or what was wrong has been shown (on the console the program was started from, or
// in a message box).
int readCommandLine(int argc, const char* const* argv, const char* version, const char* settingsFile);

} // namespace win32backend
