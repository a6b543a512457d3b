// drive_test.cpp: the drive C: a replay runs on when --drive-c names none. The user's own drive
// (BRENVALE_DRIVE_C here) is compared byte for byte after every run: a session saves into a
// copy of it or, when its script places files, into an empty drive, and either goes at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/common/environment.h"
#include "tests/common/files.h"
#include "tools/replay/replay.h"
#include "tests/replay/replay_fixture.h"

namespace fs = std::filesystem;

namespace {

using testenv::ScopedVariable;

class PrivateDriveTest : public ReplayFolderTest {
protected:
    void SetUp() override {
        ReplayFolderTest::SetUp();
        users = dir / "users-drive";
        temporary = dir / "tmp";
        outsideFolder = dir / "outside";
        fs::create_directories(users);
        fs::create_directories(temporary);
        drive.emplace("BRENVALE_DRIVE_C", users.string());
        tmpdir.emplace("TMPDIR", temporary.string());
    }
    void TearDown() override {
        tmpdir.reset();
        drive.reset();
        ReplayFolderTest::TearDown();
    }

    // Runs script with no --drive-c (driveC empty) or on the folder given.
    Outcome run(const std::string& script, const std::string& driveC = {}, bool record = false,
                const std::string& frames = {}) {
        replay::Options options;
        options.driveC = driveC;
        options.time = 1000000;
        options.outDir = (dir / "out").string();
        options.framesDir = frames;
        const Outcome r = runSession(options, script, record);
        // A session leaves BRENVALE_DRIVE_C naming the drive it ran on, as the process it is.
        ::setenv("BRENVALE_DRIVE_C", users.c_str(), 1);
        return r;
    }

    // Every entry under folder, by relative path: a file's bytes, a link's target, else its type.
    static std::map<std::string, std::string> listing(const fs::path& folder) {
        std::map<std::string, std::string> entries;
        for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
            const std::string name = it->path().lexically_relative(folder).string();
            const fs::file_status status = it->symlink_status();
            if (fs::is_symlink(status)) {
                entries[name] = "link to " + fs::read_symlink(it->path()).string();
            } else if (fs::is_regular_file(status)) {
                entries[name] = "file " + testfiles::readFile(it->path());
            } else {
                entries[name] = "type " + std::to_string(int(status.type()));
            }
        }
        return entries;
    }

public:
    // Makes a settings file of a scene with a building set drawn, in folder.
    void makeSettings(const fs::path& folder) {
        fs::create_directories(folder);
        const Outcome made = run("menu 321\nclick 100 150\nkey F4\nmenu 201\n", folder.string());
        ASSERT_EQ(made.status, 0) << made.err;
        ASSERT_TRUE(fs::is_regular_file(folder / "brenvale.dat"));
    }

    fs::path users;         // the user's drive C:
    fs::path temporary;     // TMPDIR, where a session makes its own drive
    fs::path outsideFolder; // a folder beside the user's drive
    std::optional<ScopedVariable> drive, tmpdir;
};

// The user's drive as the program finds it, in each of the shapes a drive folder can have; each
// script runs on a drive of its own, which sees what the program would see on the user's drive
// (the same boxes, the same scene) and leaves the user's drive as it was, byte for byte.
TEST_F(PrivateDriveTest, AReplayNeverWritesIntoTheUsersDrive) {
    struct Drive {
        const char* shape;
        void (*make)(PrivateDriveTest&);
    };
    const Drive drives[] = {
        {"a settings file", [](PrivateDriveTest& t) { t.makeSettings(t.users); }},
        {"no settings file", [](PrivateDriveTest&) {}},
        {"no drive folder at all", [](PrivateDriveTest& t) { fs::remove_all(t.users); }},
        {"the settings file a link to a file inside the drive, a subfolder beside it",
         [](PrivateDriveTest& t) {
             t.makeSettings(t.users / "keep");
             std::ofstream(t.users / "keep" / "notes.txt") << "a note\n";
             fs::create_symlink("keep/brenvale.dat", t.users / "brenvale.dat");
         }},
        {"the settings file a link out of the drive, a folder link out beside it",
         [](PrivateDriveTest& t) {
             t.makeSettings(t.outsideFolder);
             fs::create_symlink(t.outsideFolder / "brenvale.dat", t.users / "brenvale.dat");
             fs::create_symlink(t.outsideFolder, t.users / "out");
         }},
        {"a FIFO named as the settings file", [](PrivateDriveTest& t) {
             ASSERT_EQ(::mkfifo((t.users / "brenvale.dat").c_str(), 0600), 0);
         }},
    };
    const char* const scripts[] = {
        "time 1799075066\nclient 460 230\nclick 60 150\nmenu 201\n", // a save
        "menu 200\ndump scene\nmenu 201\n",                          // a load, then a save
        "click 100 150\nmenu 201\nmenu 200\nclose\n",                // a save, loaded back
    };
    for (const Drive& d : drives) {
        SCOPED_TRACE(d.shape);
        fs::remove_all(users);
        fs::remove_all(outsideFolder);
        fs::create_directories(users);
        d.make(*this);
        const bool hasDrive = fs::exists(users);
        const auto before = hasDrive ? listing(users) : std::map<std::string, std::string>{};
        const auto outside = fs::exists(outsideFolder) ? listing(outsideFolder) : std::map<std::string, std::string>{};
        for (const char* script : scripts) {
            SCOPED_TRACE(script);
            const Outcome r = run(script);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(fs::exists(users), hasDrive);
            if (hasDrive) {
                EXPECT_EQ(listing(users), before);
            }
            if (!outside.empty()) {
                EXPECT_EQ(listing(outsideFolder), outside);
            }
            EXPECT_TRUE(fs::is_empty(temporary)) << "the session's drive was left behind";
        }
        // A load sees what it would see on the user's drive itself (a load writes nothing).
        if (!hasDrive) continue;
        const Outcome own = run("menu 200\ndump scene\n");
        const Outcome real = run("menu 200\ndump scene\n", users.string());
        EXPECT_EQ(listing(users), before);
        EXPECT_EQ(eventLines(own.out, "box"), eventLines(real.out, "box"));
        EXPECT_TRUE(eventLines(own.out, "scene") == eventLines(real.out, "scene")) << "the scenes loaded differ";
    }
    // The case of a user with a scene saved: the load found it.
    fs::remove_all(users);
    makeSettings(users);
    const Outcome loaded = run("menu 200\nexpect boxes 1\nexpect box 1 title \"Load Info\"\n");
    EXPECT_EQ(loaded.status, 0) << loaded.out;
}

// A temporary folder inside the user's drive (TMPDIR under BRENVALE_DRIVE_C) holds the session's
// drive while it is being copied: the copy leaves itself out instead of copying into itself
// until the path is too long.
TEST_F(PrivateDriveTest, ATemporaryFolderInsideTheDriveIsNotCopiedIntoItself) {
    makeSettings(users);
    fs::create_directories(users / "tmp" / "sub");
    std::ofstream(users / "tmp" / "sub" / "note.txt") << "the user's\n";
    tmpdir.emplace("TMPDIR", (users / "tmp").string());
    const auto before = listing(users);
    const Outcome r = run("menu 200\nexpect box 1 title \"Load Info\"\nmenu 201\n");
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(listing(users), before);
}

// A script that places files runs on an empty drive of its own: what it places and what the
// program saves stay there, and the user's settings are neither read nor written.
TEST_F(PrivateDriveTest, AScriptThatPlacesFilesStartsOnAnEmptyDrive) {
    makeSettings(users);
    std::ofstream(users / "other.dat") << "the user's\n";
    const auto before = listing(users);
    const Outcome r = run("file \"c:\\\\other.dat\" \"theirs\\n\"\nmenu 200\nmenu 201\n"
                          "file \"c:\\\\brenvale.dat\" \"1\\r\\n\"\nmenu 200\nfile \"c:\\\\brenvale.dat\" absent\n");
    EXPECT_EQ(r.status, 0) << r.err;
    const auto boxes = eventLines(r.out, "box");
    ASSERT_EQ(boxes.size(), 3u) << r.out;
    EXPECT_NE(boxes[0].find("file error"), std::string::npos) << "the user's settings were loaded: " << boxes[0];
    EXPECT_EQ(listing(users), before);
    EXPECT_TRUE(fs::is_empty(temporary));
}

// A recording made while drive C: had no settings file says so in its first line, so its replay
// on a drive that has one (the user's, no --drive-c given) shows what the session showed.
TEST_F(PrivateDriveTest, ARecordingOfAnAbsentFileReplaysAsRecorded) {
    fs::create_directories(dir / "empty");
    const Outcome original = run("client 460 230\nclick 60 150\nmenu 200\nmenu 201\nclick 200 150\n"
                                 "menu 200\n", (dir / "empty").string(), true, (dir / "frames-a").string());
    ASSERT_EQ(original.status, 0) << original.err;
    ASSERT_EQ(original.recording.rfind("file \"c:\\\\brenvale.dat\" absent\ntime 1000000\n", 0), 0u)
        << original.recording;
    EXPECT_EQ(original.recording.find("\nfile "), std::string::npos) << "a line for the program's own save";

    makeSettings(users);
    const auto before = listing(users);
    const Outcome replayed = run(original.recording, {}, false, (dir / "frames-b").string());
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(listing(users), before);
    // The frames' pictures, not their index: the recording numbers its lines differently.
    auto frames = listing(dir / "frames-a");
    auto replayedFrames = listing(dir / "frames-b");
    frames.erase("frames.json");
    replayedFrames.erase("frames.json");
    EXPECT_GE(frames.size(), 3u);
    EXPECT_TRUE(replayedFrames == frames) << "the replay differs from the session";
    EXPECT_TRUE(fs::is_empty(temporary));
}

} // namespace
