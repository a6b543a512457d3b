// record_test.cpp: recorded sessions. A script run with the core's recorder on gives a recording
// of raw lines; that recording, replayed on a fresh drive C:, presents the same frames and ends
// on the same scene. Also the lines a recording adds (time, keydown, keyup, file), --frames and
// its index, and --check's report of the first failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/core.h"
#include "tests/common/files.h"
#include "tools/replay/png.h"
#include "tools/replay/replay.h"
#include "tests/replay/replay_fixture.h"

namespace fs = std::filesystem;

namespace {

class RecordTest : public ReplayFolderTest {
protected:
    // Runs script with drive C: in dir/drive (made when missing, kept from run to run: a test
    // that needs it empty clears it), frames in dir/frames when given, recording what the
    // program received when record is set (told of the script's writes with toldOfWrites).
    Outcome run(const std::string& script, const std::string& drive, const std::string& frames = {},
            bool record = false, bool check = false, bool toldOfWrites = false) {
        replay::Options options;
        options.driveC = drive.empty() ? std::string() : (dir / drive).string();
        if (!drive.empty()) fs::create_directories(dir / drive);
        options.outDir = dir.string();
        options.framesDir = frames.empty() ? std::string() : (dir / frames).string();
        options.check = check;
        if (check) options.goldenDir = dir.string();
        return runSession(options, script, record, toldOfWrites);
    }

    std::vector<std::string> framePictures(const std::string& frames) {
        std::vector<std::string> pictures;
        for (int i = 1;; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%06d.png", i);
            const fs::path file = dir / frames / name;
            if (!fs::exists(file)) break;
            pictures.push_back(testfiles::readFile(file));
        }
        return pictures;
    }

    // Searches from the end, since a script may dump several scenes, and cuts at the line end.
    // Without a scene the result is empty, so two runs that both dumped nothing would compare
    // equal.
    std::string lastScene(const std::string& out) {
        const std::size_t at = out.rfind("{\"event\":\"scene\"");
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    }
};

// Each session, recorded and replayed: the same frames, the same final scene, and a recording of
// raw lines only. A recorder told when the script writes drive C: records the same bytes as one
// that reads the settings file before every input.
TEST_F(RecordTest, ARecordingReplaysFrameForFrame) {
    struct Case {
        const char* edge;
        const char* script;
    };
    const Case cases[] = {
        {"clicks, a horizon drag and the right button",
         "time 4242\nclick 100 160\nmove 200 55\npress 200 55\nmove 200 80\nmove 200 110\nrelease 200 110\n"
         "rclick 300 200\nclick 250 112\n"},
        {"keys and typed text, characters alone, the menu bar by F10 and by Alt",
         "time 77\nclick 100 160\nkey F3\ntype \"hh+0\"\nkey UP\nkey TAB\nchar 99\nkey F10\nkey 0x12\nkey c\n"},
        {"a resize, an uncovered part and the help box",
         "time 9\nclient 300 200\nclick 80 150\nsize 500 260\nexpose 10 10 200 100\nkey F1\nclick 400 220\n"},
        {"menu choices, and saving then loading with their boxes",
         "time 5\nmenu 321\nclick 100 150\nkey F3\nmenu 201\nkey BACK\nkey F6\nmenu 200\nclick 300 150\n"},
        {"a settings file placed while the session runs, then loaded",
         "time 5\nclick 100 150\nfile \"c:\\\\brenvale.dat\" \"not a settings file\\r\\n\"\nmenu 200\nclick 200 150\n"},
        {"a settings file removed while the session runs, then loaded",
         "time 5\nclick 100 150\nmenu 201\nfile \"c:\\\\brenvale.dat\" absent\nmenu 200\nclick 200 150\n"},
        {"the window closed by the script",
         "time 5\nclick 100 150\nclose\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        const std::string script = std::string(c.script) + "dump scene\n";
        fs::remove_all(dir / "a");
        fs::remove_all(dir / "b");
        fs::remove_all(dir / "frames-a");
        fs::remove_all(dir / "frames-b");
        fs::remove_all(dir / "told");
        const Outcome original = run(script, "a", "frames-a", true);
        ASSERT_EQ(original.status, 0) << original.err;
        const Outcome told = run(script, "told", {}, true, false, true);
        ASSERT_EQ(told.status, 0) << told.err;
        EXPECT_EQ(told.recording, original.recording);
        for (const char* cooked : {"\nclick ", "\nkey ", "\ntype ", "\nrclick "})
            EXPECT_EQ(original.recording.find(cooked), std::string::npos) << cooked << " in\n" << original.recording;
        // The session began with no settings file, and the recording says so before the clock.
        ASSERT_EQ(original.recording.rfind("file \"c:\\\\brenvale.dat\" absent\ntime ", 0), 0u) << original.recording;
        const Outcome replayed = run(original.recording + "dump scene\n", "b", "frames-b");
        ASSERT_EQ(replayed.status, 0) << replayed.err << "\n" << original.recording;
        const auto a = framePictures("frames-a");
        const auto b = framePictures("frames-b");
        ASSERT_GE(a.size(), 2u);
        ASSERT_EQ(a.size(), b.size()) << original.recording;
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i] == b[i]) << "frame " << i + 1;
        EXPECT_TRUE(lastScene(replayed.out) == lastScene(original.out)) << "the final scenes differ";
        EXPECT_FALSE(lastScene(original.out).empty());
    }
}

// A settings file the program cannot read (here a link that leads out of drive C:, which the
// program refuses) is absent for the recording too: its replay shows the same file-error box,
// instead of loading what the link pointed to.
TEST_F(RecordTest, ASettingsFileTheProgramCannotReadIsRecordedAsAbsent) {
    const Outcome saved = run("click 100 150\nmenu 201\n", "elsewhere");
    ASSERT_EQ(saved.status, 0) << saved.err;
    fs::remove_all(dir / "a");
    fs::create_directories(dir / "a");
    fs::create_symlink(dir / "elsewhere" / "brenvale.dat", dir / "a" / "brenvale.dat");
    const Outcome original = run("time 3\nmenu 200\ndump scene\n", "a", {}, true);
    ASSERT_EQ(original.status, 0) << original.err;
    EXPECT_NE(original.out.find("\"title\":\"file error\""), std::string::npos) << original.out;
    EXPECT_EQ(original.recording.rfind("file \"c:\\\\brenvale.dat\" absent\n", 0), 0u) << original.recording;
    fs::remove_all(dir / "b");
    const Outcome replayed = run(original.recording + "dump scene\n", "b");
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_NE(replayed.out.find("\"title\":\"file error\""), std::string::npos) << replayed.out;
    EXPECT_TRUE(lastScene(replayed.out) == lastScene(original.out)) << "the final scenes differ";
}

// A settings file already on drive C: goes into the recording first, so the replay on an empty
// drive loads the same; the program's own save needs no line, the replay saves the same bytes.
TEST_F(RecordTest, TheSettingsFileTravelsWithTheRecording) {
    const Outcome saved = run("menu 321\nclick 100 150\nkey F4\nmenu 201\n", "a");
    ASSERT_EQ(saved.status, 0) << saved.err;
    const std::string file = testfiles::readFile(dir / "a" / "brenvale.dat");
    ASSERT_FALSE(file.empty());

    const Outcome original = run("time 3\nkey F5\nmenu 200\nclick 300 120\nmenu 201\nkey F2\ndump scene\n", "a", {}, true);
    ASSERT_EQ(original.status, 0) << original.err;
    EXPECT_EQ(original.recording.rfind("file \"c:\\\\brenvale.dat\" \"", 0), 0u) << original.recording;
    EXPECT_EQ(original.recording.find("\nfile "), std::string::npos) << "a line for the program's own save";

    const Outcome replayed = run(original.recording + "dump scene\n", "b");
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_TRUE(lastScene(replayed.out) == lastScene(original.out)) << "the final scenes differ";
    EXPECT_NE(replayed.out.find("landscape settings and buildings loaded"), std::string::npos);
    std::ifstream placed(dir / "b" / "brenvale.dat", std::ios::binary);
    EXPECT_TRUE(placed.good());
}

// A change to the settings file by another program between two inputs is in the recording before
// the next input; a recorder told of the writes on drive C: trusts its host, and reads the file
// again at the next write it is told of (here the script's file line for another file).
TEST_F(RecordTest, AChangeByAnotherProgramIsRecordedWhenTheRecorderLooks) {
    for (const bool toldOfWrites : {false, true}) {
        SCOPED_TRACE(toldOfWrites ? "told of the script's writes" : "looking before every input");
        fs::remove_all(dir / "d");
        fs::create_directories(dir / "d");
        replay::Options options;
        options.driveC = (dir / "d").string();
        std::ostringstream out, err;
        std::string recording;
        replay::Session runner(options, "t", out, err);
        runner.setRecordSink([&recording](const std::string& line) { recording += line; }, toldOfWrites);
        runner.setSettledObserver([&](int line) {
            if (line == 2) std::ofstream(dir / "d" / "brenvale.dat", std::ios::binary) << "theirs\r\n";
        });
        ASSERT_EQ(runner.run("time 3\nclick 100 150\nclick 200 150\nfile \"c:\\\\other.dat\" \"x\"\nclick 300 150\n"), 0)
            << err.str();
        const std::string line = "file \"c:\\\\brenvale.dat\" \"theirs\\r\\n\"\n";
        const std::size_t at = recording.find(line);
        ASSERT_NE(at, std::string::npos) << recording;
        EXPECT_EQ(recording.find(line, at + 1), std::string::npos) << "recorded twice:\n" << recording;
        const std::size_t secondClick = recording.find("press 200 150\n");
        const std::size_t thirdClick = recording.find("press 300 150\n");
        ASSERT_NE(thirdClick, std::string::npos) << recording;
        EXPECT_EQ(at < secondClick, !toldOfWrites) << recording;
        EXPECT_LT(at, thirdClick) << recording;
    }
}

TEST_F(RecordTest, TimeAndRawKeyLinesGiveWhatTheirOptionsAndKeysGive) {
    const auto scene = [&](const std::string& script, std::optional<int64_t> time) {
        replay::Options options;
        options.driveC = (dir / "d").string();
        fs::create_directories(options.driveC);
        options.time = time;
        std::ostringstream out, err;
        // Status 1 is a failed check and 2 a script that could not be run, so this lets through
        // anything but a script error.
        EXPECT_LE(replay::runScript(options, "t", script, out, err), 1) << err.str();
        return lastScene(out.str());
    };
    const std::string clicks = "click 100 150\nclick 200 150\nclick 300 150\nkey F4\nclick 150 120\ndump scene\n";
    // With std::nullopt the clock comes from the script's time line. The inequality that follows
    // proves that the clock reaches the scene at all; without it the two equalities could hold
    // with both settings ignored.
    EXPECT_EQ(scene("time 12345\n" + clicks, std::nullopt), scene(clicks, 12345));
    EXPECT_NE(scene("time 12345\n" + clicks, std::nullopt), scene(clicks, 54321)) << "the seed changes the floors";
    EXPECT_EQ(scene("time 12345\n" + clicks, 54321), scene(clicks, 54321)) << "--time wins over the script";
    // 0x43 is the C key and 99 the character c; 0x72 is F3, which gives no character, hence 0;
    // 0x79 is F10, which Windows reports as a system key, hence sys.
    EXPECT_EQ(scene("click 100 150\nkeydown 0x43 99\nkeyup 0x43 99\nkeydown 0x72 0\nkeyup 0x72 0\nclick 200 150\n"
                    "keydown 0x79 0 sys\nkeyup 0x79 0 sys\ndump scene\n",
                    7),
              scene("click 100 150\nkey c\nkey F3\nclick 200 150\nkey F10\ndump scene\n", 7));
}

// A file line without --drive-c goes to a drive of the session's own, never to the user's.
TEST_F(RecordTest, PlacedFilesNeverReachTheUsersDrive) {
    const fs::path users = dir / "users-drive";
    fs::create_directories(users);
    std::ofstream(users / "brenvale.dat") << "mine\n";
    // The text is copied because setenv may invalidate the pointer getenv returned; afterwards
    // before is only tested for null.
    const char* before = std::getenv("BRENVALE_DRIVE_C");
    const std::string saved = before != nullptr ? before : "";
    setenv("BRENVALE_DRIVE_C", users.c_str(), 1);
    // No drive is given, so only the variable points at users-drive. The script places a file,
    // loads it and saves, so a leak by either the file line or the program's own save would
    // replace "mine".
    const Outcome r = run("file \"c:\\\\brenvale.dat\" \"theirs\\n\"\nmenu 200\nmenu 201\n", "");
    // The environment belongs to the whole process, so it is restored before anything else runs. A
    // variable that was set but empty goes back to empty, not to unset.
    if (before != nullptr) setenv("BRENVALE_DRIVE_C", saved.c_str(), 1); else unsetenv("BRENVALE_DRIVE_C");
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream in(users / "brenvale.dat");
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "mine");
    const Outcome refused = run("file \"d:\\\\x.dat\" \"x\"\n", "d");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "t:1: cannot place d:\\x.dat: it is not a file on drive C:\n");
}

// A file line stays inside --drive-c as the program's reader and writer do: a folder link on its
// way out of the drive is refused (FILE:LINE, status 2) and the folder outside keeps every byte;
// a link that stays inside is followed; a NUL in the path is no cut, and a path the host cannot
// hold says why.
TEST_F(RecordTest, FileLinesStayInsideTheDrive) {
    const fs::path drive = dir / "d" / "c";
    const fs::path outside = dir / "outside";
    struct Case {
        const char* edge;
        std::string script;
        int status;
        std::string err;
    };
    const std::string longName(300, 'n');
    const std::string deepPath = [] {
        std::string p = "c:";
        for (int i = 0; i < 30; ++i) p += "\\\\" + std::string(200, char('a' + i % 26));
        return p;
    }();
    const Case cases[] = {
        {"a file through a folder link out", "file \"c:\\\\sub\\\\x.dat\" \"1\\r\\n\"\n", 2,
         "t:1: cannot place c:\\sub\\x.dat: a folder on its way leads out of drive C:\n"},
        {"a new folder through a folder link out", "menu 201\nfile \"c:\\\\sub\\\\new\\\\x.dat\" \"1\"\n", 2,
         "t:2: cannot place c:\\sub\\new\\x.dat: a folder on its way leads out of drive C:\n"},
        {"a removal through a folder link out", "file \"c:\\\\sub\\\\keep.dat\" absent\n", 2,
         "t:1: cannot remove c:\\sub\\keep.dat: a folder on its way leads out of drive C:\n"},
        {"a link to a link out", "file \"c:\\\\again\\\\x.dat\" \"1\"\n", 2,
         "t:1: cannot place c:\\again\\x.dat: a folder on its way leads out of drive C:\n"},
        {"a folder link that stays inside", "file \"c:\\\\inner\\\\x.dat\" \"1\"\nfile \"c:\\\\inner\\\\x.dat\" absent\n", 0, ""},
        {"a NUL in the path", "file \"c:\\\\sub\\x00x.dat\" \"1\"\n", 2,
         "t:1: the DOS path \"c:\\\\sub\\x00x.dat\" holds a NUL byte\n"},
        {"a name longer than the host takes", "file \"c:\\\\" + longName + "\" \"1\"\n", 2,
         "t:1: cannot place c:\\" + longName.substr(0, 37) + "...: File name too long\n"},
        {"a path longer than the host takes", "file \"" + deepPath + "\" \"1\"\n", 2,
         "t:1: cannot place c:\\aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...: File name too long\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        fs::remove_all(dir / "d");
        fs::remove_all(outside);
        fs::create_directories(drive / "real");
        fs::create_directories(outside);
        std::ofstream(outside / "keep.dat") << "the user's\r\n";
        fs::create_directory_symlink("../../outside", drive / "sub");
        fs::create_directory_symlink("sub", drive / "again");
        fs::create_directory_symlink("real", drive / "inner");
        replay::Options options;
        options.driveC = drive.string();
        const Outcome r = runSession(options, c.script);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        // The folder outside holds what it held, and nothing more.
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(outside)) names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"keep.dat"});
        EXPECT_EQ(testfiles::readFile(outside / "keep.dat"), "the user's\r\n");
    }
}

// --frames writes regular files only, as snapshots do: a FIFO named as a frame or as the index
// is refused at once (no wait that never ends), and so is a link to a device.
TEST_F(RecordTest, FramesThatAreNotRegularFilesAreScriptErrors) {
    const fs::path frames = dir / "frames";
    struct Case {
        const char* edge;
        const char* name;   // what is made in the frames folder
        int kind;           // 0 a FIFO, 1 a link to /dev/zero, 2 a folder
        std::string err;
    };
    const std::string folder = frames.string() + "/";
    const Case cases[] = {
        {"a FIFO as the first frame", "frame-000001.png", 0,
         "t:0: cannot write the frame " + folder + "frame-000001.png: it is not a regular file\n"},
        {"a FIFO as a later frame", "frame-000002.png", 0,
         "t:1: cannot write the frame " + folder + "frame-000002.png: it is not a regular file\n"},
        {"a link to a device as a frame", "frame-000001.png", 1,
         "t:0: cannot write the frame " + folder + "frame-000001.png: it is not a regular file\n"},
        {"a FIFO as the index", "frames.json", 0, "t: cannot write " + folder + "frames.json: it is not a regular file\n"},
        {"a link to a device as the index", "frames.json", 1,
         "t: cannot write " + folder + "frames.json: it is not a regular file\n"},
        {"a folder as the index", "frames.json", 2, "t: cannot write " + folder + "frames.json: it is not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        fs::remove_all(frames);
        fs::create_directories(frames);
        const fs::path made = frames / c.name;
        if (c.kind == 0) {
            ASSERT_EQ(::mkfifo(made.c_str(), 0644), 0);
        } else if (c.kind == 1) {
            fs::create_symlink("/dev/zero", made);
        } else {
            fs::create_directory(made);
        }
        ::alarm(10); // a frame that waits on the FIFO ends the test here
        const Outcome r = run("click 100 150\nclick 200 150\n", "d", "frames");
        ::alarm(0);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(RecordTest, FramesAreNumberedAndIndexedByTheirLine) {
    const Outcome r = run("# a comment\nclick 100 150\nexpect horizonY 55\nmove 5 5\nkey c\n", "d", "frames");
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(dir / "frames" / "frames.json");
    std::string index;
    std::getline(in, index);
    // The first paint, the click's set, nothing for the move, the clear; then nothing at the close.
    EXPECT_EQ(index, "{\"frames\":[{\"frame\":1,\"file\":\"frame-000001.png\",\"line\":0},"
                     "{\"frame\":2,\"file\":\"frame-000002.png\",\"line\":2},"
                     "{\"frame\":3,\"file\":\"frame-000003.png\",\"line\":5}]}");
    raster::Surface first, second;
    std::string error;
    ASSERT_TRUE(replay::readPng((dir / "frames" / "frame-000001.png").string(), first, error)) << error;
    ASSERT_TRUE(replay::readPng((dir / "frames" / "frame-000002.png").string(), second, error)) << error;
    EXPECT_EQ(first.width, 460);
    EXPECT_GT(replay::comparePictures(first, second).differing, 0);
    EXPECT_FALSE(fs::exists(dir / "frames" / "frame-000004.png"));
}

TEST_F(RecordTest, CheckStopsAtTheFirstFailureAndNamesItsLine) {
    struct Case {
        const char* edge;
        const char* script;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {"every check holds", "click 100 150\nexpect lastSetIndex 0\n", 0, ""},
        {"the first of two failed expects", "expect horizonY 55\nexpect horizonY 60\nclick 1 1\nexpect zoom 3\n", 1,
         "t:2: horizonY: expected 60, got 55\n"},
        {"a snapshot without its golden", "click 100 150\nsnapshot missing.png\nexpect horizonY 1\n", 1,
         "t:2: snapshot missing.png: expected \"golden missing.png\", got "},
        {"a script error is no check", "click 100 150\nmenu 999\n", 2, "t:2: there is no menu item 999\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        const Outcome r = run(c.script, "d", {}, false, true);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.status == 0 ? 0 : 1) << r.err;
    }
    // A snapshot equal to its golden writes nothing over it.
    // Both runs fix the clock: the set's floors are drawn from it, and the runs may fall on
    // either side of a second.
    const Outcome made = run("time 7\nclick 100 150\nsnapshot same.png\n", "d");
    ASSERT_EQ(made.status, 0);
    const auto written = fs::last_write_time(dir / "same.png");
    const Outcome same = run("time 7\nclick 100 150\nsnapshot same.png\n", "d", {}, false, true);
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(fs::last_write_time(dir / "same.png"), written);
}

} // namespace
