// commandline.cpp: the help, version and usage texts of the programs with a window and the
// refusal of what they do not take (commandline.h); the backends supply only their names and
// their toolkit's options.
#include "platform/core/commandline.h"

#include "platform/core/hostfiles.h"
#include "platform/win16.h"

namespace core {
namespace {

// Builds the text in one pass from the rules, so the usage line and the option list both follow
// rules.record and cannot disagree about it.
std::string helpText(const CommandLineRules& rules, const char* settingsFile) {
    std::string text = std::string("usage: ") + rules.program + " [--help | --version]" +
                       (rules.record ? " [--record FILE]" : "") + rules.toolkitUsage + "\n";
    text += "Brenvale composes a town landscape in false perspective in one window: the left\n"
            "button places building sets and drags the horizon, F1 in the window shows the help.\n"
            "Ctrl+Z undoes the last change of the scene, Ctrl+Y or Ctrl+Shift+Z redoes it.\n"
            "\n"
            "  -h, --help         print this help and exit\n"
            "      --version      print the version and exit\n";
    if (rules.record) {
        text += "      --record FILE  write every input of the session to FILE as it comes, as a\n"
                "                     script that ";
        text += rules.replay;
        text += " plays back frame for frame\n";
    }
    text += "\n";
    text += rules.toolkitHelp;
    text += "File > \"save settings\" and \"load settings\" write and read ";
    text += settingsFile;
    text += ", that is brenvale.dat\nin drive C:, ";
    text += hostfiles::driveRule();
    std::string hostFile;
    // The mapped host path is shown only when the mapping succeeds; otherwise the sentence gives
    // the reason there is no drive.
    if (mapDosPath(settingsFile, hostFile))
        text += ". Here that is\n  " + hostFile + "\n";
    else
        text += std::string(". Here there is no drive C: (") + hostfiles::noDriveReason() + ").\n";
    text += "\n";
    text += rules.replay;
    text += " runs the program on a scripted session without a window and\n"
            "writes its pictures as PNG files: see ";
    text += rules.replay;
    text += " --help.\n";
    return text;
}

// Fills err and hands back the exit status, so a caller can refuse an argument in a single return
// statement.
int usageError(std::string& err, const std::string& message) {
    err = "brenvale: " + message + "\nTry 'brenvale --help' for more information.\n";
    return exitUsage;
}

} // namespace

std::string versionText(const char* program, const char* version) {
    return std::string(program) + " " + version +
           "\nCopyright (c) 2026 the Brenvale authors\nReleased under the MIT licence.\n";
}

// Scans left to right and stops at the first argument that settles the outcome: a bad option
// before --help is an error, one after it is never looked at. recordFile may already be set when
// the result is not -1, so it counts only for a start.
int readCommandLine(const CommandLineRules& rules, int argc, const char* const* argv, const char* version,
                    const char* settingsFile, std::string& out, std::string& err, std::string& recordFile) {
    // An empty recordFile means "not given yet" in the loop below, so a caller's old content must
    // go first.
    recordFile.clear();
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Where recording is not offered, --record drops through to the toolkit's options and is
        // refused there unless the toolkit takes it.
        if (rules.record && (arg == "--record" || arg.starts_with("--record="))) {
            if (!recordFile.empty()) return usageError(err, "option '--record' given twice");
            if (arg == "--record") {
                if (i + 1 >= argc) return usageError(err, "option '--record' needs a value");
                // The next argument is taken as it stands, even one with a dash: "--record --help"
                // records to a file named --help.
                recordFile = argv[++i];
            } else {
                // "--record=" is 9 characters long, so "--record=a.txt" leaves "a.txt".
                recordFile = std::string(arg.substr(9));
            }
            // Catches "--record=" and an empty argument alike. Letting an empty name pass would
            // also defeat the test for a second --record.
            if (recordFile.empty()) return usageError(err, "option '--record' needs a value");
            continue;
        }
        if (arg == "-h" || arg == "--help" || (rules.slashHelp && arg == "/?")) {
            out = helpText(rules, settingsFile);
            return 0;
        }
        if (arg == "--version") {
            out = versionText("brenvale", version);
            return 0;
        }
        // Without a toolkit nothing is taken, so every argument that reaches this point is
        // refused.
        const int taken = rules.toolkitOption != nullptr ? rules.toolkitOption(arg) : 0;
        if (taken == 0) {
            if (arg.starts_with('-')) return usageError(err, "unknown option '" + std::string(arg) + "'");
            return usageError(err, "unexpected argument '" + std::string(arg) + "': brenvale opens no files");
        }
        // Steps over the option's value so that it is not read as an argument of its own. Only one
        // value is skipped, which is why toolkitOption may return no more than 2.
        if (taken > 1) {
            if (i + 1 >= argc) return usageError(err, "option '" + std::string(arg) + "' needs a value");
            ++i;
        }
    }
    // Reached when every argument was accepted, or when there were none.
    return -1;
}

} // namespace core
