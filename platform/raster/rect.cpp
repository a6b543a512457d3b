// rect.cpp: FillRect and Rectangle. Rectangle is the program's most frequent call (a full
// paint outlines hundreds of thousands of small windows), so it clips once and then writes
// each row as at most three spans, with no per-pixel calls.

#include "platform/raster/pixels.h"

#include <utility>

namespace raster {

using detail::Area;

void fillRect(Surface& s, const Clip& clip, int left, int top, int right, int bottom, uint32_t color) {
    if (left >= right || top >= bottom) return;
    const Area a = detail::drawableArea(s, clip);
    if (a.empty()) return;
    detail::fillBox(s, a, left, top, right, bottom, color);
}

void rectangle(Surface& s, const Clip& clip, int left, int top, int right, int bottom, const Pen& pen,
               const Brush& brush) {
    int64_t l = left, t = top, r = right, b = bottom;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (pen.null) {
        // Without an outline the brush covers the box less its right column and bottom row.
        if (brush.null) return;
        const Area a = detail::drawableArea(s, clip);
        detail::fillBox(s, a, l, t, r - 1, b - 1, brush.color);
        return;
    }
    // A 1 x 1 box has an outline of no length: the reference GDI draws nothing for it.
    if (r - l == 1 && b - t == 1) return;
    const Area a = detail::drawableArea(s, clip);
    const int64_t x0 = std::max<int64_t>(l, a.left), x1 = std::min<int64_t>(r, a.right);
    const int64_t y0 = std::max<int64_t>(t, a.top), y1 = std::min<int64_t>(b, a.bottom);
    if (x0 >= x1 || y0 >= y1) return;

    // Everything below is inside the area, so it fits in int.
    const int spanLeft = int(x0), spanRight = int(x1);
    const bool leftEdge = l == x0, rightEdge = r == x1;
    const int innerLeft = int(std::max<int64_t>(l + 1, x0)), innerRight = int(std::min<int64_t>(r - 1, x1));
    const bool fill = !brush.null && innerLeft < innerRight;
    const uint32_t penColor = pen.color, brushColor = brush.color;

    // The top and bottom rows are pen from end to end; the rows between have the pen at
    // the two ends (where they are inside the area) and the brush between them.
    int firstInner = int(y0), lastInner = int(y1);
    if (t == y0) {
        uint32_t* row = detail::rowOf(s, int(t));
        std::fill(row + spanLeft, row + spanRight, penColor);
        ++firstInner;
    }
    if (b == y1 && b - 1 > t) {
        uint32_t* row = detail::rowOf(s, int(b - 1));
        std::fill(row + spanLeft, row + spanRight, penColor);
        --lastInner;
    }
    for (int y = firstInner; y < lastInner; ++y) {
        uint32_t* row = detail::rowOf(s, y);
        if (leftEdge) row[spanLeft] = penColor;
        if (fill) std::fill(row + innerLeft, row + innerRight, brushColor);
        if (rightEdge) row[spanRight - 1] = penColor;
    }
}

} // namespace raster
