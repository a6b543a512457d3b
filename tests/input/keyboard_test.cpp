// keyboard_test.cpp: the key bindings as one table of cases: each row prepares the scene, presses
// one key as the keyboard delivers it (key down, its character, key up), and checks the fields
// it names, the number of paints, and that no check mark moved.
#include "input_fixture.h"

namespace {

using inputtest::InputTest;

// One check of a row: path is parsed by replay::parseFieldPath, so it can index an array as in
// "buildingSets[0].x". The value is compared as text with what replay::toText gives, so a zoom of
// 2.0f has to be written "2", not "2.0".
struct Field {
    const char* path;
    const char* value; // as JSON text
};

// A row is run from a freshly reset program, so a field that prepare leaves alone has its default
// value when the key arrives.
struct KeyCase {
    const char* what;
    // Runs inside the first step, when the program is already waiting for input, so its values
    // replace whatever startup left in the scene.
    std::function<void()> prepare;
    // Zero means that no key is pressed and character is posted alone.
    WORD virtualKey;
    uint8_t character;
    // May be empty; the row then checks just the paints, the boxes and the menu.
    std::vector<Field> expected;
    // Counted from the call of record(), so paints handled during startup are not included.
    int paints;
    // The default lets rows leave it out, and they then require that no message box appears.
    int boxes = 0;
};

// Fills entries 0 to 2 with x at 0, 100 and 200 and y at 150, each with a buildingCount of 3.
// lastSetIndex is the index of the last set, not a count: 2 means three sets, -1 none. selectedSet
// is untouched, so a row that needs another selection sets it afterwards.
void threeSets() {
    scene.lastSetIndex = 2;
    for (int i = 0; i < 3; ++i) scene.buildingSets[i] = {3, 9, 5, int16_t(100 * i), 150};
}
// With 3 the arrow keys move a set; the row that sets 2 instead expects the same key to change
// sideGap.
void locationMode() { scene.editParameter = 3; }
// The position is written last because threeSets() overwrites all three entries. Sets 1 and 2 keep
// x at 100 and 200.
void setAt(int16_t x, int16_t y) {
    threeSets();
    locationMode();
    scene.buildingSets[0].x = x;
    scene.buildingSets[0].y = y;
}

const WORD vkPlus = 0xBB;  // the "+" key of a US keyboard
const WORD vkMinus = 0xBD; // the "-" key

// The rows fix steps and limits together. The arrows test the limit before stepping rather than
// clamping: right turns 499 into 500, yet leaves 600 as it is, and left turns 600 into 599. Zoom
// moves by 0.5 without snapping to a grid, so 0.25 becomes 0.75 and 2.25 becomes 1.75. Outside
// location mode the side gap moves by 5 between -50 and 100. A change of a limit or step needs
// both the row at the edge and the row just before it.
std::vector<KeyCase> keyCases() {
    return {
        {"F5 deletes all sets", threeSets, VK_F5, 0, {{"lastSetIndex", "-1"}}, 1},
        {"F5 with no sets still repaints", [] {}, VK_F5, 0, {{"lastSetIndex", "-1"}}, 1},
        {"F1 shows the main help", [] {}, VK_F1, 0, {}, 0, 1},
        {"F2 sets two repetitions", [] {}, VK_F2, 0, {{"setsPerClick", "2"}}, 0},
        {"F9 sets nine repetitions", [] {}, VK_F9, 0, {{"setsPerClick", "9"}}, 0},
        {"F12 is not bound", [] {}, VK_F12, 0, {{"setsPerClick", "1"}}, 0},
        {"TAB selects the next set", threeSets, VK_TAB, 9, {{"selectedSet", "1"}}, 1},
        {"TAB wraps to the first set", [] { threeSets(); scene.selectedSet = 2; }, VK_TAB, 9,
         {{"selectedSet", "0"}}, 1},
        {"TAB with no sets stays at 0", [] {}, VK_TAB, 9, {{"selectedSet", "0"}}, 1},
        // Building location: every key repaints, the arrows move the selected set one pixel.
        {"right moves the set", [] { setAt(499, 150); }, VK_RIGHT, 0, {{"buildingSets[0].x", "500"}}, 1},
        {"right stops at 500", [] { setAt(500, 150); }, VK_RIGHT, 0, {{"buildingSets[0].x", "500"}}, 1},
        {"right leaves 600 alone", [] { setAt(600, 150); }, VK_RIGHT, 0, {{"buildingSets[0].x", "600"}}, 1},
        {"left from 600 gives 599", [] { setAt(600, 150); }, VK_LEFT, 0, {{"buildingSets[0].x", "599"}}, 1},
        {"left stops at 0", [] { setAt(0, 150); }, VK_LEFT, 0, {{"buildingSets[0].x", "0"}}, 1},
        {"up moves the set", [] { setAt(10, 1); }, VK_UP, 0, {{"buildingSets[0].y", "0"}}, 1},
        {"up stops at 0", [] { setAt(10, 0); }, VK_UP, 0, {{"buildingSets[0].y", "0"}}, 1},
        {"down moves the set", [] { setAt(10, 399); }, VK_DOWN, 0, {{"buildingSets[0].y", "400"}}, 1},
        {"down stops at 400", [] { setAt(10, 400); }, VK_DOWN, 0, {{"buildingSets[0].y", "400"}}, 1},
        {"arrows leave the horizon and the side gap", [] { setAt(10, 10); }, VK_UP, 0,
         {{"horizonY", "55"}, {"sideGap", "0"}}, 1},
        {"the selected set is moved, not another", [] { setAt(10, 10); scene.selectedSet = 1; },
         VK_RIGHT, 0, {{"buildingSets[0].x", "10"}, {"buildingSets[1].x", "101"}}, 1},
        {"with no sets the unused entry moves", locationMode, VK_RIGHT, 0,
         {{"buildingSets[0].x", "1"}, {"lastSetIndex", "-1"}}, 1},
        {"Shift repaints in location mode", locationMode, VK_SHIFT, 0, {}, 1},
        {"Escape repaints in location mode", locationMode, VK_ESCAPE, 27, {}, 1},
        {"h repaints first in location mode", locationMode, 'H', 'h', {{"perspective", "3"}}, 1},
        {"F2 does not repaint in location mode", locationMode, VK_F2, 0, {{"setsPerClick", "2"}}, 0},
        // Other modes: side gap and horizon.
        {"right widens the side gap", [] { scene.sideGap = 95; }, VK_RIGHT, 0, {{"sideGap", "100"}}, 0},
        {"right stops at 100", [] { scene.sideGap = 100; }, VK_RIGHT, 0, {{"sideGap", "100"}}, 0},
        {"left narrows the side gap", [] { scene.sideGap = -45; }, VK_LEFT, 0, {{"sideGap", "-50"}}, 0},
        {"left stops at -50", [] { scene.sideGap = -50; }, VK_LEFT, 0, {{"sideGap", "-50"}}, 0},
        {"up raises the horizon", [] { scene.horizonY = 15; }, VK_UP, 0,
         {{"horizonY", "10"}, {"previousHorizonY", "15"}}, 1},
        {"up stops at 10", [] { scene.horizonY = 10; }, VK_UP, 0, {{"horizonY", "10"}}, 0},
        {"down lowers the horizon", [] { scene.horizonY = 215; }, VK_DOWN, 0, {{"horizonY", "220"}}, 1},
        {"down stops 10 above the bottom", [] { scene.horizonY = 220; }, VK_DOWN, 0, {{"horizonY", "220"}}, 0},
        {"arrows move no set outside location mode", [] { setAt(10, 10); scene.editParameter = 2; },
         VK_RIGHT, 0, {{"buildingSets[0].x", "10"}, {"sideGap", "5"}}, 0},
        {"Shift does nothing", [] {}, VK_SHIFT, 0, {}, 0},
        // Characters.
        {"Backspace deletes the last set", threeSets, VK_BACK, 8, {{"lastSetIndex", "1"}}, 1},
        {"Backspace with no sets does nothing", [] {}, VK_BACK, 8, {{"lastSetIndex", "-1"}}, 0},
        {"Delete is not bound", threeSets, VK_DELETE, 0, {{"lastSetIndex", "2"}}, 0},
        {"+ zooms in", [] {}, vkPlus, '+', {{"zoom", "1.5"}}, 0},
        {"+ stops at 2", [] { scene.zoom = 2.0f; }, vkPlus, '+', {{"zoom", "2"}}, 0},
        {"+ from 0.25 gives 0.75", [] { scene.zoom = 0.25f; }, vkPlus, '+', {{"zoom", "0.75"}}, 0},
        {"- zooms out", [] { scene.zoom = 2.0f; }, vkMinus, '-', {{"zoom", "1.5"}}, 0},
        {"- stops at 1", [] {}, vkMinus, '-', {{"zoom", "1"}}, 0},
        {"- from 2.25 gives 1.75", [] { scene.zoom = 2.25f; }, vkMinus, '-', {{"zoom", "1.75"}}, 0},
        {"0 leaves no side building", threeSets, '0', '0', {{"buildingSets[0].buildingCount", "1"}}, 1},
        {"1 leaves one side building", threeSets, '1', '1', {{"buildingSets[0].buildingCount", "2"}}, 1},
        {"2 gives two side buildings", [] { threeSets(); scene.buildingSets[0].buildingCount = 1; },
         '2', '2', {{"buildingSets[0].buildingCount", "3"}}, 1},
        {"0 changes the selected set only", [] { threeSets(); scene.selectedSet = 2; }, '0', '0',
         {{"buildingSets[0].buildingCount", "3"}, {"buildingSets[2].buildingCount", "1"}}, 1},
        {"c clears the window", [] { scene.backgroundDirty = 0; }, 'C', 'c', {{"backgroundDirty", "0"}}, 1},
        {"h steepens the perspective", [] { scene.perspective = 10.0f; }, 'H', 'h', {{"perspective", "11"}}, 0},
        {"h stops at 40", [] { scene.perspective = 40.0f; }, 'H', 'h', {{"perspective", "40"}}, 0},
        {"l flattens the perspective", [] { scene.perspective = 10.0f; }, 'L', 'l', {{"perspective", "9"}}, 0},
        {"l stops at 2", [] {}, 'L', 'l', {{"perspective", "2"}}, 0},
        {"n omits the tall building", [] {}, 'N', 'n', {{"omitTallBuilding", "1"}}, 0},
        {"n brings it back", [] { scene.omitTallBuilding = 1; }, 'N', 'n', {{"omitTallBuilding", "0"}}, 0},
        {"C does nothing", [] { scene.backgroundDirty = 0; }, 'C', 'C', {{"backgroundDirty", "0"}}, 0},
        {"H does nothing", [] {}, 'H', 'H', {{"perspective", "2"}}, 0},
        {"L does nothing", [] { scene.perspective = 10.0f; }, 'L', 'L', {{"perspective", "10"}}, 0},
        {"N does nothing", [] {}, 'N', 'N', {{"omitTallBuilding", "0"}}, 0},
        {"a character above 127 does nothing", threeSets, 0, 0xB4, {{"lastSetIndex", "2"}}, 0},
    };
}

// Each row starts and ends the whole program once, with one step that presses the key and one that
// checks the outcome.
TEST_F(InputTest, KeyBindings) {
    for (const KeyCase& c : keyCases()) {
        SCOPED_TRACE(c.what);
        // SetUp ran just once for the whole table, so without this a row would start from the
        // scene and logs of the row before.
        reset();
        // Declared outside the lambdas because the first step fills it and the second reads it.
        // Both run within run() below, while it and c are still alive.
        std::string menuBefore;
        then([&] {
            // The order matters: the scene is prepared first, then the menu is saved, and the logs
            // are emptied last, so that only effects of the key are counted.
            c.prepare();
            menuBefore = menuText();
            record();
            // The last row of the table takes the other branch: 0xB4 arrives with no key down or
            // key up around it.
            if (c.virtualKey != 0)
                key(c.virtualKey, c.character);
            else
                core::postChar(window, c.character);
        });
        // A separate step, since the key messages are only posted by the first one and are handled
        // after it returns.
        then([&] {
            // A failed ASSERT leaves just this lambda: the rest of this row's checks are skipped,
            // but the following rows still run.
            for (const Field& f : c.expected) {
                replay::FieldPath path;
                std::string error;
                ASSERT_TRUE(replay::parseFieldPath(f.path, path, error)) << error;
                // This snapshot hides the global scene inside the loop, and it must stay in scope
                // for as long as actual is used.
                const replay::Json scene = replay::sceneJson();
                const replay::Json* actual = replay::lookup(scene, path);
                ASSERT_NE(actual, nullptr) << f.path;
                EXPECT_EQ(replay::toText(*actual), f.value) << f.path;
            }
            EXPECT_EQ(int(paints.size()), c.paints) << "paints";
            EXPECT_EQ(int(boxes.size()), c.boxes) << "boxes";
            EXPECT_EQ(menuText(), menuBefore) << "no key changes a mark";
        });
        // Nothing above has run yet; the steps execute here, and the program ends when the queue
        // is empty.
        run();
    }
}

// Every key but F1 and F5 first reads the client rectangle into the scene (F5 repaints, and the
// paint reads it too, so it is left out here).
TEST_F(InputTest, KeysOtherThanF1ReadTheClientRectangle) {
    // F1 is the exception, F2 is a bound key and Shift does nothing in this mode, which shows that
    // the reading does not depend on a binding.
    for (WORD vk : {VK_F1, VK_F2, VK_SHIFT}) {
        reset();
        then([&] {
            // The zeros are a marker: without them a rectangle left from startup would look the
            // same as one read by the key.
            scene.clientRect = {0, 0, 0, 0};
            key(vk);
        });
        // Only the bottom edge is compared. The same 230 explains the horizon rows of the table,
        // where 220 is the lowest position, 10 above the bottom.
        then([&] { EXPECT_EQ(scene.clientRect.bottom, vk == VK_F1 ? 0 : 230) << "key " << vk; });
        run();
    }
}

} // namespace
