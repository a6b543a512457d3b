// surface.cpp: the surface itself, and the box fill that FillRect and the null-pen Rectangle
// end in.

#include "platform/raster/pixels.h"

namespace raster {

void Surface::resize(int w, int h, uint32_t fill) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    if (width == 0 || height == 0) width = height = 0;
    pixels.assign(std::size_t(width) * std::size_t(height), fill);
}

namespace detail {

void fillBox(Surface& s, const Area& a, int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t color) {
    const int64_t x0 = std::max<int64_t>(left, a.left), x1 = std::min<int64_t>(right, a.right);
    const int64_t y0 = std::max<int64_t>(top, a.top), y1 = std::min<int64_t>(bottom, a.bottom);
    if (x0 >= x1 || y0 >= y1) return;
    // The pixel stores could alias the surface record, so its fields are read once.
    uint32_t* const origin = s.pixels.data() + x0;
    const std::size_t stride = std::size_t(s.width);
    // Whole rows are one span.
    if (x0 == 0 && x1 == s.width) {
        fillPixels(origin + std::size_t(y0) * stride, (y1 - y0) * (x1 - x0), color);
        return;
    }
    for (int64_t y = y0; y < y1; ++y) fillPixels(origin + std::size_t(y) * stride, x1 - x0, color);
}

} // namespace detail
} // namespace raster
