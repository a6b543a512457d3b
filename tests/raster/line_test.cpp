// line_test.cpp: the line rule: one pixel per step of the longer axis, the end point left
// out, the other coordinate rounded to nearest with exact halves going to the smaller value,
// so that a reversed line covers the same inner pixels; exact for any int coordinates.

#include "pictures.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>

namespace {

using namespace rastertest;
using Pixels = std::set<std::pair<int, int>>;

Pixels drawn(const raster::Surface& s) {
    Pixels p;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.at(x, y) != paper) p.insert({x, y});
    return p;
}

Pixels lineOn(int w, int h, int x0, int y0, int x1, int y1) {
    raster::Surface s;
    s.resize(w, h);
    raster::line(s, wholeOf(s), x0, y0, x1, y1, pen);
    return drawn(s);
}

struct LineCase {
    const char* edge;
    int x0, y0, x1, y1;
    Pixels expected;
};

TEST(Line, Table) {
    const LineCase cases[] = {
        {"shallow, halves rounded down", 0, 0, 10, 3,
         {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 3}}},
        {"the same line reversed", 10, 3, 0, 0,
         {{10, 3}, {9, 3}, {8, 2}, {7, 2}, {6, 2}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 0}}},
        {"steep, halves rounded to the smaller x", 0, 0, 3, 10,
         {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 6}, {2, 7}, {2, 8}, {3, 9}}},
        {"steep, going up and left", 3, 10, 0, 0,
         {{3, 10}, {3, 9}, {2, 8}, {2, 7}, {2, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2}, {0, 1}}},
        {"zero length draws nothing", 4, 4, 4, 4, {}},
        {"one step draws the start only", 4, 4, 5, 5, {{4, 4}}},
        {"horizontal leftwards", 6, 2, 2, 2, {{6, 2}, {5, 2}, {4, 2}, {3, 2}}},
        {"vertical upwards", 1, 5, 1, 2, {{1, 5}, {1, 4}, {1, 3}}},
        {"diagonal", 0, 6, 4, 2, {{0, 6}, {1, 5}, {2, 4}, {3, 3}}},
    };
    for (const LineCase& c : cases) EXPECT_EQ(lineOn(12, 12, c.x0, c.y0, c.x1, c.y1), c.expected) << c.edge;
}

// Level and upright lines are stored as a span or a column: both ways round, cut by the
// surface's edges along the line, and missing it across.
TEST(Line, LevelAndUprightLinesCutByTheEdges) {
    auto row = [](int y, int from, int to) {
        Pixels p;
        for (int x = from; x < to; ++x) p.insert({x, y});
        return p;
    };
    auto column = [](int x, int from, int to) {
        Pixels p;
        for (int y = from; y < to; ++y) p.insert({x, y});
        return p;
    };
    EXPECT_EQ(lineOn(12, 12, -3, 4, 20, 4), row(4, 0, 12));
    EXPECT_EQ(lineOn(12, 12, 20, 4, -3, 4), row(4, 0, 12));
    EXPECT_EQ(lineOn(12, 12, 9, 0, 3, 0), row(0, 4, 10));
    EXPECT_EQ(lineOn(12, 12, 3, 11, 9, 11), row(11, 3, 9));
    EXPECT_EQ(lineOn(12, 12, 7, -5, 7, 30), column(7, 0, 12));
    EXPECT_EQ(lineOn(12, 12, 7, 30, 7, -5), column(7, 0, 12));
    EXPECT_EQ(lineOn(12, 12, 0, 2, 0, 6), column(0, 2, 6));
    EXPECT_EQ(lineOn(12, 12, 11, 6, 11, 2), column(11, 3, 7));
    // A span of 2048 pixels or more takes the string store.
    EXPECT_EQ(lineOn(3000, 2, 2999, 1, 0, 1), row(1, 1, 3000));
    EXPECT_TRUE(lineOn(12, 12, 0, -1, 12, -1).empty());
    EXPECT_TRUE(lineOn(12, 12, 0, 12, 12, 12).empty());
    EXPECT_TRUE(lineOn(12, 12, -1, 0, -1, 12).empty());
    EXPECT_TRUE(lineOn(12, 12, 12, 0, 12, 12).empty());
}

TEST(Line, ReversedCoversTheSameInnerPixels) {
    const unsigned seed = 20240517;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coord(-8, 40);
    for (int i = 0; i < 2000; ++i) {
        const int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
        Pixels forward = lineOn(32, 32, x0, y0, x1, y1), backward = lineOn(32, 32, x1, y1, x0, y0);
        forward.erase({x0, y0});
        backward.erase({x1, y1});
        ASSERT_EQ(forward, backward) << "seed " << seed << ": (" << x0 << "," << y0 << ") to (" << x1 << "," << y1
                                     << ")";
    }
}

TEST(Line, ExtremeCoordinatesStayExact) {
    // From one end of int to the other: the parts that cross a small surface.
    Pixels row;
    for (int x = 0; x < 6; ++x) row.insert({x, 2});
    EXPECT_EQ(lineOn(6, 6, INT_MIN, 2, INT_MAX, 2), row);
    Pixels diagonal;
    for (int k = 0; k < 6; ++k) diagonal.insert({k, k});
    EXPECT_EQ(lineOn(6, 6, INT_MIN, INT_MIN, INT_MAX, INT_MAX), diagonal);
    EXPECT_EQ(lineOn(6, 6, INT_MAX, INT_MAX, INT_MIN, INT_MIN), diagonal);
    // x runs from 0 to 1 over nearly the whole int range of y and is exactly one half on
    // row 1, which goes to the smaller x both ways round.
    const Pixels steep{{0, 0}, {0, 1}, {1, 2}, {1, 3}};
    EXPECT_EQ(lineOn(4, 4, 0, INT_MIN + 3, 1, INT_MAX), steep);
    EXPECT_EQ(lineOn(4, 4, 1, INT_MAX, 0, INT_MIN + 3), steep);
}

TEST(Line, NullPenDrawsNothing) {
    raster::Surface s;
    s.resize(8, 8);
    raster::line(s, wholeOf(s), 0, 0, 7, 5, nullPen);
    EXPECT_TRUE(drawn(s).empty());
}

} // namespace
