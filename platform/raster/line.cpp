// line.cpp: the line rule used by LineTo, the polygon outline and the ellipse joins. The
// pixels are worked out exactly, so a line drawn the other way round covers the same inner
// pixels, and only the steps inside the drawable area are visited.

#include "platform/raster/pixels.h"

#include <cstdlib>

namespace raster {
namespace detail {

namespace {

// Walks the steps of a line along its longer axis ("major"), from step first to step last-1.
// The other coordinate at step i is minor0 + round(delta * i / steps), exact halves rounded
// down, which is ceil((2 * delta * i - steps) / (2 * steps)).
template <class Plot>
void walk(int64_t major0, int majorDir, int64_t minor0, int64_t delta, int64_t steps, int64_t first, int64_t last,
          int64_t minorLow, int64_t minorHigh, Plot plotAt) {
    const int64_t den = 2 * steps;
    const __int128 num = __int128(2) * delta * first - steps;
    int64_t minor = minor0 + ceilDiv(num, den);
    int64_t rem = int64_t(num - __int128(minor - minor0) * den);   // in (-den, 0]
    const int64_t step = 2 * delta;                                  // |step| <= den
    for (int64_t i = first; i < last; ++i) {
        if (minor >= minorLow && minor < minorHigh) plotAt(major0 + majorDir * i, minor);
        else if ((delta > 0 && minor >= minorHigh) || (delta < 0 && minor < minorLow)) return;
        rem += step;
        if (rem > 0) {
            rem -= den;
            ++minor;
        } else if (rem <= -den) {
            rem += den;
            --minor;
        }
    }
}

// The steps i in [0, steps) whose major coordinate start + dir * i lies in [low, high).
void stepRange(int64_t start, int dir, int64_t steps, int64_t low, int64_t high, int64_t& first, int64_t& last) {
    if (dir > 0) {
        first = std::max<int64_t>(0, low - start);
        last = std::min<int64_t>(steps, high - start);
    } else {
        first = std::max<int64_t>(0, start - high + 1);
        last = std::min<int64_t>(steps, start - low + 1);
    }
}

} // namespace

void drawLine(Surface& s, const Area& a, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t color) {
    if (a.empty()) return;
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx == 0 && ady == 0) return;
    // Nothing to do when the line's box misses the area.
    if (std::max(x0, x1) < a.left || std::min(x0, x1) >= a.right || std::max(y0, y1) < a.top ||
        std::min(y0, y1) >= a.bottom)
        return;
    int64_t first = 0, last = 0;
    if (adx >= ady) {
        const int dir = dx > 0 ? 1 : -1;
        stepRange(x0, dir, adx, a.left, a.right, first, last);
        if (first >= last) return;
        walk(x0, dir, y0, dy, adx, first, last, a.top, a.bottom,
             [&](int64_t x, int64_t y) { rowOf(s, int(y))[x] = color; });
    } else {
        const int dir = dy > 0 ? 1 : -1;
        stepRange(y0, dir, ady, a.top, a.bottom, first, last);
        if (first >= last) return;
        walk(y0, dir, x0, dx, ady, first, last, a.left, a.right,
             [&](int64_t y, int64_t x) { rowOf(s, int(y))[x] = color; });
    }
}

} // namespace detail

void line(Surface& s, const Clip& clip, int x0, int y0, int x1, int y1, const Pen& pen) {
    if (pen.null) return;
    detail::drawLine(s, detail::drawableArea(s, clip), x0, y0, x1, y1, pen.color);
}

} // namespace raster
