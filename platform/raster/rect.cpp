// rect.cpp: FillRect and Rectangle. Rectangle is the program's most frequent call (a full
// paint outlines hundreds of thousands of small windows), so it clips once and then writes
// each row with a few four-pixel stores, with no per-pixel calls. A rectangle with pen and brush
// is drawn as a column of one cell: the draw list draws a building's whole column of window
// cells the same way, in one call.

#include "platform/raster/pixels.h"

#include <type_traits>
#include <utility>

namespace raster {

using detail::Area;
using detail::Quad;

void fillRect(Surface& s, const Clip& clip, int left, int top, int right, int bottom, uint32_t color) {
    if (left >= right || top >= bottom) return;
    const Area a = detail::drawableArea(s, clip);
    if (a.empty()) return;
    detail::fillBox(s, a, left, top, right, bottom, color);
}

namespace detail {

void cellColumn(Surface& s, const Area& a, int64_t l, int64_t t, int64_t r, int64_t b, int64_t cellHeight,
                uint32_t penColor, uint32_t brushColor) {
    const int64_t x0 = std::max<int64_t>(l, a.left), x1 = std::min<int64_t>(r, a.right);
    const int64_t y0 = std::max<int64_t>(t, a.top), y1 = std::min<int64_t>(b, a.bottom);
    if (x0 >= x1 || y0 >= y1) return;

    // Everything below is inside the area, so it fits in int. The pixel stores could alias
    // the surface, so what the rows need is read once, here.
    const int width = int(x1 - x0);
    const bool leftEdge = l == x0, rightEdge = r == x1;
    const std::size_t stride = std::size_t(s.width);
    uint32_t* row = s.pixels.data() + x0 + std::size_t(y0) * stride;
    // A cell's first and last rows are pen from end to end; the rows between have the pen at
    // the two ends (where they are inside the area) and the brush between them.
    int64_t inCell = (y0 - t) % cellHeight; // the row's place in its cell
    const int64_t lastInCell = cellHeight - 1;
    if (width < 5) {
        for (int64_t y = y0; y < y1; ++y, row += stride) {
            const bool edge = inCell == 0 || inCell == lastInCell;
            for (int i = 0; i < width; ++i) row[i] = edge ? penColor : brushColor;
            if (leftEdge) row[0] = penColor;
            if (rightEdge) row[width - 1] = penColor;
            inCell = inCell == lastInCell ? 0 : inCell + 1;
        }
        return;
    }
    // Five pixels or more: a head of four with the left end, whole quads of brush, and a
    // tail of four with the right end, stored last (it may overlap what comes before it).
    const Quad pen = {penColor, penColor, penColor, penColor};
    const Quad head = {leftEdge ? penColor : brushColor, brushColor, brushColor, brushColor};
    const Quad body = {brushColor, brushColor, brushColor, brushColor};
    const Quad tail = {brushColor, brushColor, brushColor, rightEdge ? penColor : brushColor};
    // The usual windows are narrow: their rows are stored with a fixed number of quads, so the
    // row loop has no inner loop whose exit the processor would mispredict on every row.
    auto rows = [&](auto bodyQuads) {
        for (int64_t y = y0; y < y1; ++y, row += stride) {
            const bool edge = inCell == 0 || inCell == lastInCell;
            const Quad h = edge ? pen : head, m = edge ? pen : body, e = edge ? pen : tail;
            storeQuad(row, h);
            if constexpr (bodyQuads < 0) {
                for (int i = 4; i < width - 4; i += 4) storeQuad(row + i, m);
            } else {
                for (int i = 0; i < bodyQuads; ++i) storeQuad(row + 4 + 4 * i, m);
            }
            storeQuad(row + width - 4, e);
            inCell = inCell == lastInCell ? 0 : inCell + 1;
        }
    };
    switch ((width - 5) / 4) { // the whole quads of brush between head and tail
    case 0: rows(std::integral_constant<int, 0>{}); break;
    case 1: rows(std::integral_constant<int, 1>{}); break;
    case 2: rows(std::integral_constant<int, 2>{}); break;
    case 3: rows(std::integral_constant<int, 3>{}); break;
    default: rows(std::integral_constant<int, -1>{}); break;
    }
}

} // namespace detail

void rectangle(Surface& s, const Clip& clip, int left, int top, int right, int bottom, const Pen& pen,
               const Brush& brush) {
    int64_t l = left, t = top, r = right, b = bottom;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (pen.null) {
        // Without an outline the brush covers the box less its right column and bottom row.
        if (!brush.null) detail::fillBox(s, detail::drawableArea(s, clip), l, t, r - 1, b - 1, brush.color);
        return;
    }
    // A 1 x 1 box has an outline of no length: the reference GDI draws nothing for it.
    if (r - l == 1 && b - t == 1) return;
    const Area a = detail::drawableArea(s, clip);
    if (!brush.null) {
        if (t < b) detail::cellColumn(s, a, l, t, r, b, b - t, pen.color, brush.color);
        return;
    }
    const int64_t x0 = std::max<int64_t>(l, a.left), x1 = std::min<int64_t>(r, a.right);
    const int64_t y0 = std::max<int64_t>(t, a.top), y1 = std::min<int64_t>(b, a.bottom);
    if (x0 >= x1 || y0 >= y1) return;

    // A hollow box: the top and bottom rows are pen from end to end, the rows between have the
    // pen at the two ends where they are inside the area.
    const int width = int(x1 - x0);
    const bool leftEdge = l == x0, rightEdge = r == x1;
    const uint32_t penColor = pen.color;
    const std::size_t stride = std::size_t(s.width);
    uint32_t* const origin = s.pixels.data() + x0;
    auto rowAt = [&](int64_t y) { return origin + std::size_t(y) * stride; };
    int64_t firstInner = y0, lastInner = y1;
    if (t == y0) {
        detail::fillPixels(rowAt(t), width, penColor);
        ++firstInner;
    }
    if (b == y1 && b - 1 > t) {
        detail::fillPixels(rowAt(b - 1), width, penColor);
        --lastInner;
    }
    for (int64_t y = firstInner; y < lastInner; ++y) {
        uint32_t* row = rowAt(y);
        if (leftEdge) row[0] = penColor;
        if (rightEdge) row[width - 1] = penColor;
    }
}

} // namespace raster
