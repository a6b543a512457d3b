// changes_test.cpp: whether the Scene holds something a save would keep that the last load or
// save did not, through a user's steps: only the settings and the announced sets count, and only
// a load or a save that succeeded marks the Scene as kept.
#include <functional>

#include "storage/settings.h"
#include "tests/storage/storage_fixture.h"

namespace {

TEST_F(StorageTest, ChangesCountFromTheLastLoadOrSave) {
    ASSERT_EQ(saveSettings("c:\\brenvale.dat"), 1);
    const std::string twoSets = fixture("two-sets.dat");
    struct Step {
        const char* what;
        std::function<void()> act;
        bool changed;
    } steps[] = {
        {"saved", [] {}, false},
        {"a field the file does not hold", [] { scene.showLake = 0; scene.horizonY = 90; }, false},
        {"a set placed", [] { scene.lastSetIndex = 0; scene.buildingSets[0] = {3, 9, 5, 100, 150}; }, true},
        {"saved again", [] { ASSERT_EQ(saveSettings("c:\\brenvale.dat"), 1); }, false},
        {"a set beyond the announced ones", [] { scene.buildingSets[5] = {1, 1, 1, 1, 1}; }, false},
        {"the zoom by less than it is written", [] { scene.zoom = 1.0000001f; }, false},
        {"the zoom", [] { scene.zoom = 2.0f; }, true},
        {"the zoom back", [] { scene.zoom = 1.0f; }, false},
        {"a set's floor height", [] { scene.buildingSets[0].floorHeight = 12; }, true},
        {"a damaged file refused", [this] {
             writeBytes(settingsFile(), fixture("zoom-nan.dat"));
             ASSERT_EQ(loadSettings("c:\\brenvale.dat"), 0);
         }, true},
        {"a save that failed", [] {
             core::failFileOperation(1);
             const int16_t result = saveSettings("c:\\brenvale.dat");
             core::failFileOperation(0);
             ASSERT_EQ(result, 0);
         }, true},
        {"another file loaded", [this, &twoSets] {
             writeBytes(settingsFile(), twoSets);
             ASSERT_EQ(loadSettings("c:\\brenvale.dat"), 1);
         }, false},
        {"the last set dropped", [] { --scene.lastSetIndex; }, true},
        {"the same set put back", [] { ++scene.lastSetIndex; }, false},
        {"sets per click", [] { scene.setsPerClick = 3; }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(sceneChangedSinceKept(), step.changed);
    }
}

} // namespace
