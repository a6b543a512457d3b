// commandline.cpp: the Windows program's help and version texts, shown where the user started
// it (win32host::showText), and the refusal of any other argument.
#include "platform/win32/commandline.h"

#include <string>
#include <string_view>

#include "platform/win16.h"
#include "platform/win32/host.h"

namespace win32backend {
namespace {

// Answers the command line before the window backend is set up, and its result tells main whether
// to go on. The first argument alone settles the outcome, since each path through the loop body
// shows one text and returns. Help text is assembled on request because it includes the settings
// file's place on this machine.
constexpr const wchar_t* caption = L"Brenvale";

std::string helpText(const char* settingsFile) {
    std::string text =
        "usage: brenvale.exe [--help | --version]\n"
        "Brenvale composes a town landscape in false perspective in one window: the left\n"
        "button places building sets and drags the horizon, F1 in the window shows the help.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "      --version  show the version and exit\n"
        "\n"
        "File > \"save settings\" and \"load settings\" write and read ";
    text += settingsFile;
    text += ", that is brenvale.dat\n"
            "in drive C:, the folder named by BRENVALE_DRIVE_C, else %APPDATA%\\Brenvale.";
    std::string hostFile;
    // hostFile is used only when the mapping succeeds; otherwise the text says that there is no
    // drive C:.
    if (mapDosPath(settingsFile, hostFile))
        text += " Here that is\n  " + hostFile + "\n";
    else
        text += " Here there is no drive C: (APPDATA is not set).\n";
    text += "\n"
            "brenvale-replay.exe runs the program on a scripted session without a window and\n"
            "writes its pictures as PNG files: see brenvale-replay.exe --help.\n";
    return text;
}

} // namespace

int readCommandLine(int argc, const char* const* argv, const char* version, const char* settingsFile) {
    // Starts at 1 to skip the program name. With "--version extra", the version is shown and
    // "extra" is never looked at.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help" || arg == "/?") {
            win32host::showText(helpText(settingsFile), caption, false);
            return 0;
        }
        if (arg == "--version") {
            win32host::showText(std::string("brenvale ") + version +
                                    "\nCopyright (c) 2026 the Brenvale authors\nReleased under the MIT licence.\n",
                                caption, false);
            return 0;
        }
        // "-x" is reported as an unknown option, while "/x", "town.dat" or an empty argument
        // counts as unexpected.
        const std::string what = arg.starts_with('-') ? "unknown option '" + std::string(arg) + "'"
                                                      : "unexpected argument '" + std::string(arg) +
                                                            "': brenvale opens no files";
        win32host::showText("brenvale: " + what + "\nTry 'brenvale --help' for more information.\n", caption, true);
        return exitUsage;
    }
    // Reached only without arguments; main starts the program on a negative status, so exit
    // statuses must stay at 0 or above.
    return -1;
}

} // namespace win32backend
