// script.h: draws a small drawing script with the rasterizer, so the same text drives the
// reference renderer that made the golden images and our own. One command a line, '#' starts
// a comment: size W H, clear R G B, fillrect l t r b R G B, rect/ellipse l t r b,
// polygon n x1 y1 ..., moveto/lineto x y, brush R G B, stockbrush NAME, pen solid|null 1 R G B,
// stockpen black|white|null.
#pragma once

#include "platform/raster/raster.h"

#include <string>

namespace rastertest {

// Draws the script onto a fresh white surface (128 x 128 unless it says otherwise).
// Returns false with a message naming the line when a line cannot be read.
bool drawScript(const std::string& text, raster::Surface& out, std::string& error);

// PPM (P6) files of a surface, as the reference renderer writes them; each returns false when
// the file cannot be used. PNG files are the replay tool's (tools/replay/png.h).
bool readPpm(const std::string& path, raster::Surface& out);
bool writePpm(const std::string& path, const raster::Surface& s);

} // namespace rastertest
