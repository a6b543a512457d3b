// replay_test.cpp: the settings file through the whole program: the menu's save and load run by
// brenvale-replay on a drive C: of the test's own, WinMain and all, in this process or as the
// runner's own process under a file-size limit.
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>

#include "tests/replay/replay_fixture.h"
#include "tests/storage/storage_fixture.h"
#include "tools/replay/replay.h"

namespace {

class StorageReplayTest : public StorageTest {
protected:
    std::string output;

    int run(const std::string& script) {
        replay::Options options;
        options.driveC = drive.string();
        options.time = 1000000;
        options.outDir = drive.string();
        std::ostringstream out, err;
        const int status = replay::runScript(options, "test", script, out, err);
        output = out.str();
        EXPECT_EQ(err.str(), "");
        return status;
    }

    // The output lines of one kind of event, in order.
    std::vector<std::string> events(const std::string& kind) const { return eventLines(output, kind); }
};

TEST_F(StorageReplayTest, TheMenuSavesTheFirstSceneAsSevenLines) {
    EXPECT_EQ(run("menu 201\nexpect boxes 1\n"), replay::exitOk) << output;
    EXPECT_EQ(testfiles::readFile(settingsFile()), "1\r\n1\r\n0\r\n0\r\n2\r\n2\r\n-1\r\n");
}

TEST_F(StorageReplayTest, TheMenuRefusesDamagedFilesAndTheSceneStays) {
    for (const RefusedFile& c : refusedFiles) {
        SCOPED_TRACE(c.fixture);
        writeBytes(settingsFile(), fixture(c.fixture));
        EXPECT_EQ(run("menu 321\nclick 100 150\ndump scene\nmenu 200\nexpect boxes 1\ndump scene\n"),
                  replay::exitOk)
            << output;
        const std::vector<std::string> scenes = events("scene");
        ASSERT_EQ(scenes.size(), 2u);
        EXPECT_EQ(scenes[0], scenes[1]);
        const std::vector<std::string> boxes = events("box");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("\"title\":\"file error\""), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(std::string("was not loaded: ") + c.reason), std::string::npos) << boxes[0];
        EXPECT_EQ(testfiles::readFile(settingsFile()), fixture(c.fixture)) << "loading never writes";
    }
}

// The runner's process (its own start-up included) under a file-size limit, as `ulimit -f` sets
// it: a save that would cross the limit fails with the file-error box and leaves the old file,
// with no temporary file beside it, instead of SIGXFSZ ending the program.
TEST_F(StorageReplayTest, ASavePastTheFileSizeLimitFailsAndKeepsTheOldFile) {
    struct Case {
        const char* edge;
        rlim_t limit; // bytes
        bool saved;
    };
    const Case cases[] = {
        {"no byte may be written", 0, false},
        {"the limit falls inside the new file", 10, false},
        {"the new file fits under the limit", 1 << 20, true},
    };
    const std::string script = drive.string() + ".replay";
    writeBytes(script, "menu 321\nclick 100 150\nkey F4\nmenu 201\n");
    const std::string old = "an old settings file of the user's\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        writeBytes(settingsFile(), old);
        const Outcome r = runRunner({"--drive-c", drive.string(), "--time", "1000000", script}, [&c] {
            // The signal as a new process has it; what the program does with it is its own.
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{c.limit, c.limit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        });
        EXPECT_EQ(r.status, 0) << "128 and more: ended by a signal\n" << r.err;
        const bool errorBox = r.out.find("\"title\":\"file error\"") != std::string::npos;
        EXPECT_EQ(errorBox, !c.saved) << r.out;
        if (c.saved) {
            EXPECT_NE(testfiles::readFile(settingsFile()), old);
        } else {
            EXPECT_EQ(testfiles::readFile(settingsFile()), old);
        }
        EXPECT_EQ(driveEntries(), std::vector<std::string>{"brenvale.dat"});
    }
    std::filesystem::remove(script);
}

// The runner's report under the same limit, or on a full disk: JSON Lines cut short end with
// status 2 and a line on standard error, never with the status of a complete report.
TEST_F(StorageReplayTest, AReportCutShortEndsWithAnError) {
    const std::string script = drive.string() + ".replay";
    const std::string report = drive.string() + ".jsonl";
    writeBytes(script, "click 100 150\nkey F4\nclick 200 150\n");
    struct Case {
        const char* edge;
        std::string target; // the runner's standard output
        rlim_t limit;       // bytes
        int status;
    };
    const Case cases[] = {
        {"a full disk", "/dev/full", RLIM_INFINITY, 2},
        {"the limit falls inside the report", report, 100, 2},
        {"the report fits", report, RLIM_INFINITY, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        if (!std::filesystem::exists(c.target) && c.target != report) continue; // a host without /dev/full
        const Outcome r = runRunner({"--drive-c", drive.string(), "--time", "1000000", script}, [&c] {
            std::signal(SIGXFSZ, SIG_DFL);
            const int file = ::open(c.target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (file < 0 || ::dup2(file, STDOUT_FILENO) < 0) ::_exit(126);
            const rlimit limit{c.limit, c.limit};
            if (c.limit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        });
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err.find("brenvale-replay: cannot write the standard output") != std::string::npos, c.status != 0)
            << r.err;
    }
    std::filesystem::remove(script);
    std::filesystem::remove(report);
}

} // namespace
