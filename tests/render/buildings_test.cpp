// buildings_test.cpp: drawing building sets call by call (outline, window cells, depth lines),
// their repetitions, zoom and odd column widths, and placing a set at a click: the record it
// writes, the window drawing and repaint it causes, and the refusal when the table is full.
#include <algorithm>
#include <climits>
#include <random>

#include "render/buildings.h"
#include "render_fixture.h"

namespace {

using rendertest::describeAll;
using rendertest::RenderTest;
using Calls = std::vector<std::string>;

// One building as the drawing reads: outline from (left, bottom) up to (left, top) and across to
// (right, top); a face of 10 columns by `rows` cells whose top-left is (fx, fy) and whose cell
// edges are at fx + cellX[i]; the top right depth line; one depth line per row boundary.
struct BuildingCalls {
    int left, top, right, bottom;
    int fx, fy, rows, rowHeight;
    std::vector<int> cellX; // 11 column edges, relative to fx
};

Calls expectedCalls(const BuildingCalls& b) {
    const int dx = b.fx - b.left;
    const int dy = b.fy - b.top;
    Calls out = {"MoveTo " + std::to_string(b.left) + " " + std::to_string(b.bottom),
                 "LineTo " + std::to_string(b.left) + " " + std::to_string(b.top),
                 "LineTo " + std::to_string(b.right) + " " + std::to_string(b.top)};
    for (int i = 0; i < 10; ++i)
        for (int r = 0; r < b.rows; ++r)
            out.push_back("Rectangle " + std::to_string(b.fx + b.cellX[i]) + " " +
                          std::to_string(b.fy + r * b.rowHeight) + " " +
                          std::to_string(b.fx + b.cellX[i + 1]) + " " +
                          std::to_string(b.fy + (r + 1) * b.rowHeight));
    const int faceRight = b.fx + b.cellX[10];
    out.push_back("MoveTo " + std::to_string(faceRight) + " " + std::to_string(b.fy));
    out.push_back("LineTo " + std::to_string(faceRight - dx) + " " + std::to_string(b.fy - dy));
    for (int i = 0; i <= b.rows; ++i) {
        const int y = b.fy + i * b.rowHeight;
        out.push_back("MoveTo " + std::to_string(b.fx) + " " + std::to_string(y));
        out.push_back("LineTo " + std::to_string(b.fx - dx) + " " + std::to_string(y - dy));
    }
    return out;
}

std::vector<int> evenEdges(int width) {
    std::vector<int> edges;
    for (int i = 0; i <= 10; ++i) edges.push_back(i * width);
    return edges;
}

// The three buildings of a set at (200, 150) with five tall rows of 9 pixels at zoom 1 and
// perspective 10: the tall building 50 wide and one unit deep, the side buildings 100 wide and
// four units deep.
const BuildingCalls tallAt200 = {200, 205, 250, 250, 210, 215, 5, 9, evenEdges(5)};
const BuildingCalls firstSideAt200 = {290, 232, 390, 250, 330, 272, 2, 9, evenEdges(10)};
const BuildingCalls secondSideAt200 = {420, 232, 520, 250, 460, 272, 2, 9, evenEdges(10)};

Calls concat(std::initializer_list<Calls> parts) {
    Calls out;
    for (const Calls& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

BuildingCalls shifted(BuildingCalls b, int dx) {
    b.left += dx;
    b.right += dx;
    b.fx += dx;
    return b;
}

class BuildingsTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        open();
        scene.perspective = 10.0f; // the first resize of the default window lowered it to 2
        scene.lastSetIndex = 1;
        scene.buildingSets[1] = BuildingSet{3, 9, 5, 200, 150};
    }
    // Draws set 1 on a window DC and returns what it drew.
    Calls drawSet(int16_t tallFloors = 5, int16_t x = 200, int16_t y = 150) {
        record();
        HDC dc = GetDC(window);
        drawBuildingSet(dc, 1, tallFloors, x, y);
        // The drawing put back the brush and pen it found: the stock ones of a fresh DC.
        EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), GetStockObject(WHITE_BRUSH));
        EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(BLACK_PEN));
        ReleaseDC(window, dc);
        core::setGdiTracer({});
        return describeAll(calls);
    }
};

TEST_F(BuildingsTest, WorkedExampleDrawsExactlyTheCallsOfItsTable) {
    EXPECT_EQ(drawSet(), concat({expectedCalls(tallAt200), expectedCalls(firstSideAt200),
                                 expectedCalls(secondSideAt200)}));
    for (const core::GdiCall& c : calls) {
        EXPECT_EQ(c.pen, RGB(0, 0, 0));
        EXPECT_FALSE(c.nullPen);
        if (c.fn == "Rectangle") {
            EXPECT_EQ(c.brush, RGB(255, 255, 255)) << "an unselected set";
        }
    }
}

TEST_F(BuildingsTest, SelectedSetHasGrayCellsAndEverythingElseUnchanged) {
    const Calls white = drawSet();
    scene.selectedSet = 1;
    EXPECT_EQ(drawSet(), white);
    ASSERT_EQ(callsOf("Rectangle").size(), 90u);
    for (const core::GdiCall& c : callsOf("Rectangle")) EXPECT_EQ(c.brush, RGB(128, 128, 128));
}

TEST_F(BuildingsTest, OmittingTheTallBuildingKeepsTheSideBuildingsInPlace) {
    scene.omitTallBuilding = 1;
    EXPECT_EQ(drawSet(), concat({expectedCalls(firstSideAt200), expectedCalls(secondSideAt200)}));
    scene.buildingSets[1].buildingCount = 1;
    EXPECT_TRUE(drawSet().empty()) << "a set of the tall building alone draws nothing";
}

TEST_F(BuildingsTest, RepetitionsShiftByTheWholeSetAndCountAnOmittedTallBuilding) {
    scene.setsPerClick = 3;
    Calls expected;
    for (int k = 0; k < 3; ++k)
        expected = concat({expected, expectedCalls(shifted(tallAt200, 300 * k)),
                           expectedCalls(shifted(firstSideAt200, 300 * k)),
                           expectedCalls(shifted(secondSideAt200, 300 * k))});
    EXPECT_EQ(drawSet(), expected);

    scene.omitTallBuilding = 1;
    scene.buildingSets[1].buildingCount = 2;
    expected.clear();
    for (int k = 0; k < 3; ++k)
        expected = concat({expected, expectedCalls(shifted(firstSideAt200, 200 * k))});
    EXPECT_EQ(drawSet(), expected) << "two buildings: 200 pixels per repetition";
}

TEST_F(BuildingsTest, ZoomScalesTheOutlineButNotTheFaceGridOrItsOffset) {
    scene.zoom = 2.0f;
    // Outline 90 high (55 x 2 above a base 200 below the click), face rows still 9 pixels and
    // still 10 + 10 pixels away; the side buildings start 2 x 110 - 20 to the right.
    const BuildingCalls tall = {200, 260, 300, 350, 210, 270, 5, 9, evenEdges(10)};
    const BuildingCalls side1 = {400, 314, 600, 350, 440, 354, 2, 9, evenEdges(20)};
    const BuildingCalls side2 = {660, 314, 860, 350, 700, 354, 2, 9, evenEdges(20)};
    EXPECT_EQ(drawSet(), concat({expectedCalls(tall), expectedCalls(side1), expectedCalls(side2)}));
}

TEST_F(BuildingsTest, FaceOffsetUsesThePerspectiveTruncatedBeforeTheDepth) {
    scene.perspective = 2.575f; // what the first resize of a 400-high client leaves
    // dy = depth x 2: 2 for the tall building, 8 (not trunc(10.3) = 10) for a side building.
    const BuildingCalls tall = {200, 205, 250, 250, 210, 207, 5, 9, evenEdges(5)};
    const BuildingCalls side1 = {290, 232, 390, 250, 330, 240, 2, 9, evenEdges(10)};
    const BuildingCalls side2 = {420, 232, 520, 250, 460, 240, 2, 9, evenEdges(10)};
    EXPECT_EQ(drawSet(), concat({expectedCalls(tall), expectedCalls(side1), expectedCalls(side2)}));
}

TEST_F(BuildingsTest, HalfPixelColumnsAlternateBetweenTruncatedEdges) {
    scene.zoom = 1.5f;
    scene.buildingSets[1].buildingCount = 1;
    // The tall building is 75 wide: columns of 7.5 pixels. Its base lies 150 below the click,
    // its top (100 - 45) x 1.5 = 82 below it.
    const BuildingCalls tall = {200, 232, 275, 300, 210, 242, 5, 9,
                                {0, 7, 15, 22, 30, 37, 45, 52, 60, 67, 75}};
    EXPECT_EQ(drawSet(), expectedCalls(tall));

    scene.buildingSets[1].buildingCount = 2;
    scene.omitTallBuilding = 1;
    const Calls side = drawSet();
    ASSERT_FALSE(side.empty());
    EXPECT_EQ(side.front(), "MoveTo 290 300") << "trunc(1 x 1.5) x 110 - 20, not 165 - 20";
}

TEST_F(BuildingsTest, TallGridsAndChangingStepsDrawTheCallsOfTheirTables) {
    // Grids of more rows than the usual ones, and column widths that change from set to set and
    // back: each grid still places every edge as its own table says.
    scene.buildingSets[1].buildingCount = 1;
    for (const int rows : {5, 64, 65, 200, 5}) {
        const int top = 250 - 9 * rows;
        EXPECT_EQ(drawSet(int16_t(rows)), expectedCalls({200, top, 250, 250, 210, top + 10, rows, 9, evenEdges(5)}))
            << rows << " rows";
    }
    // Six widths, then the first ones again: 50 x zoom wide, columns of a tenth of that.
    for (const int halves : {3, 2, 4, 5, 6, 7, 3, 2}) {
        scene.zoom = float(halves) / 2;
        const int width = 25 * halves, top = 150 + 55 * halves / 2;
        std::vector<int> edges;
        for (int i = 0; i <= 10; ++i) edges.push_back(i * width / 10);
        EXPECT_EQ(drawSet(), expectedCalls({200, top, 200 + width, 150 + 50 * halves, 210, top + 10, 5, 9, edges}))
            << "zoom " << scene.zoom;
    }
}

TEST_F(BuildingsTest, TallRowsCanRiseAboveTheClickPoint) {
    scene.buildingSets[1].floorHeight = 20;
    scene.buildingSets[1].buildingCount = 1;
    const Calls drawn = drawSet(9);
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn[1], "LineTo 200 70") << "top = 150 + 100 - 180";
    EXPECT_EQ(callsOf("Rectangle").back().args, (std::vector<int>{255, 240, 260, 260}))
        << "the last cell of the face, 9 rows of 20 below 80";
}

TEST_F(BuildingsTest, ImpossibleRecordsDrawNothingOutsideTheTables) {
    // Counts and indexes a settings file could bring: nothing is read past the three-entry
    // tables or the set table, and the drawing does not crash.
    scene.buildingSets[1].buildingCount = 7;
    EXPECT_EQ(drawSet(), concat({expectedCalls(tallAt200), expectedCalls(firstSideAt200),
                                 expectedCalls(secondSideAt200)}));
    scene.buildingSets[1].buildingCount = 3;
    scene.omitTallBuilding = -4;
    EXPECT_EQ(drawSet(), concat({expectedCalls(tallAt200), expectedCalls(firstSideAt200),
                                 expectedCalls(secondSideAt200)}));
    record();
    HDC dc = GetDC(window);
    drawBuildingSet(dc, 100, 5, 200, 150);
    drawBuildingSet(dc, -1, 5, 200, 150);
    ReleaseDC(window, dc);
    EXPECT_TRUE(calls.empty());
}

class PlaceTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        open();
    }
};

TEST_F(PlaceTest, AClickAppendsASetDrawsItOnTheWindowAndRepaintsWithoutErase) {
    scene.randomTallFloors = 0;
    scene.perspective = 10.0f;
    scene.buildingSets[0] = BuildingSet{1, 20, 8, 7, 7}; // left over from an earlier set
    record();
    placeBuildingSet(window, 200, 150);

    EXPECT_EQ(scene.lastSetIndex, 0);
    const BuildingSet& set = scene.buildingSets[0];
    EXPECT_EQ((std::vector<int>{set.buildingCount, set.floorHeight, set.tallFloors, set.x, set.y}),
              (std::vector<int>{3, 9, 5, 200, 150}));
    EXPECT_EQ(scene.lastClickX, 200);
    EXPECT_EQ(scene.lastClickY, 150);

    // First the set alone on a window DC, gray (set 0 is selected), then one paint without
    // erase that draws everything again.
    const Calls setCalls = concat({expectedCalls(tallAt200), expectedCalls(firstSideAt200),
                                   expectedCalls(secondSideAt200)});
    ASSERT_GT(calls.size(), setCalls.size());
    const std::vector<core::GdiCall> onWindow(calls.begin(), calls.begin() + long(setCalls.size()));
    EXPECT_EQ(describeAll(onWindow), setCalls);
    for (const core::GdiCall& c : onWindow) {
        EXPECT_FALSE(c.paintDc);
        if (c.fn == "Rectangle") {
            EXPECT_EQ(c.brush, RGB(128, 128, 128));
        }
    }
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_FALSE(paints[0].erase);
    EXPECT_TRUE(std::all_of(calls.begin() + long(setCalls.size()), calls.end(),
                            [](const core::GdiCall& c) { return c.paintDc; }));
    EXPECT_EQ(callsOf("FillRect").size(), 0u) << "sky and ground were not due";
    const Calls all = describeAll(calls);
    EXPECT_TRUE(std::equal(setCalls.begin(), setCalls.end(), all.end() - long(setCalls.size())))
        << "the paint draws the set last";
}

TEST_F(PlaceTest, TallRowsComeFromTheGeneratorOrAreFive) {
    std::vector<int> expected;
    seedRandom(4242);
    for (int i = 0; i < 40; ++i) expected.push_back(nextRandom() * 7 / 32768 + 3);
    seedRandom(4242);
    std::vector<int> drawn;
    for (int i = 0; i < 40; ++i) {
        placeBuildingSet(window, int16_t(i), 100);
        drawn.push_back(scene.buildingSets[i].tallFloors);
    }
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(*std::min_element(drawn.begin(), drawn.end()), 3);
    EXPECT_EQ(*std::max_element(drawn.begin(), drawn.end()), 9);

    scene.randomTallFloors = 0;
    placeBuildingSet(window, 10, 10);
    EXPECT_EQ(scene.buildingSets[40].tallFloors, 5);
}

// Without a tracer the drawing leaves out the buildings the clip cannot show; the picture and the
// current position it leaves must be those of drawing every call, as it does while traced. Random
// scenes on windows of several sizes, with sets near the window's edges and near where 16-bit
// coordinates wrap, odd parameters, whole paints and paints of a part, and drawings on a window
// DC outside any paint.
class CulledDrawingTest : public RenderTest {};

TEST_F(CulledDrawingTest, LeavingOutHiddenBuildingsChangesNoPixelAndNoPosition) {
    std::mt19937 random(21);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto coordinate = [&]() -> int16_t {
        switch (between(0, 3)) {
        case 0: return int16_t(between(INT16_MIN, INT16_MIN + 2000));
        case 1: return int16_t(between(INT16_MAX - 2000, INT16_MAX));
        default: return int16_t(between(-800, 1200));
        }
    };
    const struct {
        int width, height;
    } sizes[] = {{460, 230}, {1, 1}, {700, 120}, {120, 500}};
    const float zooms[] = {1.0f, 2.0f, 1.5f, 0.5f, 3.0f, -1.0f};
    const int16_t columnCounts[] = {10, 1, 37, 0, -3};
    open();
    for (int round = 0; round < 48; ++round) {
        const auto& size = sizes[round % 4];
        core::resizeClient(window, size.width, size.height);
        scene.zoom = zooms[between(0, 5)];
        scene.windowColumns = columnCounts[between(0, 4)];
        scene.perspective = float(between(-50, 300)) / 10;
        scene.sideGap = int16_t(between(-300, 300));
        scene.setsPerClick = int16_t(between(-1, 9));
        scene.omitTallBuilding = int16_t(between(0, 1));
        for (int j = 0; j < 3; ++j) {
            scene.sideFloors[j] = int16_t(between(-2, 30));
            scene.buildingWidths[j] = int16_t(between(-50, 400));
            scene.buildingDepths[j] = int16_t(between(-200, 600));
        }
        scene.lastSetIndex = 5;
        for (int i = 0; i <= scene.lastSetIndex; ++i)
            scene.buildingSets[i] = BuildingSet{int16_t(between(1, 3)), int16_t(between(-5, 99)),
                                                int16_t(between(0, 30)), coordinate(), coordinate()};
        scene.selectedSet = int16_t(between(0, 5));
        const Scene start = scene;
        const RECT part{int16_t(between(0, size.width)), int16_t(between(0, size.height)),
                        int16_t(between(0, size.width)), int16_t(between(0, size.height))};
        std::vector<uint32_t> pictures[2];
        DWORD positions[2] = {};
        for (const bool traced : {false, true}) {
            if (traced) core::setGdiTracer([](const core::GdiCall&) {});
            scene = start;
            core::expose(window, RECT{0, 0, int16_t(size.width), int16_t(size.height)});
            UpdateWindow(window);
            scene = start;
            core::expose(window, part);
            UpdateWindow(window);
            HDC dc = GetDC(window);
            const BuildingSet& set = scene.buildingSets[0];
            drawBuildingSet(dc, 0, set.tallFloors, set.x, set.y);
            positions[traced] = MoveTo(dc, 0, 0);
            ReleaseDC(window, dc);
            pictures[traced] = core::surface(window)->pixels;
            core::setGdiTracer({});
        }
        EXPECT_TRUE(pictures[0] == pictures[1]) << "round " << round;
        EXPECT_EQ(positions[0], positions[1]) << "round " << round;
    }
}

// A set whose drawing reaches the window by its outermost pixel on one side must still be drawn;
// a pixel further out, nothing shows. The set's pixel box is read off its traced calls at the
// origin, then the set is moved so that the box reaches each edge by one pixel, or falls short.
TEST_F(CulledDrawingTest, ASetReachingTheWindowByOnePixelIsDrawn) {
    open(300, 200);
    scene.setsPerClick = 3;
    scene.lastSetIndex = 0;
    scene.buildingSets[0] = BuildingSet{3, 9, 5, 0, 0};
    const auto draw = [&](int16_t x, int16_t y) {
        HDC dc = GetDC(window);
        const RECT all{0, 0, 300, 200};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        drawBuildingSet(dc, 0, 5, x, y);
        ReleaseDC(window, dc);
        return core::surface(window)->pixels;
    };
    record();
    draw(0, 0);
    core::setGdiTracer({});
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN; // pixels, inclusive
    const auto take = [&](int x, int y) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    };
    for (const core::GdiCall& c : calls) {
        if (c.fn == "Rectangle") {
            take(std::min(c.args[0], c.args[2]), std::min(c.args[1], c.args[3]));
            take(std::max(c.args[0], c.args[2]) - 1, std::max(c.args[1], c.args[3]) - 1);
        } else if (c.fn == "MoveTo" || c.fn == "LineTo") {
            take(c.args[0], c.args[1]);
        }
    }
    const struct {
        const char* side;
        int x, y; // where the set goes for its box to reach the window by one pixel
        int outX, outY; // and the step that takes it a pixel further out
    } sides[] = {
        {"left", -right, 100 - (top + bottom) / 2, -1, 0},
        {"right", 299 - left, 100 - (top + bottom) / 2, 1, 0},
        {"top", 150 - (left + right) / 2, -bottom, 0, -1},
        {"bottom", 150 - (left + right) / 2, 199 - top, 0, 1},
    };
    const std::vector<uint32_t> white(300 * 200, 0xffffffffu);
    for (const auto& side : sides)
        for (const int away : {0, 1}) {
            const int16_t x = int16_t(side.x + away * side.outX), y = int16_t(side.y + away * side.outY);
            const std::vector<uint32_t> culled = draw(x, y);
            core::setGdiTracer([](const core::GdiCall&) {});
            const std::vector<uint32_t> traced = draw(x, y);
            core::setGdiTracer({});
            EXPECT_TRUE(culled == traced) << side.side << (away ? ", a pixel out" : ", reaching");
            EXPECT_EQ(traced == white, away == 1) << side.side << (away ? ", a pixel out" : ", reaching");
        }
}

TEST_F(PlaceTest, AFullTableRefusesTheClickWithAMessageAndChangesNothing) {
    scene.lastSetIndex = 98;
    placeBuildingSet(window, 297, 100);
    ASSERT_EQ(scene.lastSetIndex, 99);
    EXPECT_TRUE(boxes.empty());
    const Scene before = scene;
    record();
    placeBuildingSet(window, 300, 120);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Building sets: The table of building sets is full: it holds 100 sets.\n"
                        "Delete a set first, then place the new one.");
    EXPECT_EQ(scene.lastSetIndex, 99);
    EXPECT_EQ(scene.lastClickX, before.lastClickX);
    EXPECT_EQ(scene.lastClickY, before.lastClickY);
    EXPECT_EQ(scene.buildingSets[99].x, before.buildingSets[99].x);
    EXPECT_TRUE(calls.empty()) << "nothing drawn";
    EXPECT_TRUE(paints.empty()) << "nothing repainted";

    deleteLastSet(window);
    placeBuildingSet(window, 300, 120);
    EXPECT_EQ(scene.lastSetIndex, 99);
    EXPECT_EQ(scene.buildingSets[99].x, 300) << "a freed entry takes the next set";
    EXPECT_EQ(boxes.size(), 1u);
}

} // namespace
