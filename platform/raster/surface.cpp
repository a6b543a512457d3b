// surface.cpp: the surface itself, the drawable area every primitive is clipped to once, and
// the box fill the rectangle-shaped primitives end in.

#include "platform/raster/pixels.h"

namespace raster {

void Surface::resize(int w, int h, uint32_t fill) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    if (width == 0 || height == 0) width = height = 0;
    pixels.assign(std::size_t(width) * std::size_t(height), fill);
}

namespace detail {

Area drawableArea(const Surface& s, const Clip& clip) {
    // A surface whose pixel store does not match its size is never written.
    if (s.width <= 0 || s.height <= 0 || s.pixels.size() < std::size_t(s.width) * std::size_t(s.height))
        return Area{};
    Area a{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, s.width),
           std::min(clip.bottom, s.height)};
    if (a.empty()) return Area{};
    return a;
}

void fillBox(Surface& s, const Area& a, int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t color) {
    const int64_t x0 = std::max<int64_t>(left, a.left), x1 = std::min<int64_t>(right, a.right);
    const int64_t y0 = std::max<int64_t>(top, a.top), y1 = std::min<int64_t>(bottom, a.bottom);
    if (x0 >= x1 || y0 >= y1) return;
    for (int64_t y = y0; y < y1; ++y) {
        uint32_t* row = rowOf(s, int(y));
        std::fill(row + x0, row + x1, color);
    }
}

} // namespace detail
} // namespace raster
