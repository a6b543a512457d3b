// line.cpp: the line rule used by LineTo, the polygon outline and the ellipse joins. The
// pixels are worked out exactly, so a line drawn the other way round covers the same inner
// pixels, and only the steps inside the drawable area are visited.

#include "platform/raster/pixels.h"

#include <cstdlib>

namespace raster {
namespace detail {

namespace {

// The minor offset at step first, round(delta * first / steps) with exact halves rounded down,
// which is ceil(num / den) for num = 2 * delta * first - steps and den = 2 * steps; rem is what
// is left, num - offset * den, in (-den, 0]. Wide holds num: 64 bits when the values are small
// (they always are from 16-bit input), 128 bits for the rest of the int range.
template <class Wide>
void startAt(int64_t delta, int64_t steps, int64_t first, int64_t& offset, int64_t& rem) {
    const Wide den = Wide(2) * steps;
    const Wide num = Wide(2) * delta * first - steps;
    Wide q = num / den;
    if (num % den != 0 && num > 0) ++q;
    offset = int64_t(q);
    rem = int64_t(num - q * den);
}

// Walks the steps of a line along its longer axis ("major"), from step first to step last-1,
// all of them inside the area on the major axis. The other coordinate ("minor") at step i is
// minor0 + round(delta * i / steps); a pixel is stored where it lies in [minorLow, minorHigh).
// Pixels are addressed by index: x + y * width is majorStride * major + minorStride * minor.
void walk(uint32_t* pixels, int64_t majorStride, int64_t minorStride, int64_t major0, int majorDir,
          int64_t minor0, int64_t delta, int64_t steps, int64_t first, int64_t last, int64_t minorLow,
          int64_t minorHigh, uint32_t color) {
    if (delta == 0) {
        // A level or upright line: the minor coordinate never moves, so the steps are one span
        // of a row (stored as such) or one column.
        if (minor0 < minorLow || minor0 >= minorHigh || first >= last) return;
        const int64_t n = last - first;
        const int64_t start = major0 + majorDir * first, low = majorDir > 0 ? start : start - (n - 1);
        uint32_t* p = pixels + low * majorStride + minor0 * minorStride;
        if (majorStride == 1) {
            fillPixels(p, n, color);
            return;
        }
        for (int64_t i = 0; i < n; ++i) p[i * majorStride] = color;
        return;
    }
    constexpr int64_t small = int64_t(1) << 30;
    int64_t offset = 0, rem = 0;
    if (steps < small && delta < small && delta > -small)
        startAt<int64_t>(delta, steps, first, offset, rem);
    else
        startAt<__int128>(delta, steps, first, offset, rem);
    const int64_t den = 2 * steps, step = 2 * delta; // |step| <= den: the minor moves by 1 at most
    int64_t minor = minor0 + offset;
    // One step on: the minor coordinate's move, -1, 0 or 1.
    auto advance = [&]() -> int {
        rem += step;
        if (rem > 0) {
            rem -= den;
            ++minor;
            return 1;
        }
        if (rem <= -den) {
            rem += den;
            --minor;
            return -1;
        }
        return 0;
    };
    auto outside = [&]() { return minor < minorLow || minor >= minorHigh; };
    // The minor coordinate moves one way only: steps before it enters the range draw nothing,
    // and once it is past the range nothing more is drawn.
    int64_t i = first;
    for (; i < last && outside(); ++i) {
        if (delta == 0 || (delta > 0 && minor >= minorHigh) || (delta < 0 && minor < minorLow)) return;
        advance();
    }
    if (i >= last) return;
    int64_t at = (major0 + majorDir * i) * majorStride + minor * minorStride;
    const int64_t majorStep = majorDir * majorStride;
    for (; i < last; ++i) {
        pixels[at] = color;
        at += majorStep;
        if (const int moved = advance()) {
            if (outside()) return;
            at += moved * minorStride;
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
    uint32_t* const pixels = s.pixels.data();
    const int64_t width = s.width;
    if (adx >= ady) {
        const int dir = dx > 0 ? 1 : -1;
        stepRange(x0, dir, adx, a.left, a.right, first, last);
        if (first >= last) return;
        walk(pixels, 1, width, x0, dir, y0, dy, adx, first, last, a.top, a.bottom, color);
    } else {
        const int dir = dy > 0 ? 1 : -1;
        stepRange(y0, dir, ady, a.top, a.bottom, first, last);
        if (first >= last) return;
        walk(pixels, width, 1, y0, dir, x0, dx, ady, first, last, a.left, a.right, color);
    }
}

} // namespace detail

void line(Surface& s, const Clip& clip, int x0, int y0, int x1, int y1, const Pen& pen) {
    if (pen.null) return;
    detail::drawLine(s, detail::drawableArea(s, clip), x0, y0, x1, y1, pen.color);
}

} // namespace raster
