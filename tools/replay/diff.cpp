// diff.cpp: the pixel-for-pixel comparison of a snapshot with its golden picture, and the
// difference picture written beside a mismatch.
#include <algorithm>

#include "tools/replay/png.h"

namespace replay {

PictureDiff comparePictures(const raster::Surface& actual, const raster::Surface& expected) {
    PictureDiff d;
    const int width = std::max(actual.width, expected.width);
    const int height = std::max(actual.height, expected.height);
    d.picture.resize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inActual = x < actual.width && y < actual.height;
            const bool inExpected = x < expected.width && y < expected.height;
            const bool same = inActual && inExpected && actual.at(x, y) == expected.at(x, y);
            uint32_t& out = d.picture.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            if (same) {
                // Paled to a third of its contrast, so the red marks stand out.
                const uint32_t p = actual.at(x, y);
                const auto pale = [](uint32_t c) { return 0xaa + (c & 0xff) / 3; };
                out = 0xff000000u | (pale(p >> 16) << 16) | (pale(p >> 8) << 8) | pale(p);
                continue;
            }
            out = 0xffff0000u;
            if (d.differing++ == 0) {
                d.firstX = x;
                d.firstY = y;
            }
        }
    }
    return d;
}

} // namespace replay
