// undo_test.cpp: undo and redo through the runner, the real program end to end. Each kind of
// step is undone (and redone) and must leave the scene, the menu's marks and the picture exactly
// as a session that reached the same scene without the step and then pressed "c".
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/files.h"
#include "tools/replay/png.h"
#include "tools/replay/replay.h"
#include "tests/replay/replay_fixture.h"

namespace fs = std::filesystem;

namespace {

// Ctrl+Z and Ctrl+Y as a keyboard gives them: Ctrl's press, the letter producing its control
// character, both releases.
const std::string undo = "keydown 0x11 0\nkeydown 0x5A 26\nkeyup 0x5A 0\nkeyup 0x11 0\n";
const std::string redo = "keydown 0x11 0\nkeydown 0x59 25\nkeyup 0x59 0\nkeyup 0x11 0\n";
// The mouse is put where it hovers over nothing before the last key, so that every session's
// picture shows the pad without a highlight.
const std::string rest = "move 5 220\n";

// The fields in which two scene dumps differ, both values shown; empty when they agree.
std::string differingFields(const std::string& a, const std::string& b) {
    const std::vector<std::string> fa = jsonFields(a);
    const std::vector<std::string> fb = jsonFields(b);
    if (fa.size() != fb.size()) return "a different set of fields";
    std::string result;
    for (std::size_t i = 0; i < fa.size(); ++i)
        if (fa[i] != fb[i]) result += fa[i].substr(0, 200) + " / " + fb[i].substr(0, 200) + "\n";
    return result;
}

struct Ending {
    int status = -1;
    std::string scene; // the last scene dump, without the mouse's state and the text scratch
    std::string menu;  // the last menu dump
    raster::Surface picture;
    int paints = 0;
    std::string out;
};

class UndoTest : public ReplayFolderTest {
protected:
    void SetUp() override {
        ReplayFolderTest::SetUp();
        fs::create_directories(dir / "drive");
    }

    // Runs the script on an empty drive C:, then dumps the scene and the menu and takes a
    // snapshot.
    Ending finish(const std::string& script) {
        fs::remove_all(dir / "drive");
        fs::create_directories(dir / "drive");
        replay::Options options;
        options.driveC = (dir / "drive").string();
        options.time = 1000000;
        options.outDir = dir.string();
        const Outcome run = runSession(options, script + "\ndump scene\ndump menu\nsnapshot end.png\n");
        Ending r;
        r.status = run.status;
        r.out = run.out;
        EXPECT_EQ(run.err, "");
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("{\"event\":\"scene\"", 0) == 0) r.scene = line;
            if (line.rfind("{\"event\":\"menu\"", 0) == 0) r.menu = line;
            if (line.rfind("{\"event\":\"paint\"", 0) == 0) ++r.paints;
        }
        // Where the mouse is and what the last box said are not part of what undo restores.
        std::string kept;
        for (const std::string& field : jsonFields(r.scene)) {
            const std::string name = field.substr(0, field.find(':'));
            if (name == "\"hoverPart\"" || name == "\"previousHoverPart\"" || name == "\"sizeCursorShown\"" ||
                name == "\"textBuffer\"" || name == "\"savedCursor\"")
                continue;
            kept += field + ",";
        }
        r.scene = "{" + kept + "}";
        std::string error;
        EXPECT_TRUE(replay::readPng((dir / "end.png").string(), r.picture, error)) << error;
        return r;
    }

    void expectSame(const Ending& a, const Ending& b, const std::string& what) {
        EXPECT_EQ(a.status, 0) << what;
        EXPECT_EQ(b.status, 0) << what;
        EXPECT_EQ(differingFields(a.scene, b.scene), "") << what << ": the scene";
        EXPECT_EQ(a.menu, b.menu) << what << ": the menu's marks";
        EXPECT_TRUE(a.picture.pixels == b.picture.pixels) << what << ": the picture";
    }
};

// Two sets to work on, one of them selected by TAB, so that every kind of step has something to
// change.
const std::string twoSets = "click 100 150\nclick 230 160\nkey TAB\n";

TEST_F(UndoTest, EveryKindOfStepIsUndoneAndRedone) {
    struct Case {
        const char* name;
        std::string setup;
        std::string step;
    };
    const Case cases[] = {
        {"a click places a set", twoSets, "click 300 120\n"},
        {"a click places nine sets (F9)", "key F9\n", "click 60 150\n"},
        {"Backspace deletes the last set", twoSets, "key BACK\n"},
        {"F5 deletes every set", twoSets, "key F5\n"},
        {"a right click zooms", twoSets, "rclick 300 120\n"},
        {"a horizon drag, press to release", twoSets,
         "move 200 55\npress 200 55\nmove 200 70\nmove 200 90\nmove 200 120\nrelease 200 120\n"},
        {"the pad's right arrow widens the lake", twoSets, "click 430 180\n"},
        {"the pad's down arrow deepens the lake", twoSets, "click 385 215\n"},
        {"the pad's letter cycles the parameter", twoSets, "click 399 183\n"},
        {"the pad's up arrow raises the rows (parameter H)", twoSets + "menu 402\n", "click 385 150\n"},
        {"the right arrow moves the set (parameter B)", twoSets + "menu 403\n", "key RIGHT\n"},
        {"the right arrow widens the side gap", twoSets, "key RIGHT\n"},
        {"the up arrow raises the horizon", twoSets, "key UP\n"},
        {"the down arrow lowers the horizon", twoSets, "key DOWN\n"},
        {"the key 0 leaves out the side buildings", twoSets, "key 0\n"},
        {"the key 1 leaves one side building", twoSets, "key 1\n"},
        {"the key + zooms", twoSets, "key +\n"},
        {"the key - zooms out", twoSets + "key +\n", "key -\n"},
        {"the key h steepens the perspective", twoSets, "key h\n"},
        {"the key l flattens it", twoSets + "key h\nkey h\n", "key l\n"},
        {"the key n leaves out the tall buildings", twoSets, "key n\n"},
        {"F3 sets three repetitions", twoSets, "key F3\n"},
        {"a drawn part switched off (lake)", twoSets, "menu 313\n"},
        {"sky and ground switched off", twoSets, "menu 314\n"},
        {"the large sun", twoSets + "menu 314\n", "menu 323\n"},
        {"one horizontal street", twoSets, "menu 317\n"},
        {"one vertical street", twoSets, "menu 319\n"},
        {"a side-building radio item", twoSets, "menu 302\n"},
        {"a repetition radio item", twoSets, "menu 306\n"},
        {"the parameter radio group", twoSets, "menu 401\n"},
        {"include a tall building, toggled", twoSets, "menu 300\n"},
        {"random size of tall building, toggled", twoSets, "menu 321\n"},
        {"delete all objects (menu)", twoSets, "menu 101\n"},
        {"delete last object (menu)", twoSets, "menu 102\n"},
        {"File > load settings", twoSets + "menu 201\nkey F5\nmenu 303\nkey F4\n", "menu 200\n"},
    };
    for (const Case& c : cases) {
        const Ending before = finish(c.setup + rest);
        const Ending after = finish(c.setup + c.step + rest);
        ASSERT_TRUE(before.scene != after.scene || before.menu != after.menu) << c.name << ": the step changes nothing";
        expectSame(finish(c.setup + c.step + rest + undo), finish(c.setup + rest + "key c\n"),
                   std::string(c.name) + ", undone");
        expectSame(finish(c.setup + c.step + rest + undo + redo), finish(c.setup + c.step + rest + "key c\n"),
                   std::string(c.name) + ", redone");
    }
}

// Each of these changes nothing, so it adds no step: the undo after it takes back the step
// before it, a placed set, and the scene is as it was before that set.
TEST_F(UndoTest, ActionsThatChangeNothingAddNoStep) {
    const struct {
        const char* name;
        std::string setup;
        std::string action;
    } cases[] = {
        {"TAB only selects", twoSets, "key TAB\n"},
        {"a key at its bound (the left arrow at the side gap's -50)",
         twoSets + "key LEFT\nkey LEFT\nkey LEFT\nkey LEFT\nkey LEFT\nkey LEFT\nkey LEFT\nkey LEFT\nkey LEFT\nkey LEFT\n",
         "key LEFT\n"},
        {"the pad's left arrow at the smallest lake", twoSets, "click 375 180\n"},
        {"a radio item chosen again", twoSets, "menu 303\n"},
        {"a key with no binding", twoSets, "key x\n"},
        {"File > save settings", twoSets, "menu 201\n"},
        {"a failed load (no file)", twoSets, "menu 200\n"},
        {"mouse moves", twoSets, "move 10 10\nmove 400 200\n"},
        {"a press and release on the horizon without moving", twoSets, "move 200 55\npress 200 55\nrelease 200 55\n"},
    };
    for (const auto& c : cases) {
        expectSame(finish(c.setup + "click 300 120\n" + c.action + rest + undo), finish(c.setup + rest + "key c\n"),
                   c.name);
    }
}

TEST_F(UndoTest, NothingToUndoOrRedoDoesNothingAtAll) {
    // Two sets placed are two steps: the undos past the oldest, and a redo with nothing undone,
    // change nothing and paint nothing.
    const Ending start = finish(twoSets + rest);
    const Ending redone = finish(twoSets + rest + redo);
    EXPECT_EQ(redone.paints, start.paints) << "a redo with nothing to redo paints nothing";
    expectSame(redone, start, "a redo with nothing to redo");
    const Ending twice = finish(twoSets + rest + undo + undo);
    const Ending more = finish(twoSets + rest + undo + undo + undo + undo);
    EXPECT_EQ(more.paints, twice.paints) << "an undo past the oldest step paints nothing";
    expectSame(more, twice, "undo past the oldest step");
    expectSame(twice, finish(rest + "key c\n"), "both placements undone");
    const Ending back = finish(twoSets + rest + undo + undo + undo + redo + redo + redo);
    EXPECT_EQ(back.paints, finish(twoSets + rest + undo + undo + undo + redo + redo).paints)
        << "a redo past the newest step paints nothing";
    expectSame(back, finish(twoSets + rest + "key c\n"), "both placements redone");
}

// A save is no step and no undo touches the file: it keeps what was saved, and an undone load
// leaves the file it read as it was.
TEST_F(UndoTest, UndoLeavesTheSettingsFileAsSaved) {
    const auto settings = [&] { return testfiles::readFile(dir / "drive" / "brenvale.dat"); };
    finish(twoSets + "menu 201\n");
    const std::string saved = settings();
    ASSERT_FALSE(saved.empty());
    finish(twoSets + "menu 201\nclick 300 120\n" + undo + undo + undo);
    EXPECT_EQ(settings(), saved) << "undos after a save";
    finish(twoSets + "menu 201\nkey F5\nmenu 200\n" + undo + undo);
    EXPECT_EQ(settings(), saved) << "an undone load";
}

TEST_F(UndoTest, F5ThenUndoBringsBackEverySet) {
    const std::string sets = "key F3\nclick 60 150\nclick 100 200\nclick 250 120\nclick 330 110\n";
    const Ending back = finish(sets + "key F5\n" + rest + undo);
    expectSame(back, finish(sets + rest + "key c\n"), "F5 undone");
    EXPECT_NE(back.scene.find("\"lastSetIndex\":3"), std::string::npos);
}

TEST_F(UndoTest, AChangeAfterAnUndoDropsTheRedo) {
    // Undo the third set, place another: the redo has nothing left to bring back.
    const std::string script = twoSets + "click 300 120\n" + undo + "click 60 200\n";
    expectSame(finish(script + rest + redo), finish(script + rest + "key c\n"), "redo after a new step");
    // The undone set is gone for good: two undos now return to the two first sets.
    expectSame(finish(script + rest + undo + undo), finish("click 100 150\nkey TAB\n" + rest + "key c\n"),
               "undo after the dropped redo");
}

TEST_F(UndoTest, UndoDuringAHorizonDragTakesBackTheDragSoFar) {
    // The drag goes on after the undo (the button is still down); its further moves are one new
    // step, which a second undo takes back too.
    const std::string drag = "move 200 55\npress 200 55\nmove 200 90\n";
    expectSame(finish(twoSets + drag + undo + "release 200 90\n" + rest),
               finish(twoSets + "move 200 90\n" + rest + "key c\n"), "undone in the drag");
    expectSame(finish(twoSets + drag + undo + "move 200 120\nrelease 200 120\n" + rest + undo),
               finish(twoSets + "move 200 120\n" + rest + "key c\n"), "the drag's rest undone");
}

// The window's size is no part of a step: a set placed, the window made larger and the set
// undone give the larger window's ground. The horizon is dragged down first (at 55 the ground's
// scale is 1 at every height); the second press on it, without moving, makes the resize leave
// the perspective as it is, which it otherwise moves by the last horizon move.
TEST_F(UndoTest, UndoKeepsTheWindowsPresentSize) {
    const std::string still = "move 200 55\npress 200 55\nmove 200 80\nrelease 200 80\npress 200 80\nrelease 200 80\n";
    expectSame(finish(still + "click 100 150\nsize 520 330\n" + rest + undo),
               finish(still + "size 520 330\n" + rest + "key c\n"), "a resize after the step");
}

// After a horizon move every resize moves the perspective by that move again. A step that leaves
// the perspective alone keeps, undone and redone, what the resizes since made of it; resizes
// after an undo count for the redo as well.
TEST_F(UndoTest, UndoKeepsThePerspectiveTheResizesMade) {
    const std::string setup = "key F3\n" + twoSets + "key UP\nkey UP\n";
    const std::string resizes = "size 520 330\nsize 460 230\nsize 520 330\nsize 460 230\n";
    for (const std::string step : {"click 300 120\n", "key RIGHT\n", "menu 313\n"}) {
        expectSame(finish(setup + step + resizes + rest + undo), finish(setup + resizes + rest + "key c\n"),
                   step + "resized, then undone");
        expectSame(finish(setup + step + resizes + rest + undo + redo), finish(setup + step + resizes + rest + "key c\n"),
                   step + "resized, then undone and redone");
        expectSame(finish(setup + step + rest + undo + resizes + redo), finish(setup + step + resizes + rest + "key c\n"),
                   step + "undone, resized, then redone");
    }
}

// `key ctrl+z`, `key ctrl+y` and `key ctrl+shift+z` press what the raw lines say, message for
// message: the same events come out.
TEST_F(UndoTest, TheShortFormsPressWhatTheRawLinesDo) {
    const std::string steps = twoSets + "click 300 120\n" + undo + undo;
    const struct {
        std::string shortForm;
        std::string raw;
    } cases[] = {
        {"key ctrl+z\n", undo},
        {"key ctrl+y\n", redo},
        {"key ctrl+shift+z\n",
         "keydown 0x11 0\nkeydown 0x10 0\nkeydown 0x5A 25\nkeyup 0x5A 25\nkeyup 0x10 0\nkeyup 0x11 0\n"},
    };
    for (const auto& c : cases) {
        const Ending a = finish(steps + "gdi on\n" + c.shortForm);
        const Ending b = finish(steps + "gdi on\n" + c.raw);
        EXPECT_EQ(a.out, b.out) << c.shortForm;
        EXPECT_EQ(a.paints, finish(steps).paints + 1) << c.shortForm << "repaints once";
    }
}

// A thousand steps are kept and the oldest go: 1,005 steps cycle through the repetition keys
// (F5 deletes sets instead), so after 1,000 undos the fifth step's setsPerClick is back and one
// more undo changes nothing; 1,000 redos then return to the last step's.
TEST_F(UndoTest, AThousandStepsAreKept) {
    const int repetitionKeys[] = {2, 3, 4, 6, 7, 8, 9};
    const auto after = [&](int steps) { return std::to_string(repetitionKeys[(steps - 1) % 7]); };
    std::string script;
    for (int step = 0; step < 1005; ++step) script += "key F" + std::to_string(repetitionKeys[step % 7]) + "\n";
    script += "expect setsPerClick " + after(1005) + "\n";
    for (int i = 0; i < 1000; ++i) script += "char 26\n";
    script += "expect setsPerClick " + after(5) + "\nchar 26\nexpect setsPerClick " + after(5) + "\n";
    for (int i = 0; i < 1000; ++i) script += "char 25\n";
    script += "expect setsPerClick " + after(1005) + "\nchar 25\nexpect setsPerClick " + after(1005) + "\n";
    const Ending end = finish(script);
    EXPECT_EQ(end.status, 0) << "a failed expect: "
                             << end.out.substr(std::min(end.out.find("{\"event\":\"expect\""), end.out.size()), 300);
}

} // namespace
