// check_test.cpp: the check-only entry, which a file from outside passes before it may take the
// settings file's place: it agrees with loading on every fixture, names the same reason, and
// never shows a box or touches the Scene.
#include "storage/settings.h"
#include "tests/storage/storage_fixture.h"

namespace {

// A scene unlike every fixture, so that a file applied by mistake would show.
void setOwnScene() {
    scene.setsPerClick = 4;
    scene.zoom = 2.0f;
    scene.lastSetIndex = 0;
    scene.buildingSets[0] = {2, 11, 4, 40, 90};
    std::snprintf(scene.textBuffer, sizeof scene.textBuffer, "landscape settings and buildings saved");
}

TEST_F(StorageTest, CheckingAgreesWithLoadingAndAppliesNothing) {
    struct Case {
        std::string fixture;
        std::string reason; // empty: loading takes the file
    };
    std::vector<Case> cases = {{"two-sets.dat", ""}, {"lf-only.dat", ""}, {"no-last-line-end.dat", ""},
                               {"over-longer.dat", ""}, {"conversions.dat", ""}};
    for (const RefusedFile& refused : refusedFiles) cases.push_back({refused.fixture, refused.reason});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        setOwnScene();
        backend.boxes.clear();
        writeBytes(settingsFile(), fixture(c.fixture));
        const SceneBytes before = sceneBytes();
        char reason[160] = "left over";
        EXPECT_EQ(checkSettings("c:\\brenvale.dat", reason, sizeof reason), c.reason.empty() ? 1 : 0);
        EXPECT_EQ(std::string(reason), c.reason);
        EXPECT_TRUE(backend.boxes.empty()) << "the check showed a box";
        EXPECT_TRUE(sceneBytes() == before) << "the check changed the Scene";
        EXPECT_EQ(testfiles::readFile(settingsFile()), fixture(c.fixture)) << "the check changed the file";
        // Loading the same file gives the same verdict.
        EXPECT_EQ(loadSettings("c:\\brenvale.dat"), c.reason.empty() ? 1 : 0);
    }
}

TEST_F(StorageTest, CheckingAFileThatCannotBeReadNamesWhy) {
    std::filesystem::create_directory(drive / "folder.dat"); // opens on the host, but is no file
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"c:\\missing.dat", "it could not be opened for reading"},
        {"c:\\folder.dat", "it could not be opened for reading"},
        {"d:\\brenvale.dat", "it could not be opened for reading"},
        {"c:\\..\\brenvale.dat", "it could not be opened for reading"},
    };
    const SceneBytes before = sceneBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        char reason[160] = "left over";
        EXPECT_EQ(checkSettings(c.path, reason, sizeof reason), 0);
        EXPECT_STREQ(reason, c.reason);
    }
    EXPECT_TRUE(backend.boxes.empty());
    EXPECT_TRUE(sceneBytes() == before);
}

TEST_F(StorageTest, ASmallReasonBufferIsCutAndEnded) {
    writeBytes(settingsFile(), fixture("zoom-nan.dat"));
    char reason[8];
    std::memset(reason, 'x', sizeof reason);
    EXPECT_EQ(checkSettings("c:\\brenvale.dat", reason, sizeof reason), 0);
    EXPECT_STREQ(reason, "line 2:");
    char untouched = 'x';
    EXPECT_EQ(checkSettings("c:\\brenvale.dat", &untouched, 0), 0);
    EXPECT_EQ(untouched, 'x');
}

} // namespace
