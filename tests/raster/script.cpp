// script.cpp: the drawing-script interpreter and the PPM files of the reference renderer, used
// by the raster tests and the comparison tool. The DC state it keeps is the little the scripts need: a pen, a
// brush and the current position.

#include "script.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace rastertest {

namespace {

// Each channel keeps only its low 8 bits, so 256 becomes 0 and -1 becomes 255. Alpha is always ff,
// which lets whole pixels be compared as one number: 255 0 0 gives 0xffff0000.
uint32_t rgb(int r, int g, int b) {
    return 0xff000000u | (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
}

// Changes color only once all three numbers have been read.
bool readRgb(std::istream& in, uint32_t& color) {
    int r = 0, g = 0, b = 0;
    if (!(in >> r >> g >> b)) return false;
    color = rgb(r, g, b);
    return true;
}

} // namespace

// Runs line by line, carrying pen, brush and position from one command to the next. Stops at the
// first bad line, and out then keeps whatever the earlier lines drew.
bool drawScript(const std::string& text, raster::Surface& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    int width = 128, height = 128;
    // Set by the first command other than size, even one that only picks a pen. Until then size
    // may be repeated and the last one counts; afterwards it is an error.
    bool started = false;
    raster::Pen pen;
    raster::Brush brush;
    int curX = 0, curY = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream in(line);
        std::string cmd;
        // Blank and comment lines are skipped after number has gone up, so error messages match
        // the line numbers of the script text.
        if (!(in >> cmd) || cmd[0] == '#') continue;
        if (cmd == "size") {
            if (started || !(in >> width >> height) || width <= 0 || height <= 0) return fail("bad size");
            continue;
        }
        if (!started) {
            out.resize(width, height);
            started = true;
        }
        const raster::Clip clip{0, 0, out.width, out.height};
        bool ok = true;
        if (cmd == "clear") {
            uint32_t c = 0;
            ok = readRgb(in, c);
            if (ok) raster::fillRect(out, clip, 0, 0, out.width, out.height, c);
        } else if (cmd == "fillrect") {
            int l, t, r, b;
            uint32_t c = 0;
            ok = bool(in >> l >> t >> r >> b) && readRgb(in, c);
            if (ok) raster::fillRect(out, clip, l, t, r, b, c);
        } else if (cmd == "rect" || cmd == "ellipse") {
            int l, t, r, b;
            ok = bool(in >> l >> t >> r >> b);
            if (ok && cmd == "rect") raster::rectangle(out, clip, l, t, r, b, pen, brush);
            if (ok && cmd == "ellipse") raster::ellipse(out, clip, l, t, r, b, pen, brush);
        } else if (cmd == "polygon") {
            int n = 0;
            ok = bool(in >> n) && n >= 0;
            std::vector<raster::Point> pts;
            // Testing ok here ends the loop at the first missing coordinate, however large n is.
            // The incomplete point is still pushed, but never drawn because ok is false.
            for (int i = 0; ok && i < n; ++i) {
                raster::Point p{};
                ok = bool(in >> p.x >> p.y);
                pts.push_back(p);
            }
            if (ok) raster::polygon(out, clip, pts.data(), n, pen, brush);
        } else if (cmd == "moveto" || cmd == "lineto") {
            int x, y;
            ok = bool(in >> x >> y);
            // Draw before moving, since the line starts at the old position. Its end pixel is left
            // out, and a following lineto begins on it.
            if (ok && cmd == "lineto") raster::line(out, clip, curX, curY, x, y, pen);
            if (ok) curX = x, curY = y;
        } else if (cmd == "brush") {
            ok = readRgb(in, brush.color);
            brush.null = false;
        } else if (cmd == "stockbrush") {
            std::string name;
            in >> name;
            // The name null also gets white below, but this flag is what marks the brush as null.
            brush.null = name == "null";
            brush.color = name == "black" ? rgb(0, 0, 0) : name == "dkgray" ? rgb(64, 64, 64)
                        : name == "gray" ? rgb(128, 128, 128) : name == "ltgray" ? rgb(192, 192, 192)
                        : rgb(255, 255, 255);
        } else if (cmd == "pen") {
            std::string style;
            int w = 0;
            // The width and colour must be present for a null pen too.
            ok = bool(in >> style >> w) && readRgb(in, pen.color) && w <= 1 && (style == "solid" || style == "null");
            pen.null = style == "null";
        } else if (cmd == "stockpen") {
            std::string name;
            in >> name;
            pen.null = name == "null";
            pen.color = name == "white" ? rgb(255, 255, 255) : rgb(0, 0, 0);
        } else {
            return fail("unknown command " + cmd);
        }
        if (!ok) return fail("cannot read " + cmd);
    }
    // A script with no commands, or only size lines, still yields a surface.
    if (!started) out.resize(width, height);
    return true;
}

bool readPpm(const std::string& path, raster::Surface& out) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    // The size limit is checked before the buffer is allocated, which keeps it to at most 16384 x
    // 16384 x 3 = 805306368 bytes.
    if (!(in >> magic >> w >> h >> maxval) || magic != "P6" || maxval != 255 || w <= 0 || h <= 0 || w > 16384 ||
        h > 16384)
        return false;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more could
    // swallow a first pixel byte that happens to equal a space or newline.
    in.get();
    std::vector<unsigned char> bytes(std::size_t(w) * std::size_t(h) * 3);
    // A file cut short fails here, before out is touched.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) return false;
    out.resize(w, h);
    for (std::size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = rgb(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
    return true;
}

bool writePpm(const std::string& path, const raster::Surface& s) {
    std::ofstream f(path, std::ios::binary);
    f << "P6\n" << s.width << " " << s.height << "\n255\n";
    for (uint32_t p : s.pixels) {
        // Alpha is dropped, and readPpm puts ff back, so only opaque pixels survive a round trip
        // unchanged.
        const char px[3] = {char((p >> 16) & 255), char((p >> 8) & 255), char(p & 255)};
        f.write(px, 3);
    }
    return bool(f);
}

} // namespace rastertest
