// ellipse_test.cpp: Ellipse: the rows written out in the design notes, the shape's
// invariants over many box sizes (inside the box, symmetric both ways, one run per row,
// the null pen covering the same shape), small boxes drawn as rectangles, and boxes far
// larger than any the program passes.

#include "pictures.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {

using namespace rastertest;

struct RowSpan {
    int firstRow, lastRow, left, right;
};

// Checks the ellipse's extent on each row against spans given for its upper half, mirrored
// below; rows outside the ellipse must be empty.
void expectRows(int l, int t, int r, int b, const std::vector<RowSpan>& upperHalf) {
    raster::Surface s;
    s.resize(100, 110);
    raster::ellipse(s, wholeOf(s), l, t, r, b, pen, brush);
    std::vector<std::pair<int, int>> expected(std::size_t(s.height), {-1, -1});
    for (const RowSpan& span : upperHalf)
        for (int y = span.firstRow; y <= span.lastRow; ++y)
            expected[std::size_t(y)] = expected[std::size_t(t + b - 1 - y)] = {span.left, span.right};
    for (int y = 0; y < s.height; ++y) {
        const auto runs = runsOnRow(s, y);
        if (expected[std::size_t(y)].first < 0) {
            EXPECT_TRUE(runs.empty()) << "row " << y;
            continue;
        }
        ASSERT_EQ(runs.size(), 1u) << "row " << y;
        EXPECT_EQ(runs[0], expected[std::size_t(y)]) << "row " << y;
    }
}

TEST(Ellipse, ReferenceRowsOfACircle) {
    expectRows(10, 10, 30, 30, {{10, 10, 17, 22}, {11, 11, 15, 24}, {12, 12, 14, 25}, {13, 13, 13, 26},
                                {14, 14, 12, 27}, {15, 16, 11, 28}, {17, 22, 10, 29}});
}

TEST(Ellipse, ReferenceRowsOfAFlatEllipse) {
    expectRows(30, 78, 80, 98, {{78, 78, 47, 62}, {79, 79, 42, 67}, {80, 80, 38, 71}, {81, 81, 36, 73},
                                {82, 82, 34, 75}, {83, 83, 33, 76}, {84, 84, 32, 77}, {85, 85, 31, 78},
                                {86, 89, 30, 79}});
}

TEST(Ellipse, OutlineOnTopOfTheBrush) {
    // The circle's row 11: pen at both ends of the row, the brush between.
    raster::Surface s;
    s.resize(40, 40);
    raster::ellipse(s, wholeOf(s), 10, 10, 30, 30, pen, brush);
    EXPECT_EQ(picture(s)[11].substr(14, 12), ".##oooooo##.");
    EXPECT_EQ(picture(s)[20].substr(9, 22), ".#oooooooooooooooooo#.");
}

// Shape invariants for every box from 3 x 3 to 48 x 48 at a few places.
TEST(Ellipse, ShapeInvariants) {
    for (int w = 3; w <= 48; ++w)
        for (int h = 3; h <= 48; ++h) {
            const int l = 2 + (w * 7 + h) % 5, t = 1 + (w + h * 3) % 4, r = l + w, b = t + h;
            raster::Surface withPen, withoutPen;
            withPen.resize(60, 60);
            withoutPen.resize(60, 60);
            raster::ellipse(withPen, wholeOf(withPen), l, t, r, b, pen, brush);
            raster::ellipse(withoutPen, wholeOf(withoutPen), l, t, r, b, nullPen, brush);
            const std::string box = std::to_string(w) + " x " + std::to_string(h);
            for (int y = 0; y < 60; ++y) {
                const auto runs = runsOnRow(withPen, y);
                if (y < t || y >= b) {
                    ASSERT_TRUE(runs.empty()) << box << ": row " << y << " outside the box";
                }
                if (runs.empty()) continue;
                ASSERT_EQ(runs.size(), 1u) << box << ": row " << y << " not one run";
                ASSERT_GE(runs[0].first, l) << box;
                ASSERT_LT(runs[0].second, r) << box;
                ASSERT_EQ(runs[0].first - l, r - 1 - runs[0].second) << box << ": row " << y << " not symmetric";
                ASSERT_EQ(runs, runsOnRow(withPen, t + b - 1 - y)) << box << ": rows " << y << " and mirror";
                ASSERT_EQ(withPen.at(runs[0].first, y), ink) << box << ": row " << y << " has no pen at its end";
                ASSERT_EQ(runsOnRow(withoutPen, y), runs) << box << ": null pen changes row " << y;
            }
            // The middle row spans the box.
            const auto middle = runsOnRow(withPen, t + h / 2);
            ASSERT_EQ(middle, (std::vector<std::pair<int, int>>{{l, r - 1}})) << box;
        }
}

TEST(Ellipse, BoxesTwoPixelsOrLessAcrossAreRectangles) {
    const int boxes[][4] = {{2, 2, 4, 12}, {2, 2, 3, 12}, {2, 2, 12, 4}, {2, 2, 12, 3}, {2, 2, 2, 12}, {4, 3, 2, 12}};
    for (const auto& box : boxes)
        for (const bool noPen : {false, true}) {
            raster::Surface a, b;
            a.resize(16, 16);
            b.resize(16, 16);
            const raster::Pen& p = noPen ? nullPen : pen;
            raster::ellipse(a, wholeOf(a), box[0], box[1], box[2], box[3], p, brush);
            raster::rectangle(b, wholeOf(b), box[0], box[1], box[2], box[3], p, brush);
            EXPECT_EQ(picture(a), picture(b)) << box[0] << "," << box[1] << "," << box[2] << "," << box[3];
        }
}

TEST(Ellipse, CornersTheOtherWayRound) {
    raster::Surface a, b;
    a.resize(40, 30);
    b.resize(40, 30);
    raster::ellipse(a, wholeOf(a), 3, 2, 35, 27, pen, brush);
    raster::ellipse(b, wholeOf(b), 35, 27, 3, 2, pen, brush);
    EXPECT_EQ(picture(a), picture(b));
}

TEST(Ellipse, HugeBoxes) {
    // The inside of a circle far larger than the surface is all brush, whether the box is
    // the largest a 16-bit program can pass or spans all of int.
    const int boxes[][4] = {{-32768, -32768, 32767, 32767}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}};
    for (const auto& box : boxes) {
        raster::Surface s;
        s.resize(16, 16);
        raster::ellipse(s, wholeOf(s), box[0], box[1], box[2], box[3], pen, brush);
        EXPECT_EQ(picture(s), std::vector<std::string>(16, std::string(16, 'o'))) << box[0];
    }
    // A flat one, as wide as int, over rows 2..9: nothing outside those rows, all of the
    // rows between the ends written.
    raster::Surface s;
    s.resize(16, 16, poison);
    raster::ellipse(s, wholeOf(s), INT_MIN, 2, INT_MAX, 10, pen, brush);
    for (int y = 0; y < 16; ++y) {
        const auto runs = runsOnRow(s, y, poison);
        if (y < 2 || y > 9) {
            EXPECT_TRUE(runs.empty()) << "row " << y;
        } else if (y >= 3 && y <= 8) {
            EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{0, 15}})) << "row " << y;
        }
    }
}

} // namespace
