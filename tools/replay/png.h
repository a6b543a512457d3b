// png.h: pictures of the client area as PNG files (libpng), and the pixel-for-pixel comparison
// of a snapshot with its golden picture.
#pragma once

#include <string>

#include "platform/raster/raster.h"

namespace replay {

// Writes 8-bit RGB. Returns false with a reason on failure (also for an empty picture).
bool writePng(const std::string& path, const raster::Surface& picture, std::string& error);

// Reads any PNG into 0xffrrggbb pixels; transparency is ignored. Returns false with a reason.
bool readPng(const std::string& path, raster::Surface& picture, std::string& error);

struct PictureDiff {
    long differing = 0;       // pixels that differ, counting those only one picture has
    int firstX = -1;          // the first of them in reading order
    int firstY = -1;
    raster::Surface picture;  // red where they differ, the actual picture paled elsewhere
};

// Compares two pictures over the larger of their sizes.
PictureDiff comparePictures(const raster::Surface& actual, const raster::Surface& expected);

} // namespace replay
