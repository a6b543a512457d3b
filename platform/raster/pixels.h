// pixels.h: the lowest level of the rasterizer, shared by its primitives: the drawable area
// (the clip intersected with the surface) and the stores that put spans and pixels into it.
// Geometry above this level is done in 64 bits, so any int coordinate and its neighbours fit.
#pragma once

#include "platform/raster/raster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace raster::detail {

// The bytes of a cache line: what threads that write side by side keep apart, and the step of a
// prefetch.
constexpr int cacheLine = 64;

// Spans of this many pixels or more are filled with the processor's string store (see
// fillPixels).
constexpr int64_t stringStoreSpan = 2048;

// Pixels left <= x < right, top <= y < bottom of the surface may be written.
using Area = Box;

// The clip intersected with the surface; empty when the surface is unusable (a pixel store
// that does not match its size is never written).
inline Area drawableArea(const Surface& s, const Clip& clip) {
    if (s.width <= 0 || s.height <= 0 || s.pixels.size() < std::size_t(s.width) * std::size_t(s.height))
        return Area{};
    const Area a{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, s.width),
                 std::min(clip.bottom, s.height)};
    return a.empty() ? Area{} : a;
}

inline uint32_t* rowOf(Surface& s, int y) { return s.pixels.data() + std::size_t(y) * std::size_t(s.width); }

// Four pixels, stored at once.
typedef uint32_t Quad __attribute__((vector_size(16)));
inline void storeQuad(uint32_t* p, Quad q) { std::memcpy(p, &q, sizeof q); }

// Stores n copies of color from p on, four pixels a store; the last store may overlap the one
// before it, so spans of four pixels or more take no pixel-by-pixel tail.
inline void fillPixels(uint32_t* p, int64_t n, uint32_t color) {
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
    // Long spans (the erase, the sky, the ground) take the processor's string store, which
    // writes whole cache lines without reading them first: as fast as memset.
    if (n >= stringStoreSpan) {
        asm volatile("rep stosl" : "+D"(p), "+c"(n) : "a"(color) : "memory");
        return;
    }
#endif
    if (n < 4) {
        for (int64_t i = 0; i < n; ++i) p[i] = color;
        return;
    }
    const Quad quad = {color, color, color, color};
    for (int64_t i = 0; i < n - 4; i += 4) storeQuad(p + i, quad);
    storeQuad(p + n - 4, quad);
}

// Fills x0..x1-1 of row y, the part of it inside the area.
inline void fillSpan(Surface& s, const Area& a, int64_t y, int64_t x0, int64_t x1, uint32_t color) {
    if (y < a.top || y >= a.bottom) return;
    x0 = std::max<int64_t>(x0, a.left);
    x1 = std::min<int64_t>(x1, a.right);
    if (x0 >= x1) return;
    fillPixels(rowOf(s, int(y)) + x0, x1 - x0, color);
}

// Fills x left..right-1 by y top..bottom-1, the part of it inside the area.
void fillBox(Surface& s, const Area& a, int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t color);

// A column of cells of cellHeight rows each, one under the other from top to bottom (a whole
// number of them), the part inside the area: the pixels of Rectangle with the pen and the brush
// given on each cell. A column of one cell is such a Rectangle. Corners normalised.
void cellColumn(Surface& s, const Area& a, int64_t left, int64_t top, int64_t right, int64_t bottom,
                int64_t cellHeight, uint32_t penColor, uint32_t brushColor);

// The line rule: one pixel per step of the longer axis, the end point left out, the other
// coordinate rounded to nearest with exact halves going to the smaller value.
void drawLine(Surface& s, const Area& a, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t color);

// The smallest box holding every point, corners included (count > 0).
struct Bounds {
    int64_t xLow, yLow, xHigh, yHigh;
};
inline Bounds boundsOf(const Point* points, int count) {
    Bounds b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
        b.xLow = std::min<int64_t>(b.xLow, points[i].x);
        b.xHigh = std::max<int64_t>(b.xHigh, points[i].x);
        b.yLow = std::min<int64_t>(b.yLow, points[i].y);
        b.yHigh = std::max<int64_t>(b.yHigh, points[i].y);
    }
    return b;
}

// Integer division rounding up and down, for any signs (the divisor is positive).
inline int64_t floorDiv(__int128 n, int64_t d) {
    __int128 q = n / d;
    if (n % d != 0 && n < 0) --q;
    return int64_t(q);
}
inline int64_t ceilDiv(__int128 n, int64_t d) {
    __int128 q = n / d;
    if (n % d != 0 && n > 0) ++q;
    return int64_t(q);
}

} // namespace raster::detail
