// font.h: the System font as the text primitive sees it: per byte an advance and sixteen rows
// of ink, bit 0 the leftmost column. The glyph shapes live in system_font.cpp.
#pragma once

#include <cstdint>

namespace raster::detail {

struct Glyph {
    int advance = 0;
    uint16_t rows[16] = {};
};

// The glyph drawn for a byte: printable ASCII has its own, every other byte the box.
const Glyph& glyphFor(unsigned char c);

} // namespace raster::detail
