// commandline.cpp: the desktop program's command line: the help and version texts, and the
// toolkit options that pass on to Qt. Qt takes its options with one dash or two.
#include "platform/qt/commandline.h"

#include <ostream>
#include <string>
#include <string_view>

#include "platform/win16.h"

namespace qtbackend {
namespace {

// One row of the table below, which decides how many arguments an option uses up and in which
// forms it is accepted.
struct ToolkitOption {
    const char* name;     // without its dashes
    bool takesValue;      // the next argument is its value
    bool valueAfterEqual; // Qt also reads it as name=value
};

// The options QApplication reads from the command line (those of every platform plugin and the
// X11 ones); they are passed on untouched.
constexpr ToolkitOption toolkitOptions[] = {
    {"platform", true, false},      {"platformpluginpath", true, false},
    {"platformtheme", true, false}, {"plugin", true, false},
    {"display", true, false},       {"geometry", true, false},
    {"qwindowgeometry", true, false}, {"qwindowicon", true, false},
    {"qwindowtitle", true, false},  {"session", true, false},
    {"style", true, true},          {"stylesheet", true, true},
    {"qmljsdebugger", false, true}, {"reverse", false, false},
    {"widgetcount", false, false},  {"nograb", false, false},
    {"dograb", false, false},       {"sync", false, false},
};

// The toolkit option an argument names, or null. equalForm is set when it is name=value.
const ToolkitOption* toolkitOption(std::string_view arg, bool& equalForm) {
    equalForm = false;
    if (!arg.starts_with('-')) return nullptr;
    // One or two dashes come off, no more: "---style" leaves "-style", which matches no row.
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    for (const ToolkitOption& option : toolkitOptions) {
        const std::string_view name = option.name;
        if (arg == name) return &option;
        // The name must be followed directly by the equals sign. "stylesheet=x" also starts with
        // "style", but its next character is "s", so the search goes on to the stylesheet row. The
        // size test keeps that index inside the argument. An option without this form, as in
        // "display=:0", finds no row.
        if (option.valueAfterEqual && arg.size() > name.size() && arg.starts_with(name) &&
            arg[name.size()] == '=') {
            equalForm = true;
            return &option;
        }
    }
    return nullptr;
}

// The settings file's name is passed in and mapped here, so the help shows the path that holds in
// the current environment as well as the general rule.
void printHelp(std::ostream& out, const char* settingsFile) {
    out << "usage: brenvale [--help | --version] [--record FILE] [TOOLKIT OPTION]...\n"
           "Brenvale composes a town landscape in false perspective in one window: the left\n"
           "button places building sets and drags the horizon, F1 in the window shows the help.\n"
           "\n"
           "  -h, --help         print this help and exit\n"
           "      --version      print the version and exit\n"
           "      --record FILE  write every input of the session to FILE as it comes, as a\n"
           "                     script that brenvale-replay plays back frame for frame\n"
           "\n"
           "The toolkit's options (-platform NAME, -display NAME, -style NAME, ...) pass on to Qt.\n"
           "\n"
           "File > \"save settings\" and \"load settings\" write and read "
        << settingsFile
        << ", that is brenvale.dat\n"
           "in drive C:, the directory named by BRENVALE_DRIVE_C, else $XDG_DATA_HOME/brenvale\n"
           "(~/.local/share/brenvale by default).";
    std::string hostFile;
    // The mapping fails when no directory for drive C: can be worked out; the help then says so
    // and still counts as a success.
    if (mapDosPath(settingsFile, hostFile))
        out << " Here that is\n  " << hostFile << '\n';
    else
        out << " Here there is no drive C: (HOME is not set).\n";
    out << "\n"
           "brenvale-replay runs the program on a scripted session without a display and writes\n"
           "its pictures as PNG files: see brenvale-replay --help.\n";
}

// Returns the exit code so that a caller can report and leave in one statement.
int usageError(std::ostream& err, const std::string& message) {
    err << "brenvale: " << message << "\nTry 'brenvale --help' for more information.\n";
    return exitUsage;
}

} // namespace

// Returns -1 when the program should start, 0 after printing help or the version, and exitUsage
// after an error. Arguments are read from left to right and the first one that settles the matter
// ends the reading: "--help --bogus" prints the help, while "--bogus --help" is an error. The
// arguments themselves are not changed, so the toolkit's options are still there for Qt.
int readCommandLine(int argc, const char* const* argv, const char* version, const char* settingsFile,
                    std::ostream& out, std::ostream& err, std::string& recordFile) {
    // Empty means that no recording was asked for; the test for a second --record relies on it
    // too.
    recordFile.clear();
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--record" || arg.starts_with("--record=")) {
            if (!recordFile.empty()) return usageError(err, "option '--record' given twice");
            if (arg == "--record") {
                if (i + 1 >= argc) return usageError(err, "option '--record' needs a value");
                // The next argument is taken as the file name whatever it looks like, even with a
                // leading dash, and the loop does not read it again.
                recordFile = argv[++i];
            } else {
                // "--record=" is 9 characters long, and the rest is the file name.
                recordFile = std::string(arg.substr(9));
            }
            // Catches "--record=" with nothing behind it and an empty argument after "--record".
            if (recordFile.empty()) return usageError(err, "option '--record' needs a value");
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            printHelp(out, settingsFile);
            return 0;
        }
        if (arg == "--version") {
            out << "brenvale " << version << "\n"
                << "Copyright (c) 2026 the Brenvale authors\n"
                   "Released under the MIT licence.\n";
            return 0;
        }
        bool equalForm = false;
        // The program's own options were tested first, so only what is left is looked up among the
        // toolkit's.
        const ToolkitOption* option = toolkitOption(arg, equalForm);
        if (option == nullptr) {
            // Whatever starts with a dash is reported as an option, a lone dash included; the rest
            // is taken for a file name.
            if (arg.starts_with('-')) return usageError(err, "unknown option '" + std::string(arg) + "'");
            return usageError(err, "unexpected argument '" + std::string(arg) + "': brenvale opens no files");
        }
        // The value has to be skipped here, or "-style fusion" would fail at "fusion" as an
        // unexpected argument. "-style=fusion" carries its value along and uses up one argument
        // only. The value itself is not checked.
        if (option->takesValue && !equalForm) {
            if (i + 1 >= argc) return usageError(err, "option '" + std::string(arg) + "' needs a value");
            ++i;
        }
    }
    // Not 0, which would tell the caller to exit with success.
    return -1;
}

// Tells only whether a platform or display was named, not which one. The loop stops before the
// last argument, because an option there has no value after it: "brenvale -platform" alone gives
// false.
bool displayChosen(int argc, const char* const* argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform" || arg == "-display" || arg == "--display")
            return true;
    }
    return false;
}

} // namespace qtbackend
