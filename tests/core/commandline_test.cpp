// commandline_test.cpp: the command line that the programs with a window share: what starts the
// program, what answers and ends it, and what is refused with status 2, with and without the
// platform's extras (--record, "/?", toolkit options with values); and the help's own parts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/commandline.h"
#include "tests/common/environment.h"

namespace {

// A toolkit of two options: -flag alone, -value with the next argument as its value.
int testToolkit(std::string_view arg) {
    if (arg == "-flag") return 1;
    if (arg == "-value") return 2;
    return 0;
}

const core::CommandLineRules desktop = {
    .program = "prog",
    .replay = "prog-replay",
    .record = true,
    .toolkitOption = testToolkit,
    .toolkitHelp = "Toolkit options pass on.\n\n",
    .toolkitUsage = " [TOOLKIT OPTION]...",
};
const core::CommandLineRules windows = {.program = "prog.exe", .replay = "prog-replay.exe", .slashHelp = true};

// The variables that place drive C:, set (the drive) or unset for one test and put back after it.
struct Environment {
    explicit Environment(const std::optional<std::string>& drive) : drive("BRENVALE_DRIVE_C", drive) {}
    testenv::ScopedVariable drive, data{"XDG_DATA_HOME", std::nullopt}, home{"HOME", std::nullopt};
};

struct Outcome {
    int status;
    std::string out, err, record;
};

Outcome read(const core::CommandLineRules& rules, std::vector<const char*> args) {
    args.insert(args.begin(), "prog");
    Outcome o;
    o.status = core::readCommandLine(rules, int(args.size()), args.data(), "9.8.7", "c:\\prog.dat", o.out, o.err,
                                     o.record);
    return o;
}

TEST(CommandLine, startsAnswersOrRefuses) {
    const Environment env(std::string("/drive"));
    struct Case {
        const core::CommandLineRules* rules;
        std::vector<const char*> args;
        int status;
        const char* out;    // the start of the output
        const char* err;    // the first line of the error output
        const char* record; // the recording's file, for a program that starts
        const char* edge;
    };
    const Case cases[] = {
        {&desktop, {}, -1, "", "", "", "no arguments start the program"},
        {&desktop, {"-h"}, 0, "usage: prog [--help | --version] [--record FILE] [TOOLKIT OPTION]...\n", "", "", "-h"},
        {&desktop, {"--help", "--bogus"}, 0, "usage: prog ", "", "", "the help answers before a later error"},
        {&desktop, {"--bogus", "--help"}, 2, "", "brenvale: unknown option '--bogus'", "", "an error before the help"},
        {&desktop, {"--version"}, 0, "brenvale 9.8.7\nCopyright (c) 2026 the Brenvale authors\n", "", "", "--version"},
        {&desktop, {"--record", "f"}, -1, "", "", "f", "--record FILE"},
        {&desktop, {"--record=f", "-flag"}, -1, "", "", "f", "--record=FILE and a toolkit option"},
        {&desktop, {"--record"}, 2, "", "brenvale: option '--record' needs a value", "", "--record at the end"},
        {&desktop, {"--record="}, 2, "", "brenvale: option '--record' needs a value", "", "--record= empty"},
        {&desktop, {"--record", ""}, 2, "", "brenvale: option '--record' needs a value", "", "--record with an empty value"},
        {&desktop, {"--record", "a", "--record=b"}, 2, "", "brenvale: option '--record' given twice", "", "twice"},
        {&desktop, {"--record", "--help"}, -1, "", "", "--help", "a value is never taken for an option"},
        {&desktop, {"-value", "--version"}, -1, "", "", "", "a toolkit option's value is passed over"},
        {&desktop, {"-value"}, 2, "", "brenvale: option '-value' needs a value", "", "a toolkit value missing"},
        {&desktop, {"-flag", "x"}, 2, "", "brenvale: unexpected argument 'x': brenvale opens no files", "",
         "a toolkit flag takes no value"},
        {&desktop, {"/?"}, 2, "", "brenvale: unexpected argument '/?': brenvale opens no files", "",
         "\"/?\" is no help on this platform"},
        {&windows, {"/?"}, 0, "usage: prog.exe [--help | --version]\n", "", "", "\"/?\" on Windows"},
        {&windows, {"--record", "f"}, 2, "", "brenvale: unknown option '--record'", "", "--record not offered"},
        {&windows, {"-flag"}, 2, "", "brenvale: unknown option '-flag'", "", "no toolkit"},
        {&windows, {"-"}, 2, "", "brenvale: unknown option '-'", "", "a lone dash"},
    };
    for (const Case& c : cases) {
        const Outcome o = read(*c.rules, c.args);
        EXPECT_EQ(o.status, c.status) << c.edge;
        EXPECT_EQ(o.out.substr(0, std::string_view(c.out).size()), c.out) << c.edge;
        EXPECT_EQ(o.out.empty(), c.status != 0) << c.edge;
        EXPECT_EQ(o.err.substr(0, o.err.find('\n')), c.err) << c.edge;
        if (c.status == 2) {
            EXPECT_EQ(o.err.substr(o.err.find('\n')), "\nTry 'brenvale --help' for more information.\n") << c.edge;
        }
        if (c.status == -1) {
            EXPECT_EQ(o.record, c.record) << c.edge;
        }
    }
}

// The help names the settings file's host file, or why there is none, each program's own
// options, the undo keys and the replay tool by its file name.
TEST(CommandLine, theHelpSaysWhatThisProgramAndHostHave) {
    std::string withDrive, withoutDrive, windowsHelp;
    {
        const Environment env(std::string("/drive"));
        withDrive = read(desktop, {"--help"}).out;
        windowsHelp = read(windows, {"--help"}).out;
    }
    {
        const Environment env(std::nullopt);
        withoutDrive = read(desktop, {"--help"}).out;
    }
    EXPECT_NE(withDrive.find("c:\\prog.dat, that is brenvale.dat\nin drive C:, "), std::string::npos) << withDrive;
    EXPECT_NE(withDrive.find(". Here that is\n  /drive/prog.dat\n"), std::string::npos) << withDrive;
    EXPECT_NE(withoutDrive.find(". Here there is no drive C: (HOME is not set).\n"), std::string::npos) << withoutDrive;
    EXPECT_NE(withDrive.find("--record FILE  write every input"), std::string::npos);
    EXPECT_NE(withDrive.find("script that prog-replay plays back"), std::string::npos);
    EXPECT_NE(withDrive.find("\nToolkit options pass on.\n\nFile > "), std::string::npos);
    EXPECT_NE(withDrive.find("see prog-replay --help.\n"), std::string::npos);
    EXPECT_EQ(windowsHelp.find("--record"), std::string::npos) << windowsHelp;
    EXPECT_EQ(windowsHelp.find("Toolkit"), std::string::npos);
    EXPECT_NE(windowsHelp.find("see prog-replay.exe --help.\n"), std::string::npos);
    for (const std::string* help : {&withDrive, &windowsHelp})
        EXPECT_NE(help->find("Ctrl+Z undoes the last change of the scene, Ctrl+Y or Ctrl+Shift+Z redoes it.\n"),
                  std::string::npos) << "the undo keys, which no menu item names";
    for (const std::string* help : {&withDrive, &withoutDrive, &windowsHelp}) {
        std::size_t start = 0;
        for (std::size_t end; (end = help->find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_LE(end - start, 95u) << help->substr(start, end - start);
    }
}

} // namespace
