// text.cpp: TextOut with the System font: the opaque background box over the whole cell,
// then the glyphs' ink, each glyph's top-left at the pen position.

#include "platform/raster/font.h"
#include "platform/raster/pixels.h"

#include <limits>

namespace raster {

namespace {

// Sums in 64 bits so that a long text cannot overflow int; callers rule out a null text first.
int64_t widthOf(const char* text, int length) {
    int64_t width = 0;
    // Plain char may be signed: without the cast, bytes from 128 up would turn negative.
    for (int i = 0; i < length; ++i) width += detail::glyphFor(static_cast<unsigned char>(text[i])).advance;
    return width;
}

} // namespace

int textWidth(const char* text, int length) {
    if (text == nullptr || length <= 0) return 0;
    // A sum beyond int is capped at its maximum instead of wrapping.
    return int(std::min<int64_t>(widthOf(text, length), std::numeric_limits<int>::max()));
}

void textOut(Surface& s, const Clip& clip, int x, int y, const char* text, int length, uint32_t textColor,
             uint32_t backgroundColor, bool opaque) {
    if (text == nullptr || length <= 0) return;
    const detail::Area a = detail::drawableArea(s, clip);
    if (a.empty()) return;
    const int64_t width = widthOf(text, length);
    // Widened so that adding the width or cell height to a coordinate near the int limit cannot
    // overflow.
    const int64_t x0 = x, y0 = y;
    if (x0 >= a.right || x0 + width <= a.left || y0 >= a.bottom || y0 + fontHeight <= a.top) return;
    if (opaque) detail::fillBox(s, a, x0, y0, x0 + width, y0 + fontHeight, backgroundColor);
    // Glyph rows inside the area: with y = -5 and an area of rows 0 to 7, rows 5 to 12 are drawn.
    const int rowFirst = int(std::max<int64_t>(0, a.top - y0));
    const int rowEnd = int(std::min<int64_t>(fontHeight, a.bottom - y0));
    int64_t penX = x0;
    for (int i = 0; i < length && penX < a.right; ++i) {
        const detail::Glyph& g = detail::glyphFor(static_cast<unsigned char>(text[i]));
        if (penX + g.advance > a.left) {
            for (int row = rowFirst; row < rowEnd; ++row) {
                uint32_t* line = detail::rowOf(s, int(y0 + row));
                // The lowest bit is the leftmost column: bits 101 ink penX and penX + 2.
                for (unsigned bits = g.rows[row], col = 0; bits != 0; bits >>= 1, ++col) {
                    const int64_t px = penX + col;
                    if ((bits & 1u) && px >= a.left && px < a.right) line[px] = textColor;
                }
            }
        }
        // Skipped glyphs advance the pen too, keeping later ones in place.
        penX += g.advance;
    }
}

} // namespace raster
