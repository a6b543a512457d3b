// landscape_test.cpp: the paint of the whole picture from its GDI log: every number of the
// default scene's first paint, the colours and order of drawing, and how the switches, the
// horizon, the lake size and street counts a file could hold change what is drawn.
#include <algorithm>
#include <functional>

#include "platform/raster/drawlist.h"
#include "render/landscape.h"
#include "render/layout.h"
#include "render_fixture.h"

namespace {

using rendertest::describe;
using rendertest::describeAll;
using rendertest::RenderTest;

constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);

class LandscapeTest : public RenderTest {
protected:
    // A paint of the whole client area from white, with sky and ground due.
    void paintNow(const std::function<void()>& setup) {
        scene.backgroundDirty = 1;
        setup();
        record();
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        core::setGdiTracer({});
    }
};

TEST_F(LandscapeTest, FirstPaintOfTheDefaultSceneHasEveryNumberInOrder) {
    record();
    open();
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_TRUE(paints[0].erase);
    EXPECT_EQ(scene.backgroundDirty, 0);
    EXPECT_EQ(scene.lakeTopY, 78);

    // The erase, sky and ground, sun, lake, 2 + 2 roadways, 11 dashes on each of the four
    // streets, the pad's four arrows and its letter.
    ASSERT_EQ(calls.size(), 58u);
    struct Expected {
        size_t index;
        const char* call;
        COLORREF brush;
    };
    const COLORREF yellow = RGB(255, 255, 0), blue = RGB(0, 0, 255), dkgray = RGB(64, 64, 64);
    const Expected table[] = {
        {0, "FillRect 0 0 460 230", white},                 // the erase, by the platform
        {1, "FillRect 0 55 460 230", RGB(0, 128, 0)},      // ground
        {2, "FillRect 0 0 460 55", RGB(0, 255, 255)},      // sky
        {3, "Ellipse 10 10 30 30", yellow},                // small sun
        {4, "Ellipse 30 78 80 98", blue},                  // lake one step wide and deep
        {5, "Polygon 82 55 87 55 94 230 74 230", black},   // vertical roadways
        {6, "Polygon 332 55 337 55 344 230 324 230", black},
        {7, "Polygon 0 108 460 108 460 118 0 118", black}, // horizontal roadways
        {8, "Polygon 0 158 460 158 460 168 0 168", black},
        {9, "Polygon 85 55 86 55 86 69 84 69", white},     // first street's first three dashes
        {10, "Polygon 85 72 86 72 86 86 84 86", white},
        {11, "Polygon 85 90 86 90 86 104 84 104", white},
        {19, "Polygon 85 229 88 229 89 243 83 243", white}, // the eleventh, at the bottom row
        {20, "Polygon 335 55 336 55 336 69 334 69", white}, // second vertical street
        {30, "Polygon 335 229 338 229 339 243 333 243", white},
        {31, "Polygon 0 112 36 112 36 114 0 114", white},   // upper horizontal street
        {32, "Polygon 46 112 82 112 82 114 46 114", white},
        {33, "Polygon 92 112 128 112 128 114 92 114", white},
        {41, "Polygon 459 112 496 112 496 114 459 114", white}, // the eleventh, right column
        {42, "Polygon 0 162 36 162 36 164 0 164", white},   // lower horizontal street
        {52, "Polygon 459 162 496 162 496 164 459 164", white},
        {53, "Polygon 380 160 360 180 380 200", dkgray},    // pad: left, right, up, down
        {54, "Polygon 420 160 440 180 420 200", dkgray},
        {55, "Polygon 380 155 400 135 420 155", dkgray},
        {56, "Polygon 380 205 400 225 420 205", dkgray},
        {57, "TextOut 394 173 L", dkgray},
    };
    for (const Expected& e : table) {
        EXPECT_EQ(describe(calls[e.index]), e.call) << "call " << e.index;
        EXPECT_EQ(calls[e.index].brush, e.brush) << e.call;
    }
    for (const core::GdiCall& c : calls) {
        EXPECT_TRUE(c.paintDc);
        EXPECT_EQ(c.pen, black) << describe(c);
        EXPECT_FALSE(c.nullPen) << describe(c);
        EXPECT_EQ(c.bk, white) << describe(c);
    }
    EXPECT_EQ(scene.padLeft, 360);
    EXPECT_EQ(scene.padTop, 160);
}

TEST_F(LandscapeTest, VerticalDashesWidenTowardTheViewerInThreeSteps) {
    record();
    open();
    // Offsets from x 85 of the top edge and the bottom edge of each dash of the first street.
    struct Shape {
        int topLeft, topRight, bottomRight, bottomLeft;
    };
    const Shape narrow{0, 1, 1, -1}, middle{0, 2, 3, -1}, last{0, 3, 4, -2};
    const Shape shapes[11] = {narrow, narrow, narrow, narrow, narrow, middle,
                              middle, middle, middle, middle, last};
    for (int d = 0; d < 11; ++d) {
        const std::vector<int>& a = calls[size_t(9 + d)].args;
        ASSERT_EQ(a.size(), 8u);
        const Shape& s = shapes[d];
        EXPECT_EQ((std::vector<int>{a[0] - 85, a[2] - 85, a[4] - 85, a[6] - 85}),
                  (std::vector<int>{s.topLeft, s.topRight, s.bottomRight, s.bottomLeft}))
            << "dash " << d;
        EXPECT_EQ(a[1], a[3]);
        EXPECT_EQ(a[5], a[7]);
    }
}

TEST_F(LandscapeTest, SwitchesHorizonLakeAndStreetCountsChangeWhatIsDrawn) {
    open();
    struct Case {
        const char* edge;
        std::function<void()> setup;
        size_t callCount;
        std::vector<std::string> contains;
        int16_t dirtyAfter = 0;
    };
    const std::vector<Case> cases = {
        {"sun at horizon 20", [] { scene.horizonY = 20; }, 58, {"Ellipse 10 0 30 20"}},
        {"large sun at horizon 25, over the ground",
         [] {
             scene.horizonY = 25;
             scene.sunSize = 2;
         },
         58,
         {"Ellipse 10 5 50 45"}},
        {"one horizontal street", [] { scene.horizontalStreets = 1; }, 58 - 12,
         {"Polygon 0 108 460 108 460 118 0 118", "Polygon 459 112 496 112 496 114 459 114"}},
        {"three horizontal streets from a file: the two the table has",
         [] { scene.horizontalStreets = 3; }, 58, {"Polygon 0 158 460 158 460 168 0 168"}},
        {"no horizontal street", [] { scene.horizontalStreets = 0; }, 58 - 24, {}},
        {"a negative count of horizontal streets", [] { scene.horizontalStreets = -1; },
         58 - 24, {}},
        {"no vertical street", [] { scene.verticalStreets = 0; }, 58 - 24, {}},
        {"lake eight steps deep",
         [] { scene.lakeDepthSteps = 8; },
         58,
         {"Ellipse 30 64 80 224", "Polygon 0 234 460 234 460 244 0 244"}},
        {"lake eight steps wide",
         [] { scene.lakeWidthSteps = 8; },
         58,
         {"Ellipse 30 78 430 98", "Polygon 432 55 437 55 444 230 424 230"}},
        {"sky and ground not due", [] { scene.backgroundDirty = 0; }, 56, {}},
        {"sky and ground switched off", [] { scene.showBackground = 0; }, 56, {}, 1},
        {"sun switched off", [] { scene.showSun = 0; }, 57, {"Ellipse 30 78 80 98"}},
        {"lake and streets hidden: no pad, the sets still drawn",
         [] {
             scene.showLake = 0;
             scene.showStreets = 0;
             scene.lastSetIndex = 0;
             scene.buildingSets[0] = BuildingSet{1, 9, 5, 200, 50};
         },
         1 + 2 + 1 + 3 + 50 + 2 + 12, // erase, sky and ground, sun, one building
         {"FillRect 0 55 460 230", "Ellipse 10 10 30 30", "MoveTo 200 150"}},
        {"horizon on the bottom edge",
         [] { scene.horizonY = 230; },
         58,
         {"FillRect 0 230 460 230", "FillRect 0 0 460 230", "Polygon 85 230 86 230 86 230 84 230"}},
    };
    for (const Case& c : cases) {
        scene = Scene{};
        paintNow(c.setup);
        const std::vector<std::string> drawn = describeAll(calls);
        EXPECT_EQ(drawn.size(), c.callCount) << c.edge;
        for (const std::string& s : c.contains)
            EXPECT_NE(std::find(drawn.begin(), drawn.end(), s), drawn.end()) << c.edge << ": " << s;
        EXPECT_EQ(scene.backgroundDirty, c.dirtyAfter) << c.edge;
    }
}

TEST_F(LandscapeTest, HidingTheLakeLeavesTheStreetsWhereTheyWere) {
    open();
    paintNow([] {});
    std::vector<std::string> expected = describeAll(calls);
    expected.erase(std::find(expected.begin(), expected.end(), "Ellipse 30 78 80 98"));
    paintNow([] { scene.showLake = 0; });
    EXPECT_EQ(describeAll(calls), expected);
}

TEST_F(LandscapeTest, HorizonOnTheBottomEdgePutsEveryVerticalDashOnThatRow) {
    open();
    paintNow([] { scene.horizonY = 230; });
    int dashes = 0;
    for (const core::GdiCall& c : callsOf("Polygon")) {
        if (c.brush != white || (c.args[0] != 85 && c.args[0] != 335)) continue;
        ++dashes;
        for (size_t i = 1; i < 8; i += 2) EXPECT_EQ(c.args[i], 230) << describe(c);
    }
    EXPECT_EQ(dashes, 22);
}

TEST_F(LandscapeTest, EachPartPutsBackTheBrushItFound) {
    // A hovered arrow and a selected set select brushes of their own; what follows each of them
    // is drawn with the brush it found.
    open();
    scene.hoverPart = 2;
    scene.lastSetIndex = 0;
    scene.buildingSets[0] = BuildingSet{1, 9, 5, 100, 60};
    paintNow([] {});
    const std::vector<core::GdiCall> polys = callsOf("Polygon");
    ASSERT_GE(polys.size(), 4u);
    EXPECT_EQ(polys[polys.size() - 2].brush, black) << "the hovered up arrow";
    EXPECT_EQ(polys[polys.size() - 1].brush, RGB(64, 64, 64)) << "the down arrow after it";
    for (const core::GdiCall& c : callsOf("Rectangle")) EXPECT_EQ(c.brush, RGB(128, 128, 128));
    const std::vector<core::GdiCall> lines = callsOf("LineTo");
    ASSERT_FALSE(lines.empty());
    for (const core::GdiCall& c : lines) EXPECT_EQ(c.brush, white) << describe(c);
}

// The busiest picture (100 sets of nine repetitions at zoom 2 with nine tall rows of 20 pixels,
// on a 1920 x 1080 client) is long enough to be sorted and drawn on several render threads, the
// threads woken ahead while the program records it: after a repaint and after a step of the
// horizon, its pixels are the same on one render thread and on several.
TEST_F(LandscapeTest, TheBusiestPictureIsTheSameOnOneRenderThreadAndOnSeveral) {
    open(1920, 1080);
    for (int i = 0; i < MaxBuildingSets; ++i)
        scene.buildingSets[i] = BuildingSet{3, 20, 9, int16_t(i % 10 * 192), int16_t(100 + i / 10 * 95)};
    scene.lastSetIndex = MaxBuildingSets - 1;
    scene.setsPerClick = 9;
    scene.zoom = 2.0f;
    const Scene start = scene;
    auto pictures = [&](int threads) {
        raster::setRenderThreads(threads);
        scene = start;
        scene.backgroundDirty = 1;
        requestFullRedraw(window);
        std::vector<uint32_t> both = core::surface(window)->pixels;
        scene.backgroundDirty = 1;
        setHorizon(window, 305);
        const std::vector<uint32_t>& stepped = core::surface(window)->pixels;
        both.insert(both.end(), stepped.begin(), stepped.end());
        return both;
    };
    const std::vector<uint32_t> one = pictures(1), several = pictures(7);
    raster::setRenderThreads(0);
    ASSERT_EQ(one.size(), std::size_t(2 * 1920 * 1080));
    const auto [a, b] = std::mismatch(one.begin(), one.end(), several.begin());
    EXPECT_TRUE(a == one.end()) << "first difference at pixel " << (a - one.begin()) % (1920 * 1080) << " of picture "
                                << (a - one.begin()) / (1920 * 1080);
}

} // namespace
