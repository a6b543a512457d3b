// layout_test.cpp: perspective and groundScale after resizes and horizon moves, the sets'
// rescaled positions, the repaints of setHorizon and clearWindow, and the client sizes where a
// quotient of the layout has no value.
#include <algorithm>

#include "render/layout.h"
#include "render_fixture.h"

namespace {

using rendertest::RenderTest;

class LayoutTest : public RenderTest {
protected:
    void placeAt(std::initializer_list<int16_t> ys) {
        scene.lastSetIndex = -1;
        for (int16_t y : ys) scene.buildingSets[++scene.lastSetIndex] = BuildingSet{3, 9, 5, 0, y};
    }
    std::vector<int> setYs() const {
        std::vector<int> ys;
        for (int i = 0; i <= scene.lastSetIndex; ++i) ys.push_back(scene.buildingSets[i].y);
        return ys;
    }
};

TEST_F(LayoutTest, FirstResizeSubtractsTheStartingHorizonFromThePerspective) {
    struct Case {
        int height;
        float perspective;
    };
    const Case cases[] = {
        {230, 2.0f},                     // the default window: clamped at 2
        {371, 2.0f},                     // the tallest client still clamped
        {372, 10.0f - 55.0f * 54 / 372}, // 2.016
        {400, 2.575f},
        {600, 5.05f},
    };
    for (const Case& c : cases) {
        core::resetState();
        scene = Scene{};
        open(460, c.height);
        EXPECT_NEAR(scene.perspective, c.perspective, 1e-5) << "client height " << c.height;
        EXPECT_EQ(scene.groundScale, 1.0f) << "client height " << c.height;
        EXPECT_EQ(scene.clientRect.bottom, c.height);
    }
}

TEST_F(LayoutTest, RaisingTheHorizonScalesTheGroundAndMovesTheSetsUp) {
    open();
    placeAt({100, 40, -20});
    setHorizon(window, 50);
    EXPECT_EQ(scene.previousHorizonY, 55);
    EXPECT_EQ(scene.horizonY, 50);
    EXPECT_FLOAT_EQ(scene.groundScale, 180.0f / 175.0f);
    EXPECT_NEAR(scene.perspective, 2.0 + 5 * 54 / 230.0, 1e-5);
    EXPECT_EQ(setYs(), (std::vector<int>{99, 37, -24}));

    // A resize repeats the last move's perspective step, up to 40; the sets stay.
    core::resizeClient(window, 500, 230);
    EXPECT_NEAR(scene.perspective, 2.0 + 2 * 5 * 54 / 230.0, 1e-5);
    EXPECT_EQ(setYs(), (std::vector<int>{99, 37, -24}));
    scene.perspective = 39.5f;
    core::resizeClient(window, 460, 230);
    EXPECT_EQ(scene.perspective, 40.0f);
}

TEST_F(LayoutTest, LoweringTheHorizonMovesTheSetsDownByTheRatio) {
    open();
    scene.perspective = 10.0f;
    scene.zoom = 1.0f;
    placeAt({100, 300});
    setHorizon(window, 60);
    EXPECT_FLOAT_EQ(scene.groundScale, 170.0f / 175.0f);
    EXPECT_NEAR(scene.perspective, 10.0 - 5 * 54 / 230.0, 1e-5);
    EXPECT_EQ(setYs(), (std::vector<int>{100, 295})) << "100.86 and 295.14 truncated";

    scene.zoom = 2.0f; // lift 200: the base line is 200 below y
    placeAt({100});
    setHorizon(window, 55);
    EXPECT_EQ(setYs(), (std::vector<int>{102})) << "55 + 240 x 175 / 170 - 200 = 102.06";
}

TEST_F(LayoutTest, ShallowClientOrNoSetsMoveOnlyWhatTheyShould) {
    open(460, 50);
    const float scale = scene.groundScale;
    placeAt({100});
    scene.perspective = 2.0f;
    setHorizon(window, 40);
    EXPECT_NEAR(scene.perspective, 2.0 + 15 * 54 / 50.0, 1e-4) << "the perspective step is made";
    EXPECT_EQ(scene.groundScale, scale);
    EXPECT_EQ(setYs(), (std::vector<int>{100}));

    core::resetState();
    scene = Scene{};
    open();
    placeAt({100});
    scene.lastSetIndex = -1; // a record left over, no longer in use
    setHorizon(window, 80);
    EXPECT_FLOAT_EQ(scene.groundScale, 150.0f / 175.0f);
    EXPECT_EQ(scene.buildingSets[0].y, 100);
}

TEST_F(LayoutTest, QuotientsWithoutAValueLeaveTheLayoutSound) {
    open();
    placeAt({100});
    scene.perspective = 12.5f;

    // A client area of height 0: no perspective step, the ground and the sets as they were.
    core::resizeClient(window, 460, 0);
    EXPECT_EQ(scene.clientRect.bottom, 0);
    EXPECT_EQ(scene.perspective, 12.5f);
    setHorizon(window, 70);
    EXPECT_EQ(scene.perspective, 12.5f);
    EXPECT_EQ(scene.groundScale, 1.0f);
    EXPECT_EQ(setYs(), (std::vector<int>{100}));

    // The old horizon on the bottom edge: no ratio, the sets stay; the rest goes on.
    core::resizeClient(window, 460, 230);
    setHorizon(window, 230);
    const std::vector<int> before = setYs();
    setHorizon(window, 100);
    EXPECT_EQ(scene.previousHorizonY, 230);
    EXPECT_EQ(setYs(), before);
    EXPECT_FLOAT_EQ(scene.groundScale, 130.0f / 175.0f);
    EXPECT_GE(scene.perspective, 2.0f);
    EXPECT_LE(scene.perspective, 40.0f);
}

TEST_F(LayoutTest, ExtremeMovesKeepPerspectiveInRangeAndPositionsSixteenBit) {
    struct Case {
        const char* edge;
        int height;
        int16_t horizon;
        int16_t setY;
        float perspective;
        int expectedY;
    };
    const Case cases[] = {
        {"horizon far above: the set is pushed far down and saturates", 230, -30000, 30000, 40.0f,
         32767},
        {"horizon far below: the ratio turns negative, the set saturates above", 230, 30000, 30000,
         2.0f, -32768},
        {"one pixel high client: a huge step, clamped; no ground to scale", 1, 54, 100, 40.0f, 100},
    };
    for (const Case& c : cases) {
        core::resetState();
        scene = Scene{};
        open(460, c.height);
        placeAt({c.setY});
        setHorizon(window, c.horizon);
        EXPECT_EQ(scene.perspective, c.perspective) << c.edge;
        EXPECT_EQ(setYs(), (std::vector<int>{c.expectedY})) << c.edge;
    }
}

TEST_F(LayoutTest, SetHorizonAndClearWindowRepaintFromWhiteAtOnce) {
    open();
    record();
    scene.backgroundDirty = 1;
    setHorizon(window, 70);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_TRUE(paints[0].erase);
    EXPECT_TRUE(filledSkyAndGround());
    const std::vector<std::string> drawn = rendertest::describeAll(calls);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "FillRect 0 70 460 230"), drawn.end());

    // clearWindow changes nothing itself: without backgroundDirty the sky and ground stay white.
    record();
    clearWindow(window);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_TRUE(paints[0].erase);
    EXPECT_FALSE(filledSkyAndGround());
    EXPECT_EQ(callsOf("FillRect").size(), 1u) << "the erase alone";
    EXPECT_EQ(scene.horizonY, 70);
    EXPECT_EQ(scene.previousHorizonY, 55);
    EXPECT_EQ(pixel(5, 5), 0xffffffffu);
}

} // namespace
