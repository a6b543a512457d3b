// pictures.h: small helpers of the raster tests: the colours they draw with, and a surface
// written as rows of characters so that an expected picture can be spelled out in a table.
#pragma once

#include "platform/raster/raster.h"

#include <string>
#include <utility>
#include <vector>

namespace rastertest {

constexpr uint32_t paper = 0xffffffffu;
constexpr uint32_t poison = 0xff13a5c7u;   // stands for "never written"
constexpr uint32_t ink = 0xff000000u;      // the pen
constexpr uint32_t fill = 0xffff0000u;     // the brush

const raster::Pen pen{false, ink};
const raster::Pen nullPen{true, ink};
const raster::Brush brush{false, fill};
const raster::Brush nullBrush{true, fill};

inline raster::Clip wholeOf(const raster::Surface& s) { return raster::Clip{0, 0, s.width, s.height}; }

// '.' paper, '#' pen, 'o' brush, 'x' poison, '?' anything else.
inline std::vector<std::string> picture(const raster::Surface& s) {
    std::vector<std::string> rows;
    for (int y = 0; y < s.height; ++y) {
        std::string row;
        for (int x = 0; x < s.width; ++x) {
            const uint32_t p = s.at(x, y);
            row += p == paper ? '.' : p == ink ? '#' : p == fill ? 'o' : p == poison ? 'x' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// The runs of pixels on row y that are not the given background, as [first, last] pairs.
inline std::vector<std::pair<int, int>> runsOnRow(const raster::Surface& s, int y, uint32_t background = paper) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < s.width; ++x) {
        if (s.at(x, y) == background) continue;
        if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
        else runs.emplace_back(x, x);
    }
    return runs;
}

} // namespace rastertest
