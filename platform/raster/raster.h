// raster.h: the software rasterizer, the classic GDI drawing rules on a 32-bit surface.
// It knows surfaces, clip rectangles, pens, brushes and the System font; it knows nothing of
// windows, DCs or handles (the core resolves those and calls in here).
#pragma once

#include <cstdint>
#include <vector>

namespace raster {

// Pixels are 0xffrrggbb words (bytes B, G, R, A), rows top-down, no padding. The browser build
// (BRENVALE_PIXELS_RGBA) holds 0xffbbggrr (bytes R, G, B, A, as its canvas takes them); the
// rasterizer only stores the pixels the core gives it, whichever the order.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    void resize(int w, int h, uint32_t fill = 0xffffffffu);
    uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Pixels left <= x < right, top <= y < bottom may be written. The core intersects it with the
// surface before calling; the rasterizer still never writes outside the surface.
struct Clip {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A pixel box, left <= x < right, top <= y < bottom; empty when left >= right or top >= bottom.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool empty() const { return left >= right || top >= bottom; }
};

// The smallest box holding both; an empty box adds nothing.
inline Box unite(const Box& a, const Box& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return Box{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
               a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

struct Pen {
    bool null = false;   // the null pen draws nothing
    uint32_t color = 0xff000000u;
};

struct Brush {
    bool null = false;   // the null (hollow) brush fills nothing
    uint32_t color = 0xffffffffu;
};

struct Point {
    int x;
    int y;
};

// Fills x left..right-1, y top..bottom-1; nothing when left >= right or top >= bottom.
void fillRect(Surface& s, const Clip& clip, int left, int top, int right, int bottom, uint32_t color);

// Corners normalised; pen on x = l, x = r-1, y = t, y = b-1; brush fills l+1..r-2 by t+1..b-2
// (with the null pen the brush fills l..r-2 by t..b-2).
void rectangle(Surface& s, const Clip& clip, int left, int top, int right, int bottom,
               const Pen& pen, const Brush& brush);

// The ellipse inscribed in the pixel box left..right-1 by top..bottom-1.
void ellipse(Surface& s, const Clip& clip, int left, int top, int right, int bottom,
             const Pen& pen, const Brush& brush);

// Fill mode ALTERNATE: fill first, then the closed outline on top.
void polygon(Surface& s, const Clip& clip, const Point* points, int count, const Pen& pen,
             const Brush& brush);

// From (x0, y0) to (x1, y1), the end point not drawn.
void line(Surface& s, const Clip& clip, int x0, int y0, int x1, int y1, const Pen& pen);

// The System font: cell height 16, ascent 13, bold bitmap glyphs.
constexpr int fontHeight = 16;
constexpr int fontAscent = 13;
int textWidth(const char* text, int length);
// A glyph's ink lies at most this many columns right of its origin, so it may reach past the
// cell: a text's ink ends before x + textWidth + glyphReach.
constexpr int glyphReach = 16;
// Draws text with the cell's top-left at (x, y); opaque draws the background box first.
void textOut(Surface& s, const Clip& clip, int x, int y, const char* text, int length,
             uint32_t textColor, uint32_t backgroundColor, bool opaque);

} // namespace raster
