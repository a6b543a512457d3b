// pngcodec.h: PNG in memory through zlib alone, for builds without libpng (the Windows one).
// The encoder writes the very bytes libpng's simplified writer writes for an 8-bit RGB picture,
// so a snapshot is the same file on every host; the decoder reads the 8-bit pictures we write.
#pragma once

#include <string>

#include "platform/raster/raster.h"

namespace replay {

// The PNG file of picture as 8-bit RGB: IHDR, sRGB, IDAT chunks of 8192 bytes and the rest,
// IEND; each row filtered as libpng chooses (the least sum of absolute differences).
std::string encodePng(const raster::Surface& picture);

// Reads an 8-bit, non-interlaced grey, grey and alpha, RGB or RGBA PNG into 0xffrrggbb pixels
// (transparency ignored). Returns false with a reason for anything else or a damaged file.
bool decodePng(const std::string& bytes, raster::Surface& picture, std::string& error);

} // namespace replay
