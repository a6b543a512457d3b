// ellipse.cpp: Ellipse. The outline is traced by A. Zingl's integer ellipse algorithm: the
// quadrant toward the bottom right is an error-term walk from the right end of the middle row
// down to the bottom, mirrored both ways, the four quadrants joined into one closed outline.
// Each row is drawn as it is finished: the brush between the outline's ends, the pen on top.

#include "platform/raster/pixels.h"

#include <cmath>
#include <utility>

namespace raster {

namespace {

using detail::Area;

// Boxes up to this size are traced exactly; the walk's error terms stay far inside 64 bits
// (they grow as 8 * size^3). Every box a 16-bit program can pass is far smaller.
constexpr int64_t exactLimit = int64_t(1) << 19;

struct EllipseRows {
    Surface& s;
    const Area& a;
    int64_t left, top, width, height;
    const Pen& pen;
    const Brush& brush;

    // Draws relative row y of the bottom half and its mirror row in the top half, given the
    // run x0..x1 of the bottom-right quadrant's outline on that row (relative to the box).
    // On the last row of the walk the outline joins the two halves straight across.
    void row(int64_t y, int64_t x0, int64_t x1, bool last) const {
        drawRow(top + y, x0, x1, last);
        if (height - 1 - y != y) drawRow(top + height - 1 - y, x0, x1, last);
    }

    void drawRow(int64_t y, int64_t x0, int64_t x1, bool last) const {
        if (y < a.top || y >= a.bottom) return;
        const int64_t outerLeft = left + width - 1 - x1, outerRight = left + x1;
        if (pen.null) {
            if (!brush.null) detail::fillSpan(s, a, y, outerLeft, outerRight + 1, brush.color);
            return;
        }
        if (last) {
            detail::fillSpan(s, a, y, outerLeft, outerRight + 1, pen.color);
            return;
        }
        const int64_t innerLeft = left + width - 1 - x0, innerRight = left + x0;
        if (!brush.null) detail::fillSpan(s, a, y, innerLeft + 1, innerRight, brush.color);
        detail::fillSpan(s, a, y, outerLeft, innerLeft + 1, pen.color);
        detail::fillSpan(s, a, y, innerRight, outerRight + 1, pen.color);
    }
};

// The walk over the bottom-right quadrant. It starts at (width - 1, height / 2) and ends once x
// passes the middle column; every step moves x, y or both by one, so the points are
// 8-connected and each row's points form one run. (A tall, narrow box can end the walk
// before its bottom row; those rows stay empty.)
void traceExact(const EllipseRows& rows) {
    const int64_t w = rows.width, h = rows.height;
    const int64_t a = w - 1, b = h - 1;
    const int64_t asq = 8 * a * a, bsq = 8 * b * b;
    int64_t dx = 4 * b * b * (1 - a);
    int64_t dy = 4 * a * a * (1 + b % 2);
    int64_t err = dx + dy + a * a * (b % 2);
    int64_t x = a, y = h / 2;
    int64_t runY = y, runLow = x, runHigh = x;
    while (x >= w / 2) {
        if (y != runY) {
            rows.row(runY, runLow, runHigh, false);
            runY = y;
            runHigh = x;
        }
        runLow = x;
        const int64_t e2 = 2 * err;
        if (e2 >= dx) {
            --x;
            dx += bsq;
            err += dx;
        }
        if (e2 <= dy) {
            ++y;
            dy += asq;
            err += dy;
        }
    }
    rows.row(runY, runLow, runHigh, true);
}

// Boxes beyond the exact limit cannot come from the program; they are drawn from the real
// ellipse row by row, only over the rows inside the area, with the same outline shape: a
// run on each side reaching to the end of the next row out, the end rows pen across.
void traceLarge(const EllipseRows& rows) {
    const long double rx = (rows.width - 1) / 2.0L, ry = (rows.height - 1) / 2.0L;
    const long double cy = ry;
    // The outline's right end on relative row y, relative to the box's middle; -1 off the ellipse.
    auto reach = [&](int64_t y) -> long double {
        if (y < 0 || y >= rows.height) return -1;
        const long double d = (y - cy) / ry;
        return d * d > 1 ? -1 : std::floor(rx * std::sqrt(1 - d * d) + 0.5L);
    };
    const int64_t first = std::max<int64_t>(0, rows.a.top - rows.top);
    const int64_t end = std::min<int64_t>(rows.height, rows.a.bottom - rows.top);
    // Offsets from the middle column, turned into columns of the box.
    auto column = [&](long double offset) {
        return int64_t(std::clamp(rx + offset, 0.0L, (long double)(rows.width - 1)));
    };
    for (int64_t y = first; y < end; ++y) {
        const long double outer = reach(y);
        if (outer < 0) continue;
        const long double next = reach(y < cy ? y - 1 : y + 1);
        const int64_t x1 = column(outer);
        if (next < 0) rows.drawRow(rows.top + y, x1, x1, true);
        else rows.drawRow(rows.top + y, std::min(column(next + 1), x1), x1, false);
    }
}

} // namespace

void ellipse(Surface& s, const Clip& clip, int left, int top, int right, int bottom, const Pen& pen,
             const Brush& brush) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const int64_t w = int64_t(right) - left, h = int64_t(bottom) - top;
    // A box two pixels or less across has no room for a curve.
    if (w <= 2 || h <= 2) {
        rectangle(s, clip, left, top, right, bottom, pen, brush);
        return;
    }
    if (pen.null && brush.null) return;
    const Area a = detail::drawableArea(s, clip);
    if (a.empty() || right <= a.left || left >= a.right || bottom <= a.top || top >= a.bottom) return;
    const EllipseRows rows{s, a, left, top, w, h, pen, brush};
    if (w > exactLimit || h > exactLimit) traceLarge(rows);
    else traceExact(rows);
}

} // namespace raster
