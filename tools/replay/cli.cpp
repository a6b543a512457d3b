// cli.cpp: the command line of brenvale-replay and the reading of its script.
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

#include "platform/core/commandline.h"
#include "platform/core/hostfiles.h"
#include "tools/replay/replay.h"

namespace replay {
namespace {

// Turns the arguments into an Options and loads the script they name into one string.
// parseArguments comes first: a result of zero or more is an exit status to return at once, while
// -1 means options is filled in and options.script can go to readScript. Both write their
// complaints to the err stream they are handed and leave ending the process to the caller. A
// script named - means standard input to both.
constexpr const char* usage =
    "usage: brenvale-replay [--drive-c DIR] [--time SECONDS] [--out DIR] [--golden DIR]\n"
    "                       [--frames DIR] [--check] SCRIPT\n"
    "       brenvale-replay --help | --version\n"
    "Runs the program on a scripted session (SCRIPT - reads standard input) and prints what\n"
    "happens as JSON Lines. --frames writes every presented frame to DIR as a numbered PNG, with\n"
    "frames.json saying which script line each shows. --check prints nothing but the first\n"
    "failed expect or snapshot (compared with the picture beside the script) as SCRIPT:LINE.\n"
    "Without --drive-c DIR the session runs on a copy of your drive C: (an empty drive when the\n"
    "script has file lines), removed at the end, so a replay never writes into your files.\n"
    "Exit status: 0, 1 when an expect failed or the GDI object accounting found a fault, 2 for a\n"
    "script error.\n";

// 64 shifted left by 20 is 67108864 bytes; the message in readScript spells this limit out and
// must change with it.
constexpr std::size_t maxScriptSize = std::size_t(64) << 20;

int usageError(std::ostream& err, const std::string& message) {
    err << "brenvale-replay: " << message << '\n' << usage;
    return exitScriptError;
}

} // namespace

// Arguments are handled strictly left to right, so --help wins over a mistake that follows it but
// not over one before it. A repeated option keeps its last value.
int parseArguments(int argc, const char* const* argv, Options& options, std::ostream& out, std::ostream& err) {
    bool haveScript = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!optionsEnded && (arg == "-h" || arg == "--help")) {
            out << usage;
            return exitOk;
        }
        if (!optionsEnded && arg == "--version") {
            out << core::versionText("brenvale-replay", BRENVALE_VERSION);
            return exitOk;
        }
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A single dash does not make an option: -x is taken as a script name. After --, even a
        // name such as --check is one.
        if (optionsEnded || arg == "-" || !arg.starts_with("--")) {
            if (haveScript) return usageError(err, "more than one script given");
            options.script = std::string(arg);
            haveScript = true;
            continue;
        }
        if (arg == "--check") {
            options.check = true;
            continue;
        }
        std::string_view value;
        // Only the first = splits, so --out=a=b gives the value a=b. Without one, find returns
        // npos and substr keeps the whole argument.
        const std::size_t equals = arg.find('=');
        std::string_view option = arg.substr(0, equals);
        if (option != "--drive-c" && option != "--time" && option != "--out" && option != "--golden" &&
            option != "--frames")
            return usageError(err, "unknown option " + std::string(option));
        if (equals != arg.npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            // The next argument is consumed whatever it looks like: --out --check names a folder
            // called --check.
            value = argv[++i];
        } else {
            return usageError(err, std::string(option) + " needs a value");
        }
        if (value.empty()) return usageError(err, std::string(option) + " needs a value");
        if (option == "--time") {
            int64_t seconds = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            // from_chars stops at the first character it cannot use, so 12s parses as 12 and is
            // refused only by the end test. Overflow shows up in ec; a minus sign is accepted, a
            // plus sign is not.
            if (ec != std::errc() || end != value.data() + value.size())
                return usageError(err, "--time needs a whole number of seconds, got " + std::string(value));
            options.time = seconds;
        } else if (option == "--frames") {
            options.framesDir = value;
        } else {
            (option == "--drive-c" ? options.driveC : option == "--out" ? options.outDir : options.goldenDir) = value;
        }
    }
    if (!haveScript) return usageError(err, "no script given");
    // A check compares its snapshots with the pictures beside the script, as a scenario does.
    if (options.check && options.goldenDir.empty()) {
        // For runs/a.txt the folder is runs; a bare a.txt and standard input both give an empty
        // one, which becomes the current directory.
        const std::string folder =
            options.script == "-" ? std::string() : hostfiles::utf8Of(hostfiles::pathOf(options.script).parent_path());
        options.goldenDir = folder.empty() ? "." : folder;
    }
    return -1;
}

bool readScript(const std::string& path, std::string& text, std::ostream& err) {
    // Declared outside the branch because in may point to it until the function returns.
    std::ifstream file;
    std::istream* in = &std::cin;
    if (path != "-") {
        file.open(hostfiles::pathOf(path), std::ios::binary);
        if (!file) {
            err << "brenvale-replay: cannot open the script " << path << '\n';
            return false;
        }
        in = &file;
    }
    text.clear();
    char buffer[65536];
    while (*in) {
        in->read(buffer, sizeof buffer);
        // The last read usually comes up short and sets failbit, yet its bytes are in the buffer;
        // gcount says how many, so they are appended before the loop tests the stream again.
        text.append(buffer, std::size_t(in->gcount()));
        if (text.size() > maxScriptSize) {
            err << "brenvale-replay: the script is larger than 64 MiB\n";
            return false;
        }
    }
    // Reaching the end sets eofbit and failbit as well, so only badbit tells a real read error
    // from a normal finish.
    if (in->bad()) {
        err << "brenvale-replay: cannot read the script " << path << '\n';
        return false;
    }
    return true;
}

} // namespace replay
