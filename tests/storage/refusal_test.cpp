// refusal_test.cpp: what never loses the user's work: damaged files are refused whole with the
// Scene untouched, and a save that fails at any step leaves the old file byte for byte.
#include <sys/stat.h>

#include "storage/settings.h"
#include "tests/storage/storage_fixture.h"

namespace {

const std::string oldFile = "1\r\n2\r\n0\r\n0\r\n2\r\n2\r\n0\r\n3\r\n9\r\n5\r\n10\r\n20\r\n";
const std::string newFile = "1\r\n1\r\n0\r\n0\r\n2\r\n2\r\n1\r\n3\r\n9\r\n5\r\n100\r\n150\r\n"
                            "2\r\n12\r\n7\r\n250\r\n160\r\n";

TEST_F(StorageTest, DamagedFilesAreRefusedAndChangeNothing) {
    // A scene that differs from the one every fixture holds.
    scene.setsPerClick = 4;
    scene.zoom = 2.0f;
    scene.lastSetIndex = 0;
    scene.buildingSets[0] = {2, 11, 4, 40, 90};
    std::snprintf(scene.textBuffer, sizeof scene.textBuffer, "landscape settings and buildings saved");
    const SceneBytes before = sceneBytes();
    for (const RefusedFile& c : refusedFiles) {
        SCOPED_TRACE(c.fixture);
        backend.boxes.clear();
        writeBytes(settingsFile(), fixture(c.fixture));
        EXPECT_EQ(loadSettings("c:\\brenvale.dat"), 0);
        ASSERT_EQ(backend.boxes.size(), 1u);
        EXPECT_EQ(backend.boxes[0].caption, "file error");
        EXPECT_EQ(backend.boxes[0].text,
                  std::string("the file \xB4" "c:\\brenvale.dat\xB4 was not loaded: ") + c.reason);
        EXPECT_TRUE(sceneBytes() == before) << "the Scene changed";
    }
}

TEST_F(StorageTest, AnUnreadableFileShowsTheReadBox) {
    std::filesystem::create_directory(settingsFile()); // opens on the host, but cannot be read
    const SceneBytes before = sceneBytes();
    EXPECT_EQ(loadSettings("c:\\brenvale.dat"), 0);
    ASSERT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(backend.boxes[0].text,
              "the file \xB4" "c:\\brenvale.dat\xB4 could not been opened for read operations");
    EXPECT_EQ(scene.lastSetIndex, -1);
    EXPECT_EQ(std::memcmp(before.data(), &scene, offsetof(Scene, textBuffer)), 0);
}

// Saves two sets with the n-th file operation failing, until a save gets through.
TEST_F(StorageTest, ASaveThatFailsAtAnyStepLeavesTheOldFile) {
    scene.lastSetIndex = 1;
    scene.buildingSets[0] = {3, 9, 5, 100, 150};
    scene.buildingSets[1] = {2, 12, 7, 250, 160};
    for (int way = 0; way < 4; ++way) {
        const bool existing = way % 2 == 0;
        const bool unnamed = way < 2 && hostMakesUnnamedFiles(drive);
        SCOPED_TRACE(existing ? "over an old file" : "a new file");
        SCOPED_TRACE(unnamed ? "unnamed temporaries" : "named temporaries");
        core::allowUnnamedTemporaries(unnamed);
        int failedSteps = 0;
        bool saved = false;
        for (int step = 1; step <= 50 && !saved; ++step) {
            SCOPED_TRACE(step);
            std::filesystem::remove(settingsFile());
            if (existing) writeBytes(settingsFile(), oldFile);
            backend.boxes.clear();
            core::failFileOperation(step);
            const int16_t result = saveSettings("c:\\brenvale.dat");
            core::failFileOperation(0);
            if (result == 1) {
                saved = true;
                EXPECT_TRUE(backend.boxes.empty());
                EXPECT_EQ(testfiles::readFile(settingsFile()), newFile);
                continue;
            }
            ++failedSteps;
            EXPECT_EQ(result, 0);
            ASSERT_EQ(backend.boxes.size(), 1u);
            EXPECT_EQ(backend.boxes[0].text,
                      "the file \xB4" "c:\\brenvale.dat\xB4 could not been opened for write operations");
            if (existing)
                EXPECT_EQ(testfiles::readFile(settingsFile()), oldFile);
            else
                EXPECT_FALSE(std::filesystem::exists(settingsFile()));
            EXPECT_EQ(driveEntries().size(), existing ? 1u : 0u) << "a temporary file stayed";
        }
        EXPECT_TRUE(saved);
        // The open, the five writes, the flush, the link of an unnamed file, the close and the
        // rename.
        EXPECT_EQ(failedSteps, unnamed ? 10 : 9);
    }
}

// The folder is open to everyone, so only the file's own rights can stop the save; the owner's
// write bit alone does not say whether this user may write it.
TEST_F(StorageTest, SavingOverAFileThisUserMayNotWriteChangesNothing) {
    struct Case {
        const char* edge;
        mode_t mode;
        bool ownedByRoot; // only where the tests run as root
    } cases[] = {
        {"a read-only file of the user's own", 0444, false},
        {"another user's file with its owner's write bit", 0644, true},
    };
    std::filesystem::permissions(drive, std::filesystem::perms::all);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        if (c.ownedByRoot && ::geteuid() != 0) continue;
        writeBytes(settingsFile(), oldFile);
        ::chmod(settingsFile().c_str(), c.mode);
        if (!c.ownedByRoot && ::geteuid() == 0) {
            ASSERT_EQ(::chown(settingsFile().c_str(), unprivilegedUser, unprivilegedGroup), 0);
        }
        const bool refused = asUnprivilegedUser([this] {
            return saveSettings("c:\\brenvale.dat") == 0 && backend.boxes.size() == 1 &&
                   backend.boxes[0].text ==
                       "the file \xB4" "c:\\brenvale.dat\xB4 could not been opened for write operations";
        });
        EXPECT_TRUE(refused) << "the save was not refused with the write box";
        EXPECT_EQ(testfiles::readFile(settingsFile()), oldFile);
        EXPECT_EQ(driveEntries().size(), 1u);
        std::filesystem::remove(settingsFile());
    }
}

TEST_F(StorageTest, SavingIntoAMissingDirectoryChangesNothing) {
    EXPECT_EQ(saveSettings("c:\\nodir\\brenvale.dat"), 0);
    ASSERT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(backend.boxes[0].text,
              "the file \xB4" "c:\\nodir\\brenvale.dat\xB4 could not been opened for write operations");
    EXPECT_TRUE(driveEntries().empty());
}

} // namespace
