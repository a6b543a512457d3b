// rect_test.cpp: FillRect and Rectangle, each a table of small boxes with the picture they
// must give: the outline on the box's edges, the brush inside, the null pen's smaller fill,
// degenerate and reversed boxes.

#include "pictures.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace rastertest;

// Runs two tables of boxes through raster::fillRect and raster::rectangle, turns each surface into
// rows of characters with picture() and compares them with the rows stored beside the box. Each
// case starts on a fresh white surface, so the order of the cases does not matter. The clip is the
// whole surface, so boxes reaching past its borders test the clipping. The edge text only labels a
// failed comparison.
struct FillCase {
    const char* edge;
    int left, top, right, bottom;
    std::vector<std::string> expected;
};

TEST(FillRect, Table) {
    // The rows are 6 by 4 to match the surface below. right and bottom are exclusive: 1, 1, 4, 3
    // paints columns 1 to 3 of rows 1 and 2. The width from INT_MIN to INT_MAX does not fit in an
    // int, so that case catches a plain right - left.
    const FillCase cases[] = {
        {"1 x 1", 2, 1, 3, 2, {"......", "..o...", "......", "......"}},
        {"right column and bottom row excluded", 1, 1, 4, 3, {"......", ".ooo..", ".ooo..", "......"}},
        {"zero width", 2, 0, 2, 4, {"......", "......", "......", "......"}},
        {"zero height", 0, 2, 6, 2, {"......", "......", "......", "......"}},
        {"reversed: nothing", 4, 3, 1, 1, {"......", "......", "......", "......"}},
        {"crosses every edge", -5, -5, 50, 50, {"oooooo", "oooooo", "oooooo", "oooooo"}},
        {"wholly left of the surface", -9, 0, 0, 4, {"......", "......", "......", "......"}},
        {"extreme coordinates", INT_MIN, 3, INT_MAX, INT_MAX, {"......", "......", "......", "oooooo"}},
    };
    for (const FillCase& c : cases) {
        raster::Surface s;
        s.resize(6, 4);
        raster::fillRect(s, wholeOf(s), c.left, c.top, c.right, c.bottom, fill);
        EXPECT_EQ(picture(s), c.expected) << c.edge;
    }
}

struct RectCase {
    const char* edge;
    int left, top, right, bottom;
    bool nullPen, nullBrush;
    std::vector<std::string> expected;
};

TEST(Rectangle, Table) {
    // The outline lies on columns left and right - 1 and rows top and bottom - 1. Box 1, 1, 6, 5
    // has its pen on columns 1 and 5 and rows 1 and 4, which leaves columns 2 to 4 of rows 2 and 3
    // to the brush. An edge off the surface is not pulled in to the border: -3, -2, 4, 3 shows
    // only its right edge, column 3, and its bottom edge, row 2.
    const RectCase cases[] = {
        {"pen on the edges, brush inside", 1, 1, 6, 5, false, false,
         {"........", ".#####..", ".#ooo#..", ".#ooo#..", ".#####..", "........"}},
        {"corners the other way round", 6, 5, 1, 1, false, false,
         {"........", ".#####..", ".#ooo#..", ".#ooo#..", ".#####..", "........"}},
        {"null brush: outline only", 1, 1, 6, 5, false, true,
         {"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"}},
        {"null pen: brush on l..r-2 by t..b-2", 1, 1, 6, 5, true, false,
         {"........", ".oooo...", ".oooo...", ".oooo...", "........", "........"}},
        {"null pen and null brush", 1, 1, 6, 5, true, true,
         {"........", "........", "........", "........", "........", "........"}},
        {"width 1 is a pen column", 2, 1, 3, 5, false, false,
         {"........", "..#.....", "..#.....", "..#.....", "..#.....", "........"}},
        {"width 2 has no inside", 2, 1, 4, 5, false, false,
         {"........", "..##....", "..##....", "..##....", "..##....", "........"}},
        {"height 1 is a pen row", 1, 2, 6, 3, false, false,
         {"........", "........", ".#####..", "........", "........", "........"}},
        {"1 x 1 draws nothing", 3, 3, 4, 4, false, false,
         {"........", "........", "........", "........", "........", "........"}},
        {"zero width draws nothing", 3, 1, 3, 5, false, false,
         {"........", "........", "........", "........", "........", "........"}},
        {"null pen, width 1: nothing", 3, 1, 4, 5, true, false,
         {"........", "........", "........", "........", "........", "........"}},
        {"clipped on the left and top", -3, -2, 4, 3, false, false,
         {"ooo#....", "ooo#....", "####....", "........", "........", "........"}},
        {"clipped on the right and bottom", 5, 3, 12, 9, false, false,
         {"........", "........", "........", ".....###", ".....#oo", ".....#oo"}},
        {"extreme coordinates: only the inside shows", INT_MIN, INT_MIN, INT_MAX, INT_MAX, false, false,
         {"oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo"}},
        {"extreme left edge", INT_MIN, 1, 3, 4, false, false,
         {"........", "###.....", "oo#.....", "###.....", "........", "........"}},
    };
    for (const RectCase& c : cases) {
        raster::Surface s;
        s.resize(8, 6);
        // c.nullPen and c.nullBrush are the flags of the case; the plain names are the shared pen
        // and brush objects of pictures.h.
        raster::rectangle(s, wholeOf(s), c.left, c.top, c.right, c.bottom, c.nullPen ? nullPen : pen,
                          c.nullBrush ? nullBrush : brush);
        // The whole surface is compared, so a stray pixel outside the box fails the case too.
        EXPECT_EQ(picture(s), c.expected) << c.edge;
    }
}

} // namespace
