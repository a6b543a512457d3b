// host_files_test.cpp: the settings file among the host's own kinds of file: FIFOs and devices
// are refused without waiting, symbolic links are followed within drive C: only, a killed save
// leaves nothing that lasts, new files get the user's usual mode, and only the drive folder
// itself is ever created.
#include <csignal>
#include <sys/stat.h>

#include "platform/core/core.h"
#include "storage/settings.h"
#include "tests/storage/storage_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string oldFile = "1\r\n2\r\n0\r\n0\r\n2\r\n2\r\n0\r\n3\r\n9\r\n5\r\n10\r\n20\r\n";
const std::string defaultFile = "1\r\n1\r\n0\r\n0\r\n2\r\n2\r\n-1\r\n";
const std::string readBox = "the file \xB4" "c:\\brenvale.dat\xB4 could not been opened for read operations";
const std::string writeBox = "the file \xB4" "c:\\brenvale.dat\xB4 could not been opened for write operations";

// A temporary file of a save of brenvale.dat.
bool isTemporary(const std::string& name) {
    const std::string prefix = "brenvale.dat.tmp";
    return name.size() == prefix.size() + 6 && name.rfind(prefix, 0) == 0;
}

TEST_F(StorageTest, FilesThatAreNotRegularAreRefusedWithoutWaiting) {
    struct Case {
        const char* edge;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
        {"a link to a FIFO", [](const fs::path& p) {
             ASSERT_EQ(::mkfifo((p.string() + ".fifo").c_str(), 0644), 0);
             fs::create_symlink(p.filename().string() + ".fifo", p);
         }},
    };
    scene.lastSetIndex = 0;
    scene.buildingSets[0] = {2, 11, 4, 40, 90};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        fs::remove_all(drive);
        fs::create_directories(drive);
        c.make(settingsFile());
        const fs::file_status before = fs::symlink_status(settingsFile());
        const std::vector<std::string> entries = driveEntries();
        backend.boxes.clear();
        const SceneBytes scenery = sceneBytes();
        ::alarm(10); // a load or save that waits for a writer ends the test here
        EXPECT_EQ(loadSettings("c:\\brenvale.dat"), 0);
        EXPECT_EQ(std::memcmp(scenery.data(), &scene, offsetof(Scene, textBuffer)), 0);
        EXPECT_EQ(saveSettings("c:\\brenvale.dat"), 0);
        ::alarm(0);
        ASSERT_EQ(backend.boxes.size(), 2u);
        EXPECT_EQ(backend.boxes[0].text, readBox);
        EXPECT_EQ(backend.boxes[1].text, writeBox);
        EXPECT_EQ(fs::symlink_status(settingsFile()).type(), before.type()) << "the entry was replaced";
        EXPECT_EQ(driveEntries(), entries);
    }
}

// The link is the user's choice: it is read where it points, and a save replaces the file it
// names, in that file's folder, keeping the link and the file's mode; its target lies in drive C:.
TEST_F(StorageTest, ASymbolicLinkIsFollowedAndKept) {
    const fs::path linked = drive / "linked";
    fs::create_directories(linked / "deeper");
    struct Case {
        const char* edge;
        std::string link;        // what brenvale.dat holds
        fs::path named;          // the file the links lead to
        std::string secondLink;  // what linked/c.lnk holds, or empty
        bool exists;
    } cases[] = {
        {"a relative link", "linked/a.dat", linked / "a.dat", "", true},
        {"an absolute link", (linked / "b.dat").string(), linked / "b.dat", "", true},
        {"a link to a link", (linked / "c.lnk").string(), linked / "deeper/c.dat", "deeper/c.dat", true},
        {"a link to no file yet", (linked / "d.dat").string(), linked / "d.dat", "", false},
        {"a link that leaves the drive and comes back",
         "../" + drive.filename().string() + "/linked/e.dat", linked / "e.dat", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        scene = Scene{};
        backend.boxes.clear();
        fs::remove(settingsFile());
        fs::create_symlink(c.link, settingsFile());
        if (!c.secondLink.empty()) fs::create_symlink(c.secondLink, linked / "c.lnk");
        if (c.exists) {
            writeBytes(c.named, fixture("two-sets.dat"));
            ::chmod(c.named.c_str(), 0640);
            EXPECT_EQ(loadSettings("c:\\brenvale.dat"), 1);
            EXPECT_EQ(scene.lastSetIndex, 1);
            scene = Scene{};
        }
        EXPECT_EQ(saveSettings("c:\\brenvale.dat"), 1);
        EXPECT_TRUE(backend.boxes.empty());
        ASSERT_TRUE(fs::is_symlink(settingsFile()));
        EXPECT_EQ(fs::read_symlink(settingsFile()).string(), c.link);
        EXPECT_EQ(testfiles::readFile(c.named), defaultFile);
        if (c.exists) {
            EXPECT_EQ(fs::status(c.named).permissions(), fs::perms(0640));
        }
        for (const auto& e : fs::recursive_directory_iterator(drive))
            EXPECT_FALSE(isTemporary(e.path().filename().string())) << e.path();
        EXPECT_EQ(driveEntries(), (std::vector<std::string>{"brenvale.dat", "linked"}));
    }

    // The drive folder may itself be reached through a link: the target is judged by where the
    // folder really is.
    const fs::path driveLink = drive.parent_path() / (drive.filename().string() + "-link");
    fs::remove(driveLink);
    fs::create_symlink(drive, driveLink);
    ::setenv("BRENVALE_DRIVE_C", driveLink.c_str(), 1);
    fs::remove(settingsFile());
    fs::create_symlink(driveLink / "linked/f.dat", settingsFile());
    backend.boxes.clear();
    EXPECT_EQ(saveSettings("c:\\brenvale.dat"), 1);
    EXPECT_TRUE(backend.boxes.empty());
    EXPECT_EQ(testfiles::readFile(linked / "f.dat"), defaultFile);
    fs::remove(driveLink);
}

// A link whose target lies outside the drive folder is refused for reading and for writing with
// the file-error boxes, whatever the way out: the file outside is neither read nor touched.
TEST_F(StorageTest, ALinkOutOfTheDriveIsRefused) {
    const fs::path outside = drive.parent_path() / (drive.filename().string() + "-outside");
    struct Case {
        const char* edge;
        std::string link;       // what brenvale.dat holds
        fs::path named;         // the file outside the links lead to
        std::string innerLink;  // a link in the drive the first leads to: name, what it holds
        std::string innerTarget;
        bool exists;
    } cases[] = {
        {"a relative link", "../" + outside.filename().string() + "/a.dat", outside / "a.dat", "", "", true},
        {"an absolute link", (outside / "b.dat").string(), outside / "b.dat", "", "", true},
        {"a link to a link that leads out", "inner.lnk", outside / "c.dat", "inner.lnk",
         (outside / "c.dat").string(), true},
        {"a link through a folder link that leads out", "sub/d.dat", outside / "d.dat", "sub",
         outside.string(), true},
        {"a link to no file yet", (outside / "e.dat").string(), outside / "e.dat", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        fs::remove_all(drive);
        fs::remove_all(outside);
        fs::create_directories(drive);
        fs::create_directories(outside);
        fs::create_symlink(c.link, settingsFile());
        if (!c.innerLink.empty()) fs::create_symlink(c.innerTarget, drive / c.innerLink);
        if (c.exists) writeBytes(c.named, fixture("two-sets.dat"));
        const std::vector<std::string> entries = driveEntries();
        backend.boxes.clear();
        scene.lastSetIndex = 0;
        scene.buildingSets[0] = {2, 11, 4, 40, 90};
        const SceneBytes scenery = sceneBytes();
        EXPECT_EQ(loadSettings("c:\\brenvale.dat"), 0);
        EXPECT_EQ(std::memcmp(scenery.data(), &scene, offsetof(Scene, textBuffer)), 0);
        EXPECT_EQ(saveSettings("c:\\brenvale.dat"), 0);
        ASSERT_EQ(backend.boxes.size(), 2u);
        EXPECT_EQ(backend.boxes[0].text, readBox);
        EXPECT_EQ(backend.boxes[1].text, writeBox);
        EXPECT_EQ(fs::read_symlink(settingsFile()).string(), c.link);
        EXPECT_EQ(driveEntries(), entries);
        if (c.exists) {
            EXPECT_EQ(testfiles::readFile(c.named), fixture("two-sets.dat"));
        }
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(outside)) left.push_back(e.path().filename());
        EXPECT_EQ(left, c.exists ? std::vector<std::string>{c.named.filename()} : std::vector<std::string>{});
    }
    fs::remove_all(outside);
}

TEST_F(StorageTest, NewFilesGetTheUsersModeAndOldFilesKeepTheirs) {
    struct Case {
        mode_t umask;
        int existing; // the old file's mode, or -1 for none
        mode_t mode;  // what the saved file has
    } cases[] = {
        {022, -1, 0644}, {077, -1, 0600}, {002, -1, 0664}, {0, -1, 0666},
        {022, 0600, 0600}, {077, 0664, 0664}, {022, 0666, 0666},
    };
    const mode_t mask = ::umask(022);
    for (bool unnamed : {true, false}) {
        core::allowUnnamedTemporaries(unnamed);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (unnamed ? "unnamed" : "named") << " umask " << std::oct
                                            << c.umask << " old mode " << c.existing);
            fs::remove(settingsFile());
            if (c.existing >= 0) {
                writeBytes(settingsFile(), oldFile);
                ::chmod(settingsFile().c_str(), mode_t(c.existing));
            }
            ::umask(c.umask);
            EXPECT_EQ(saveSettings("c:\\brenvale.dat"), 1);
            ::umask(022);
            struct stat st {};
            ASSERT_EQ(::stat(settingsFile().c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.mode);
        }
    }
    ::umask(mask);
}

// Saves two sets in a child that is killed before its n-th file operation, for every n, with
// unnamed temporary files (where the host makes them) and with named ones. Whatever the kill
// leaves, the old file is whole, and the next save, load or start leaves nothing but the file.
TEST_F(StorageTest, AKilledSaveLeavesNothingThatLasts) {
    const std::string newFile = "1\r\n1\r\n0\r\n0\r\n2\r\n2\r\n1\r\n3\r\n9\r\n5\r\n100\r\n150\r\n"
                                "2\r\n12\r\n7\r\n250\r\n160\r\n";
    enum class After { save, load, start };
    const Scene saved = [] {
        Scene s{};
        s.lastSetIndex = 1;
        s.buildingSets[0] = {3, 9, 5, 100, 150};
        s.buildingSets[1] = {2, 12, 7, 250, 160};
        return s;
    }();
    for (bool unnamed : {hostMakesUnnamedFiles(drive), false}) {
        for (After after : {After::save, After::load, After::start}) {
            SCOPED_TRACE(unnamed ? "unnamed temporaries" : "named temporaries");
            SCOPED_TRACE(after == After::save ? "then a save" : after == After::load ? "then a load" : "then a start");
            core::allowUnnamedTemporaries(unnamed);
            int kills = 0;
            int leftBehind = 0;
            for (int step = 1;; ++step) {
                SCOPED_TRACE(step);
                ASSERT_LE(step, 50);
                fs::remove_all(drive);
                fs::create_directories(drive);
                writeBytes(settingsFile(), oldFile);
                scene = saved;
                const pid_t child = ::fork();
                if (child == 0) {
                    core::setFileOperationHook([step](int n) {
                        if (n == step) ::kill(::getpid(), SIGKILL);
                    });
                    ::_exit(saveSettings("c:\\brenvale.dat") == 1 ? 0 : 1);
                }
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                if (WIFEXITED(status)) {
                    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save ran through but failed";
                    EXPECT_EQ(testfiles::readFile(settingsFile()), newFile);
                    break;
                }
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
                ++kills;
                EXPECT_EQ(testfiles::readFile(settingsFile()), oldFile);
                for (const std::string& name : driveEntries()) {
                    if (name == "brenvale.dat") continue;
                    EXPECT_TRUE(isTemporary(name)) << name;
                    ++leftBehind;
                }
                backend.boxes.clear();
                switch (after) {
                case After::save: EXPECT_EQ(saveSettings("c:\\brenvale.dat"), 1); break;
                case After::load:
                    EXPECT_EQ(loadSettings("c:\\brenvale.dat"), 1);
                    EXPECT_EQ(scene.lastSetIndex, 0);
                    EXPECT_EQ(scene.buildingSets[0].x, 10) << "the old file was not the one loaded";
                    break;
                case After::start: core::clearStaleTemporaries("c:\\brenvale.dat"); break;
                }
                EXPECT_TRUE(backend.boxes.empty());
                EXPECT_EQ(driveEntries(), std::vector<std::string>{"brenvale.dat"}) << "a temporary stayed";
                EXPECT_EQ(testfiles::readFile(settingsFile()), after == After::save ? newFile : oldFile);
            }
            if (unnamed) {
                // The open, five writes, the flush, the link, the close and the rename; only a
                // kill after the link, before the close or the rename, leaves a named file.
                EXPECT_EQ(kills, 10);
                EXPECT_EQ(leftBehind, 2);
            } else {
                // The same without the link; every kill after the open leaves the named file.
                EXPECT_EQ(kills, 9);
                EXPECT_EQ(leftBehind, 8);
            }
        }
    }
}

// The clean-up before a save removes only what no running save holds: a save still open in
// this process keeps its temporary file and completes after another save.
TEST_F(StorageTest, TheCleanUpSparesTemporariesInUse) {
    core::allowUnnamedTemporaries(false);
    writeBytes(settingsFile(), oldFile);
    writeBytes(drive / "brenvale.dat.tmp12345", "not ours: five letters");
    writeBytes(drive / "other.dat.tmpABCDEF", "not ours: another file");
    OFSTRUCT info;
    const HFILE open = OpenFile("c:\\brenvale.dat", &info, OF_WRITE);
    ASSERT_NE(open, HFILE_ERROR);
    EXPECT_EQ(_lwrite(open, "7\r\n", 3), 3);
    EXPECT_EQ(driveEntries().size(), 4u);
    EXPECT_EQ(saveSettings("c:\\brenvale.dat"), 1);
    EXPECT_EQ(driveEntries().size(), 4u) << "the clean-up removed a file in use or not its own";
    EXPECT_EQ(testfiles::readFile(settingsFile()), defaultFile);
    EXPECT_EQ(_lclose(open), 0);
    EXPECT_EQ(testfiles::readFile(settingsFile()), "7\r\n");
    EXPECT_EQ(driveEntries().size(), 3u);
}

// Copies of the program saving at once on one folder, with unnamed temporary files (where the
// host makes them) and with named ones: every save lands, and each load after one finds a whole
// file, whichever copy wrote it.
TEST_F(StorageTest, SavesOfSeveralProcessesAtOnceAllLand) {
    constexpr int copies = 4;
    constexpr int saves = 300;
    for (bool unnamed : {hostMakesUnnamedFiles(drive), false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporaries" : "named temporaries");
        core::allowUnnamedTemporaries(unnamed);
        std::vector<pid_t> children;
        for (int copy = 0; copy < copies; ++copy) {
            const pid_t child = ::fork();
            if (child == 0) {
                int failures = 0;
                for (int i = 0; i < saves; ++i) {
                    scene = Scene{};
                    scene.setsPerClick = int16_t(1 + copy);
                    if (saveSettings("c:\\brenvale.dat") != 1) ++failures;
                    if (loadSettings("c:\\brenvale.dat") != 1 || scene.setsPerClick < 1 ||
                        scene.setsPerClick > copies)
                        ++failures;
                }
                ::_exit(std::min(failures, 100));
            }
            children.push_back(child);
        }
        int failures = 0;
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            failures += WEXITSTATUS(status);
        }
        EXPECT_EQ(failures, 0) << "saves or loads of " << copies * saves << " failed";
        EXPECT_EQ(driveEntries(), std::vector<std::string>{"brenvale.dat"});
    }
}

// A missing drive folder is made on the first save, but not a missing parent of it: that is a
// mistake in the setting, and the save fails as for any folder that is not there.
TEST_F(StorageTest, OnlyTheDriveFolderItselfIsMade) {
    struct Case {
        const char* folder;
        bool saved;
    } cases[] = {
        {"new", true},
        {"missing/new", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        backend.boxes.clear();
        const fs::path root = drive / c.folder;
        ::setenv("BRENVALE_DRIVE_C", root.c_str(), 1);
        EXPECT_EQ(saveSettings("c:\\brenvale.dat"), c.saved ? 1 : 0);
        EXPECT_EQ(fs::exists(root / "brenvale.dat"), c.saved);
        EXPECT_EQ(backend.boxes.size(), c.saved ? 0u : 1u);
        if (c.saved) {
            EXPECT_EQ(fs::status(root).permissions(), fs::perms::owner_all) << "data folders are private";
        } else {
            EXPECT_FALSE(fs::exists(drive / "missing"));
        }
    }
}

// A relative folder would depend on where the program was started: it is ignored, with one line
// on stderr, and drive C: is where it would be without the setting.
TEST_F(StorageTest, ARelativeDriveFolderIsIgnored) {
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string keptData = oldData != nullptr ? oldData : "";
    ::setenv("XDG_DATA_HOME", drive.c_str(), 1);
    fs::create_directories(drive / "brenvale");
    for (const char* folder : {"..", "rel/dir", "."}) {
        SCOPED_TRACE(folder);
        ::setenv("BRENVALE_DRIVE_C", folder, 1);
        testing::internal::CaptureStderr();
        std::string host;
        EXPECT_TRUE(mapDosPath("c:\\brenvale.dat", host));
        EXPECT_EQ(host, (drive / "brenvale/brenvale.dat").string());
        EXPECT_EQ(saveSettings("c:\\brenvale.dat"), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("brenvale: BRENVALE_DRIVE_C \"") + folder +
                      "\" is not an absolute path; it is ignored\n");
        EXPECT_EQ(testfiles::readFile(drive / "brenvale/brenvale.dat"), defaultFile);
    }
    if (oldData != nullptr)
        ::setenv("XDG_DATA_HOME", keptData.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

} // namespace
