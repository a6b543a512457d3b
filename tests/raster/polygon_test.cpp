// polygon_test.cpp: Polygon: the tall quad of the design notes row by row, the ALTERNATE
// fill's edge rule (shapes sharing an edge neither overlap nor leave a gap), degenerate
// point counts, and coordinates at the ends of int.

#include "pictures.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace rastertest;
using raster::Point;

raster::Surface drawPolygon(int w, int h, const std::vector<Point>& pts, const raster::Pen& p, const raster::Brush& b) {
    raster::Surface s;
    s.resize(w, h);
    raster::polygon(s, wholeOf(s), pts.data(), int(pts.size()), p, b);
    return s;
}

const std::vector<Point> quad{{82, 55}, {87, 55}, {94, 230}, {74, 230}};

TEST(Polygon, TallQuadFill) {
    const raster::Surface s = drawPolygon(128, 240, quad, nullPen, brush);
    using Runs = std::vector<std::pair<int, int>>;
    EXPECT_EQ(runsOnRow(s, 54), Runs{});
    EXPECT_EQ(runsOnRow(s, 55), (Runs{{82, 86}}));
    EXPECT_EQ(runsOnRow(s, 56), (Runs{{82, 87}}));
    EXPECT_EQ(runsOnRow(s, 76)[0].first, 82);
    EXPECT_EQ(runsOnRow(s, 77)[0].first, 81);
    EXPECT_FALSE(runsOnRow(s, 229).empty());
    EXPECT_EQ(runsOnRow(s, 230), Runs{});
}

TEST(Polygon, TallQuadOutline) {
    const raster::Surface s = drawPolygon(128, 240, quad, pen, nullBrush);
    auto leftEnd = [&](int y) { return runsOnRow(s, y).front().first; };
    auto rightEnd = [&](int y) { return runsOnRow(s, y).back().second; };
    EXPECT_EQ(leftEnd(65), 82);
    EXPECT_EQ(leftEnd(66), 81);
    EXPECT_EQ(rightEnd(67), 87);
    EXPECT_EQ(rightEnd(68), 88);
    EXPECT_EQ(runsOnRow(s, 230), (std::vector<std::pair<int, int>>{{74, 94}}));
    // With a brush, row 230 is still outline only.
    const raster::Surface filled = drawPolygon(128, 240, quad, pen, brush);
    for (int x = 74; x <= 94; ++x) EXPECT_EQ(filled.at(x, 230), ink) << x;
}

TEST(Polygon, SharedEdgesNeitherOverlapNorLeaveGaps) {
    // A square cut along a diagonal, and a square cut down the middle: each pixel of the
    // square is filled by exactly one of the two halves.
    const std::vector<std::vector<Point>> halves[] = {
        {{{2, 2}, {12, 2}, {12, 10}}, {{2, 2}, {12, 10}, {2, 10}}},
        {{{2, 2}, {7, 2}, {7, 10}, {2, 10}}, {{7, 2}, {12, 2}, {12, 10}, {7, 10}}},
        {{{2, 2}, {12, 2}, {9, 6}, {12, 10}, {2, 10}}, {{12, 2}, {12, 10}, {9, 6}}},
    };
    for (const auto& pair : halves) {
        const raster::Surface a = drawPolygon(16, 14, pair[0], nullPen, brush);
        const raster::Surface b = drawPolygon(16, 14, pair[1], nullPen, brush);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 16; ++x) {
                const int covered = (a.at(x, y) == fill) + (b.at(x, y) == fill);
                const bool inSquare = x >= 2 && x < 12 && y >= 2 && y < 10;
                EXPECT_EQ(covered, inSquare ? 1 : 0) << "(" << x << "," << y << ") of " << pair[0].size()
                                                     << "-gon and " << pair[1].size() << "-gon";
            }
    }
}

TEST(Polygon, AlternateLeavesTheMiddleOfAStarEmpty) {
    const raster::Surface s = drawPolygon(48, 48, {{24, 2}, {37, 44}, {3, 17}, {45, 17}, {11, 44}}, nullPen, brush);
    EXPECT_EQ(s.at(24, 26), paper);
    EXPECT_EQ(s.at(24, 8), fill);
}

struct CountCase {
    const char* edge;
    std::vector<Point> points;
    int count;
    std::vector<std::string> expected;
};

TEST(Polygon, PointCounts) {
    const CountCase cases[] = {
        {"no points", {}, 0, {"......", "......", "......", "......"}},
        {"a negative count", {{1, 1}, {4, 1}, {4, 3}}, -3, {"......", "......", "......", "......"}},
        {"one point: a line of no length", {{2, 2}}, 1, {"......", "......", "......", "......"}},
        {"two points: the line out and back", {{1, 1}, {4, 1}}, 2, {"......", ".####.", "......", "......"}},
        {"collinear points: outline, no fill", {{0, 0}, {2, 1}, {4, 2}}, 3, {"##....", "..##..", "....#.", "......"}},
        {"a triangle", {{1, 0}, {5, 0}, {1, 3}}, 3, {".#####", ".#o##.", ".##...", ".#...."}},
        {"only the first count points are used", {{1, 0}, {5, 0}, {1, 3}, {5, 3}}, 3,
         {".#####", ".#o##.", ".##...", ".#...."}},
    };
    for (const CountCase& c : cases) {
        raster::Surface s;
        s.resize(6, 4);
        raster::polygon(s, wholeOf(s), c.points.empty() ? nullptr : c.points.data(), c.count, pen, brush);
        EXPECT_EQ(picture(s), c.expected) << c.edge;
    }
}

TEST(Polygon, ExtremeCoordinates) {
    // A triangle spanning all of int holds the surface well inside it: all brush.
    const raster::Surface s = drawPolygon(16, 16, {{INT_MIN, INT_MIN}, {INT_MAX, 0}, {INT_MIN, INT_MAX}}, pen, brush);
    EXPECT_EQ(picture(s), std::vector<std::string>(16, std::string(16, 'o')));
    // A triangle whose diagonal edge runs exactly along y = x from the top-left end of int:
    // rows 0..3 are filled up to x = y - 1 (the right edge is out), row 4 is its bottom.
    const raster::Surface edge = drawPolygon(8, 6, {{INT_MIN, INT_MIN}, {4, 4}, {INT_MIN, 4}}, nullPen, brush);
    EXPECT_EQ(picture(edge),
              (std::vector<std::string>{"........", "o.......", "oo......", "ooo.....", "........", "........"}));
}

} // namespace
