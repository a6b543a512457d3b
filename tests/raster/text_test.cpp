// text_test.cpp: TextOut and the System font: the cell's metrics, the opaque box, ink on
// top, glyph placement by advances, and properties every glyph of the font must have
// (bold strokes, a gap column, ink only where the metrics allow, the box for other bytes).

#include "pictures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace rastertest;

int widthOf(const std::string& text) { return raster::textWidth(text.data(), int(text.size())); }

// The text drawn transparently onto paper at (x, y) of a w x h surface.
raster::Surface drawText(const std::string& text, int w, int h, int x, int y, bool opaque = false) {
    raster::Surface s;
    s.resize(w, h, opaque ? poison : paper);
    raster::textOut(s, wholeOf(s), x, y, text.data(), int(text.size()), ink, fill, opaque);
    return s;
}

TEST(Text, Metrics) {
    EXPECT_EQ(raster::fontHeight, 16);
    EXPECT_EQ(raster::fontAscent, 13);
    EXPECT_EQ(widthOf("L"), 8);
    EXPECT_EQ(widthOf("LSHB"), widthOf("L") + widthOf("S") + widthOf("H") + widthOf("B"));
    EXPECT_EQ(widthOf(""), 0);
    EXPECT_EQ(raster::textWidth("L", -1), 0);
    EXPECT_EQ(raster::textWidth(nullptr, 3), 0);
}

TEST(Text, TheLetterL) {
    // Bold: two-pixel stems; the baseline under row 12; the eighth column is the gap.
    const std::vector<std::string> expected{
        "........", "........", "........", "##......", "##......", "##......", "##......", "##......",
        "##......", "##......", "##......", "##......", "#######.", "........", "........", "........"};
    EXPECT_EQ(picture(drawText("L", 8, 16, 0, 0)), expected);
}

TEST(Text, OpaqueBoxCoversTheCellInkOnTop) {
    const std::string text = "Hg";
    const int w = widthOf(text);
    const raster::Surface s = drawText(text, w + 6, 20, 3, 2, true);
    int inked = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < w + 6; ++x) {
            const bool inCell = x >= 3 && x < 3 + w && y >= 2 && y < 18;
            const uint32_t p = s.at(x, y);
            if (inCell) {
                ASSERT_TRUE(p == fill || p == ink) << x << "," << y;
            } else {
                ASSERT_EQ(p, poison) << x << "," << y;
            }
            inked += p == ink;
        }
    EXPECT_GT(inked, 20);
    // The same ink as drawn transparently.
    const raster::Surface t = drawText(text, w + 6, 20, 3, 2);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < w + 6; ++x) EXPECT_EQ(s.at(x, y) == ink, t.at(x, y) == ink) << x << "," << y;
}

TEST(Text, GlyphsFollowOneAnother) {
    // Each glyph of a string is the glyph alone, moved right by the advances before it.
    const std::string text = "Brenvale 1.0";
    const raster::Surface whole = drawText(text, 120, 16, 0, 0);
    int x = 0;
    for (char c : text) {
        const raster::Surface alone = drawText(std::string(1, c), 120, 16, x, 0);
        for (int y = 0; y < 16; ++y)
            for (int col = x; col < x + widthOf(std::string(1, c)); ++col)
                ASSERT_EQ(whole.at(col, y), alone.at(col, y)) << "'" << c << "' at " << col << "," << y;
        x += widthOf(std::string(1, c));
    }
    EXPECT_EQ(x, widthOf(text));
}

TEST(Text, EveryPrintableGlyph) {
    const std::string descenders = "gjpqy,;()[]{}|_$@Q";
    const raster::Surface box = drawText("\x01", 20, 16, 0, 0);
    for (int code = 32; code <= 126; ++code) {
        const char c = char(code);
        const std::string text(1, c);
        const int advance = widthOf(text);
        ASSERT_GE(advance, 3) << c;
        ASSERT_LE(advance, 16) << c;
        const raster::Surface s = drawText(text, 20, 16, 0, 0);
        int inked = 0;
        for (int y = 0; y < 16; ++y) {
            for (const auto& [first, last] : runsOnRow(s, y)) {
                ASSERT_LT(last, advance - 1) << "'" << c << "' inks its gap column or beyond, row " << y;
                ASSERT_GE(last - first, 1) << "'" << c << "' has a stroke thinner than two pixels, row " << y;
                inked += last - first + 1;
                if (y > 12) {
                    ASSERT_NE(descenders.find(c), std::string::npos) << "'" << c << "' below the baseline";
                }
                ASSERT_GE(y, 3) << "'" << c << "' in the internal leading";
            }
        }
        if (c == ' ') EXPECT_EQ(inked, 0);
        else EXPECT_GT(inked, 0) << c;
        EXPECT_NE(picture(s), picture(box)) << "'" << c << "' is drawn as the box";
    }
}

TEST(Text, OtherBytesAreTheBox) {
    const raster::Surface box = drawText("\x01", 20, 16, 0, 0);
    EXPECT_GT(runsOnRow(box, 3).size(), 0u);
    for (const char c : {'\0', '\t', '\x7f', '\x80', '\xb4', '\xff'})
        EXPECT_EQ(picture(drawText(std::string(1, c), 20, 16, 0, 0)), picture(box)) << int(static_cast<unsigned char>(c));
}

TEST(Text, NothingForEmptyText) {
    raster::Surface s;
    s.resize(10, 20, poison);
    raster::textOut(s, wholeOf(s), 0, 0, "abc", 0, ink, fill, true);
    raster::textOut(s, wholeOf(s), 0, 0, nullptr, 3, ink, fill, true);
    raster::textOut(s, wholeOf(s), 0, 0, "abc", -2, ink, fill, true);
    EXPECT_EQ(s.pixels, std::vector<uint32_t>(200, poison));
}

} // namespace
