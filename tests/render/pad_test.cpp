// pad_test.cpp: the parameter pad: its arrows and letter as drawn, the hover regions and the
// redraw when the part under the mouse changes, and the click regions with their actions on the
// lake, the street distance, the selected set's row height and the positions of the sets.
#include "render/pad.h"
#include "render_fixture.h"

namespace {

using rendertest::describe;
using rendertest::describeAll;
using rendertest::RenderTest;

// The default window's pad: padLeft and padTop after the first paint of a 460 x 230 client.
constexpr int L = 360;
// The client is 460 x 230, so the pad's origin lies 100 left of the right edge and 70 above the
// bottom: offsets dx 99 and dy 69 are the last pixels inside the window. The up arrow reaches
// above the origin, hence the negative dy in the tables.
constexpr int T = 160;

// The tests give positions as offsets from L and T and call the pad's functions directly, without
// sending mouse messages through the window procedure.
class PadTest : public RenderTest {
protected:
    // The base set-up must come first: it resets the scene and installs the backend that open
    // needs. The paint made by open then gives padLeft and padTop their values, on which the hit
    // tests depend.
    void SetUp() override {
        RenderTest::SetUp();
        open();
    }
    void hover(int dx, int dy) { updatePadHover(window, int16_t(L + dx), int16_t(T + dy)); }
};

// The regions form a cross. The row is dx above 0 with dy 1 to 39, split into left arrow (to 34),
// letter (35 to 45) and right arrow (from 46). The column is dx 21 to 59, with the up arrow at dy
// -24 to 0 and the down arrow from dy 40.
TEST_F(PadTest, HoverRegionsFollowTheStrictComparisons) {
    struct Case {
        int dx, dy, part;
        const char* edge;
    };
    // Parts are numbered 0 left, 1 right, 2 up, 3 down, 4 letter, and -1 for none. hoverPart
    // carries over from row to row, so each hover must also replace the value left by the one
    // before.
    const Case cases[] = {
        {1, 1, 0, "left arrow, top-left corner inside"},
        {34, 39, 0, "left arrow, last column and row"},
        {35, 20, 4, "letter, first column"},
        {40, 5, 4, "letter column, high up in the row"},
        {45, 39, 4, "letter, last column"},
        {46, 20, 1, "right arrow, first column"},
        {99, 20, 1, "right arrow up to the window's right edge"},
        {0, 20, -1, "x on padLeft itself"},
        {10, 40, -1, "below the row, left of the column"},
        {30, 20, 0, "the row is tested before the column"},
        {21, 0, 2, "up arrow on padTop"},
        {21, -24, 2, "up arrow, highest row"},
        {21, -25, -1, "above the up arrow"},
        {20, -10, -1, "left of the column"},
        {59, -10, 2, "up arrow, last column"},
        {60, -10, -1, "right of the column"},
        {30, 40, 3, "down arrow, first row below the row"},
        {30, 69, 3, "down arrow down to the window's bottom edge"},
        {-50, -50, -1, "far outside"},
    };
    for (const Case& c : cases) {
        hover(c.dx, c.dy);
        EXPECT_EQ(scene.hoverPart, c.part) << c.edge << " (" << c.dx << ", " << c.dy << ")";
    }
}

TEST_F(PadTest, APartChangeRedrawsThePadOnTheWindowWithItsHighlight) {
    hover(-50, -50); // from the initial -1 to -1: no change
    record();
    hover(-40, -40);
    EXPECT_TRUE(calls.empty());

    // Offset (10, 20) lies in the left arrow, so the part goes from -1 to 0 and the whole pad is
    // drawn again: four arrows, then the letter.
    hover(10, 20);
    EXPECT_EQ(scene.previousHoverPart, -1);
    EXPECT_EQ(describeAll(calls),
              (std::vector<std::string>{"Polygon 380 160 360 180 380 200",
                                        "Polygon 420 160 440 180 420 200",
                                        "Polygon 380 155 400 135 420 155",
                                        "Polygon 380 205 400 225 420 205", "TextOut 394 173 L"}));
    const COLORREF dkgray = RGB(64, 64, 64), black = RGB(0, 0, 0);
    // The polygons come in the order of the part numbers, left, right, up, down, so the hovered
    // part's number is also the index of the one black brush.
    const COLORREF arrowBrushes[4] = {black, dkgray, dkgray, dkgray};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(calls[size_t(i)].brush, arrowBrushes[i]) << i;
    // The redraw goes straight to a window DC and not through a paint, which is why no paint is
    // recorded at the end either.
    for (const core::GdiCall& c : calls) EXPECT_FALSE(c.paintDc) << describe(c);
    EXPECT_EQ(calls[4].bk, RGB(255, 255, 255));

    record();
    hover(20, 30); // still the left arrow
    EXPECT_TRUE(calls.empty());

    hover(40, 30);
    ASSERT_EQ(calls.size(), 5u);
    // Part 4 has no polygon, so no arrow is black; the letter's background shows the highlight
    // instead.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(calls[size_t(i)].brush, dkgray) << i;
    EXPECT_EQ(calls[4].bk, RGB(128, 128, 128)) << "the letter on gray while hovered";

    record();
    // Leaving the pad is a part change too, from 4 to -1, and its redraw is what removes the
    // highlight.
    hover(-50, -50);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[4].bk, RGB(255, 255, 255));
    EXPECT_TRUE(paints.empty()) << "hovering never repaints the window";
}

TEST_F(PadTest, AHiddenPadIsStillDrawnOnHoverWhereTheClientRectPutsIt) {
    scene.showLake = 0;
    scene.showStreets = 0;
    core::resizeClient(window, 560, 230);
    record();
    UpdateWindow(window);
    EXPECT_TRUE(callsOf("Polygon").empty()) << "no pad in the paint";
    EXPECT_EQ(scene.padLeft, L) << "the pad's place follows only its drawing";

    record();
    // The hit test still uses the old padLeft: x is 370, which is 10 right of 360 and so on the
    // left arrow, though it is left of the place the new width gives. The redraw that follows
    // works from the client rect, 560 - 100 = 460, and stores that in padLeft.
    hover(10, 20); // over the old place of the left arrow
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(describe(calls[0]), "Polygon 480 160 460 180 480 200");
    EXPECT_EQ(scene.padLeft, 460);
}

TEST_F(PadTest, TheLetterNamesTheEditedParameter) {
    const struct {
        int16_t editParameter;
        const char* text;
    } cases[] = {{0, "TextOut 394 173 L"}, {1, "TextOut 394 173 S"}, {2, "TextOut 394 173 H"},
                 {3, "TextOut 394 173 B"}, {4, nullptr}, {-1, nullptr}};
    // Values outside 0 to 3 draw no letter at all. The log is emptied on each pass, so one value's
    // text can't count for the next, and the DC is released because TearDown expects none live.
    for (const auto& c : cases) {
        scene.editParameter = c.editParameter;
        record();
        HDC dc = GetDC(window);
        drawParameterPad(dc);
        ReleaseDC(window, dc);
        const std::vector<core::GdiCall> text = callsOf("TextOut");
        if (c.text == nullptr) {
            EXPECT_TRUE(text.empty()) << c.editParameter;
        } else {
            ASSERT_EQ(text.size(), 1u);
            EXPECT_EQ(describe(text[0]), c.text);
        }
    }
}

// What the pad edits, as one record so that a table row can give it before and after a click.
struct PadState {
    // The order of the fields matters: the braces of base and readState fill them by position.
    int16_t editParameter, lakeWidthSteps, lakeDepthSteps, streetSpacing, floorHeight;
    bool operator==(const PadState&) const = default;
};

// floorHeight belongs to whichever record selectedSet names, so reading and writing must happen
// under the same selection.
PadState readState() {
    return {scene.editParameter, scene.lakeWidthSteps, scene.lakeDepthSteps, scene.streetSpacing,
            scene.buildingSets[scene.selectedSet].floorHeight};
}

void writeState(const PadState& s) {
    scene.editParameter = s.editParameter;
    scene.lakeWidthSteps = s.lakeWidthSteps;
    scene.lakeDepthSteps = s.lakeDepthSteps;
    scene.streetSpacing = s.streetSpacing;
    scene.buildingSets[scene.selectedSet].floorHeight = s.floorHeight;
}

// Lets a failed comparison print the state's values by name.
std::ostream& operator<<(std::ostream& out, const PadState& s) {
    return out << "{edit " << s.editParameter << ", lake " << s.lakeWidthSteps << " x "
               << s.lakeDepthSteps << ", spacing " << s.streetSpacing << ", floor "
               << s.floorHeight << "}";
}

// One lake step is 50 units and moves the sets in use with it; spacing changes by 5 and floor
// height by 1. The limits are 1 to 8 steps, 10 to 400 and 9 to 20; at a limit neither the value
// nor the sets move.
TEST_F(PadTest, ClicksChangeOneParameterWithinItsLimitsAndAlwaysRepaint) {
    struct Case {
        const char* edge;
        int dx, dy;
        PadState before, after;
        int moveX, moveY;
    };
    const PadState base{0, 3, 3, 250, 12};
    // Works on a copy, so base stays as it is and calls can be nested: with(edit(1), Spacing, 245)
    // changes two fields.
    auto with = [](PadState s, int field, int value) {
        int16_t* fields[] = {&s.editParameter, &s.lakeWidthSteps, &s.lakeDepthSteps,
                             &s.streetSpacing, &s.floorHeight};
        *fields[field] = int16_t(value);
        return s;
    };
    // These values index the pointer array in with and must keep its order.
    enum { Edit, Width, Depth, Spacing, Floor };
    auto edit = [&](int e) { return with(base, Edit, e); };
    // The letter's click box is smaller than its hover region: dx 34 and 44 and dy 13 already fall
    // outside. There the row acts as an arrow, so (40, 5) hovers the letter but clicks the right
    // arrow, taking the width from 3 to 4 and x from 100 to 150. The up and down arrows edit the
    // lake's depth for L, S and B, and the floor height for H.
    const Case cases[] = {
        {"letter: L to S", 35, 14, base, edit(1), 0, 0},
        {"letter: B back to L", 43, 32, edit(3), edit(0), 0, 0},
        {"letter: an unknown parameter back to L", 40, 20, edit(7), edit(0), 0, 0},
        {"right arrow where the mouse hovers the letter", 40, 5, base, with(base, Width, 4), 50, 0},
        {"left arrow", 1, 1, base, with(base, Width, 2), -50, 0},
        {"left arrow at one step", 10, 20, with(base, Width, 1), with(base, Width, 1), 0, 0},
        {"right arrow at eight steps", 99, 39, with(base, Width, 8), with(base, Width, 8), 0, 0},
        {"letter box left edge is the left arrow", 34, 20, base, with(base, Width, 2), -50, 0},
        {"letter box right edge is the right arrow", 44, 20, base, with(base, Width, 4), 50, 0},
        {"letter box top edge is the left arrow", 38, 13, base, with(base, Width, 2), -50, 0},
        {"the row before the column", 30, 20, base, with(base, Width, 2), -50, 0},
        {"S: left arrow", 10, 20, edit(1), with(edit(1), Spacing, 245), 0, 0},
        {"S: right arrow", 60, 20, edit(1), with(edit(1), Spacing, 255), 0, 0},
        {"S: left arrow at 10", 10, 20, with(edit(1), Spacing, 10), with(edit(1), Spacing, 10), 0, 0},
        {"S: right arrow at 400", 60, 20, with(edit(1), Spacing, 400), with(edit(1), Spacing, 400),
         0, 0},
        {"S: down arrow deepens the lake", 30, 50, edit(1), with(edit(1), Depth, 4), 0, 50},
        {"H: up arrow", 30, -10, edit(2), with(edit(2), Floor, 13), 0, 0},
        {"H: up arrow at 20", 30, -10, with(edit(2), Floor, 20), with(edit(2), Floor, 20), 0, 0},
        {"H: down arrow", 30, 50, edit(2), with(edit(2), Floor, 11), 0, 0},
        {"H: down arrow at 9", 30, 50, with(edit(2), Floor, 9), with(edit(2), Floor, 9), 0, 0},
        {"H: left and right arrows do nothing", 10, 20, edit(2), edit(2), 0, 0},
        {"B: right arrow does nothing", 60, 20, edit(3), edit(3), 0, 0},
        {"B: up arrow", 30, -10, edit(3), with(edit(3), Depth, 2), 0, -50},
        {"L: up arrow at one step", 30, -10, with(base, Depth, 1), with(base, Depth, 1), 0, 0},
        {"L: down arrow at eight steps", 30, 60, with(base, Depth, 8), with(base, Depth, 8), 0, 0},
        {"up arrow on padTop, below the row", 30, 0, base, with(base, Depth, 2), 0, -50},
        {"up arrow, highest corner", 21, -24, base, with(base, Depth, 2), 0, -50},
        {"down arrow on the row's bottom edge", 30, 40, base, with(base, Depth, 4), 0, 50},
        {"down arrow, far corner", 59, 69, base, with(base, Depth, 4), 0, 50},
        {"left of the column", 20, -10, base, base, 0, 0},
        {"right of the column", 60, -10, base, base, 0, 0},
        {"beside the down arrow: redraw only", 70, 50, base, base, 0, 0},
    };
    for (const Case& c : cases) {
        // lastSetIndex is the index of the last set in use, not a count, so records 0 and 1 take
        // part and record 2 must stay put.
        scene.lastSetIndex = 1;
        scene.buildingSets[0] = BuildingSet{3, 9, 5, 100, 100};
        scene.buildingSets[1] = BuildingSet{3, 9, 5, 200, 120};
        scene.buildingSets[2] = BuildingSet{3, 9, 5, 300, 140}; // not in use
        // Comes after the sets are rebuilt, since it writes floorHeight into the selected record,
        // which a later rebuild could overwrite.
        writeState(c.before);
        record();
        onPadClick(window, int16_t(L + c.dx), int16_t(T + c.dy));
        EXPECT_EQ(readState(), c.after) << c.edge;
        EXPECT_EQ(scene.buildingSets[0].x, 100 + c.moveX) << c.edge;
        EXPECT_EQ(scene.buildingSets[0].y, 100 + c.moveY) << c.edge;
        EXPECT_EQ(scene.buildingSets[1].x, 200 + c.moveX) << c.edge;
        EXPECT_EQ(scene.buildingSets[1].y, 120 + c.moveY) << c.edge;
        EXPECT_EQ(scene.buildingSets[2].x, 300) << c.edge;
        EXPECT_EQ(scene.buildingSets[2].y, 140) << c.edge;
        // One paint is expected even where the click changed nothing. The assertion stops the test
        // here because the next check reads paints[0].
        ASSERT_EQ(paints.size(), 1u) << c.edge;
        EXPECT_TRUE(paints[0].erase) << c.edge;
        // An erase alone would leave the window white, so the sky and the ground must each have
        // been filled again as well.
        EXPECT_TRUE(filledSkyAndGround()) << c.edge;
    }
}

// The height goes by selectedSet without regard to lastSetIndex: record 4 rises from 9 to 10
// though 0 is the last in use. Both start at 9, so a change to the wrong record would show.
TEST_F(PadTest, HeightArrowsChangeTheSelectedRecordEvenWhenItIsNotInUse) {
    scene.editParameter = 2;
    scene.lastSetIndex = 0;
    scene.buildingSets[0].floorHeight = 9;
    scene.selectedSet = 4;
    scene.buildingSets[4].floorHeight = 9;
    onPadClick(window, L + 30, T - 10);
    EXPECT_EQ(scene.buildingSets[4].floorHeight, 10);
    EXPECT_EQ(scene.buildingSets[0].floorHeight, 9);
}

} // namespace
