// commands_test.cpp: the menu commands through WM_COMMAND: the result of every identifier, the
// identifiers that change nothing, the order change-marks-redraw, the radio groups, a selection
// outside the table, and the load and save information boxes.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "input/commands.h"
#include "input_fixture.h"
#include "resources/commandids.h"

namespace {

using inputtest::InputTest;

TEST_F(InputTest, EveryIdentifierYieldsItsResult) {
    struct Row {
        WORD id;
        LRESULT result;
    };
    std::vector<Row> rows = {
        // Quit, About and help: carried out before the menu is fetched.
        {cmdQuit, 0}, {cmdCopyright, 0}, {cmdMainHelp, 0}, {cmdLakesHelp, 0}, {cmdSizesHelp, 0},
        // Load and save yield 1 even when they fail.
        {cmdDeleteAllObjects, 1}, {cmdDeleteLastObject, 1}, {cmdSelectNextObject, 1},
        {cmdLoadSettings, 1}, {cmdSaveSettings, 1},
        {cmdCopyToClipboard, 0}, {0, 0}, {65535, 0}, // the grayed item and no items at all
    };
    // Every identifier from 300 to 323 is a command of the table, and so are the four parameters.
    for (WORD id = cmdIncludeTallBuilding; id <= cmdLargeSun; ++id) rows.push_back({id, 1});
    for (WORD id = cmdEditLake; id <= cmdEditBuildingLocation; ++id) rows.push_back({id, 1});
    for (const Row& row : rows) {
        reset();
        then([&] { EXPECT_EQ(command(row.id), row.result) << "command " << row.id; });
        run();
    }
}

TEST_F(InputTest, UnknownIdentifiersChangeNothingAndYieldZero) {
    const WORD unknown[] = {cmdCopyToClipboard, 0, 1, 100, 106, 119, 121, 199, 202, 299, 324, 399,
                            404, 500, 509, 513, 32768 + 301, 65535};
    then([&] {
        for (WORD id : unknown) {
            const std::string sceneBefore = sceneText();
            const std::string menuBefore = menuText();
            record();
            EXPECT_EQ(command(id), 0) << id;
            EXPECT_EQ(sceneText(), sceneBefore) << id;
            EXPECT_EQ(menuText(), menuBefore) << id;
            EXPECT_TRUE(paints.empty()) << id;
            EXPECT_TRUE(boxes.empty()) << id;
        }
    });
    run();
}

// The paint a command asks for sees the scene and the marks already changed.
TEST_F(InputTest, CommandsChangeTheSceneAndTheMarksBeforeTheyRedraw) {
    struct Row {
        WORD id;
        UINT item;          // a mark the command changes
        bool itemChecked;   // its state at the paint
        const char* field;  // a field the command changes
        int value;          // its value at the paint
    };
    const Row rows[] = {
        {cmdDrawLake, cmdDrawLake, false, "showLake", 0},
        {cmdDrawBackground, cmdDrawBackground, false, "showBackground", 0},
        {cmdOneHorizontalStreet, cmdTwoHorizontalStreets, false, "horizontalStreets", 1},
        {cmdOneVerticalStreet, cmdTwoVerticalStreets, false, "verticalStreets", 1},
        {cmdNoSideBuilding, cmdTwoSideBuildings, false, "buildingSets[0].buildingCount", 1},
        {cmdEditBuildingLocation, cmdEditLake, false, "editParameter", 3},
        {cmdLargeSun, cmdSmallSun, false, "sunSize", 2},
    };
    for (const Row& row : rows) {
        reset();
        std::vector<std::pair<bool, std::string>> seen;
        then([&] {
            core::setPaintObserver([&](const core::PaintRecord&) {
                replay::FieldPath path;
                std::string error;
                ASSERT_TRUE(replay::parseFieldPath(row.field, path, error)) << error;
                const replay::Json scene = replay::sceneJson();
                seen.push_back({checked(row.item), replay::toText(*replay::lookup(scene, path))});
            });
            EXPECT_EQ(command(row.id), 1);
            core::setPaintObserver(nullptr);
        });
        run();
        ASSERT_EQ(seen.size(), 1u) << "command " << row.id << " paints once";
        EXPECT_EQ(seen[0].first, row.itemChecked) << "command " << row.id;
        EXPECT_EQ(seen[0].second, std::to_string(row.value)) << "command " << row.id;
    }
}

TEST_F(InputTest, RadioGroupWithoutCountOnlyChecksTheItem) {
    then([&] {
        constexpr int16_t none = cmdNoSideBuilding, one = cmdOneSideBuilding;
        checkRadioItem(window, none, none, 0);
        EXPECT_TRUE(checked(cmdNoSideBuilding));
        EXPECT_TRUE(checked(cmdTwoSideBuildings)) << "a count of 0 unchecks nothing";
        checkRadioItem(window, one, none, -1);
        EXPECT_TRUE(checked(cmdOneSideBuilding));
        EXPECT_TRUE(checked(cmdTwoSideBuildings)) << "a negative count unchecks nothing";
        checkRadioItem(window, one, none, 3);
        EXPECT_FALSE(checked(cmdNoSideBuilding));
        EXPECT_TRUE(checked(cmdOneSideBuilding));
        EXPECT_FALSE(checked(cmdTwoSideBuildings));
    });
    run();
}

// A selection outside the table's capacity (only a damaged state can hold one) is never
// written through; the commands and keys that edit it still redraw.
TEST_F(InputTest, SelectionOutsideTheTableIsNeverWritten) {
    for (int16_t selected : {int16_t(100), int16_t(-1), int16_t(32767)}) {
        reset();
        then([&] {
            scene.selectedSet = selected;
            scene.editParameter = 3;
            scene.buildingSets[99] = {3, 9, 5, 99, 99};
            record();
            EXPECT_EQ(command(cmdOneSideBuilding), 1);
            key('1', '1');
            key(VK_RIGHT);
            key(VK_DOWN);
        });
        then([&] {
            const BuildingSet& last = scene.buildingSets[99];
            EXPECT_EQ(last.buildingCount, 3);
            EXPECT_EQ(last.x, 99);
            EXPECT_EQ(last.y, 99);
            EXPECT_EQ(scene.buildingSets[0].buildingCount, 0);
            EXPECT_EQ(scene.previousHorizonY, 0) << "the field after the table is untouched";
            EXPECT_EQ(scene.padTop, 160);
            EXPECT_EQ(scene.lastSetIndex, -1) << "the field before the table is untouched";
            EXPECT_EQ(paints.size(), 5u) << "the menu, '1' (down and char) and the arrows repaint";
        });
        run();
    }
}

// A drive C: of its own for each test, so that load and save touch no real file.
class LoadSaveTest : public InputTest {
protected:
    std::filesystem::path drive;
    void SetUp() override {
        InputTest::SetUp();
        // A name of this run's own: another build's tests may run the same test at the same time.
        drive = std::filesystem::temp_directory_path() /
                ("brenvale-input-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(drive);
        std::filesystem::create_directories(drive);
        setenv("BRENVALE_DRIVE_C", drive.c_str(), 1);
    }
    void TearDown() override {
        core::failFileOperation(0);
        unsetenv("BRENVALE_DRIVE_C");
        std::filesystem::remove_all(drive);
        InputTest::TearDown();
    }
};

TEST_F(LoadSaveTest, SaveShowsItsBoxWithoutRedrawAndLoadRedrawsBeforeItsBox) {
    then([&] {
        record();
        EXPECT_EQ(command(cmdSaveSettings), 1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Save Info");
        EXPECT_EQ(boxes[0].text, "landscape settings and buildings saved to c:\\brenvale.dat");
        EXPECT_EQ(std::string(scene.textBuffer), boxes[0].text);
        EXPECT_TRUE(paints.empty());
        EXPECT_TRUE(std::filesystem::exists(drive / "brenvale.dat"));

        scene.sideGap = 30;
        scene.setsPerClick = 4;
        const std::string menuBefore = menuText();
        record();
        EXPECT_EQ(command(cmdLoadSettings), 1);
        EXPECT_EQ(scene.sideGap, 0);
        EXPECT_EQ(scene.setsPerClick, 1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Load Info");
        EXPECT_EQ(boxes[0].text, "landscape settings and buildings loaded");
        EXPECT_EQ(boxes[0].paintsBefore, 1) << "the loaded scene is painted before the box";
        EXPECT_EQ(paints.size(), 1u);
        EXPECT_EQ(menuText(), menuBefore) << "loading changes no mark";
    });
    run();
}

TEST_F(LoadSaveTest, FailedLoadOrSaveShowsOnlyTheErrorBox) {
    then([&] {
        const std::string sceneBefore = sceneText(false);
        record();
        EXPECT_EQ(command(cmdLoadSettings), 1) << "no file yet";
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].caption, "Load Info");
        EXPECT_TRUE(paints.empty());
        EXPECT_EQ(sceneText(false), sceneBefore);

        record();
        core::failFileOperation(1);
        EXPECT_EQ(command(cmdSaveSettings), 1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].caption, "Save Info");
        EXPECT_TRUE(paints.empty());
        EXPECT_FALSE(std::filesystem::exists(drive / "brenvale.dat"));
    });
    run();
}

} // namespace
