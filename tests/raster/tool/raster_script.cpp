// raster_script.cpp: a command-line helper for the raster tests, not run by CI. It draws a
// drawing script with our rasterizer, converts reference PPM images to PNG goldens, and
// compares our drawing of scripts with reference images (used by compare_random.py).
//   raster-script render SCRIPT OUT.ppm|OUT.png
//   raster-script png IN.ppm OUT.png
//   raster-script compare SCRIPT REF.ppm [SCRIPT REF.ppm ...]

#include "../script.h"
#include "tests/common/files.h"
#include "tools/replay/png.h"

#include <cstdio>
#include <string>

namespace {

bool draw(const std::string& path, raster::Surface& s) {
    std::string error;
    if (rastertest::drawScript(testfiles::readFile(path), s, error)) return true;
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
}

bool save(const std::string& path, const raster::Surface& s) {
    const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    std::string error;
    if (!png) return rastertest::writePpm(path, s);
    if (replay::writePng(path, s, error)) return true;
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
}

int compare(const std::string& script, const std::string& reference) {
    raster::Surface ours, ref;
    if (!draw(script, ours)) return 2;
    if (!rastertest::readPpm(reference, ref)) {
        std::fprintf(stderr, "%s: not a P6 image\n", reference.c_str());
        return 2;
    }
    if (ours.width != ref.width || ours.height != ref.height) {
        std::printf("%s: size %dx%d, reference %dx%d\n", script.c_str(), ours.width, ours.height, ref.width,
                    ref.height);
        return 1;
    }
    int differ = 0;
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x)
            if (ours.at(x, y) != ref.at(x, y)) {
                if (differ < 8)
                    std::printf("%s: (%d,%d) ours #%06x reference #%06x\n", script.c_str(), x, y,
                                ours.at(x, y) & 0xffffffu, ref.at(x, y) & 0xffffffu);
                ++differ;
            }
    if (differ) std::printf("%s: %d pixels differ\n", script.c_str(), differ);
    return differ ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "render" && argc == 4) {
        raster::Surface s;
        return draw(argv[2], s) && save(argv[3], s) ? 0 : 2;
    }
    if (cmd == "png" && argc == 4) {
        raster::Surface s;
        if (!rastertest::readPpm(argv[2], s)) return 2;
        return save(argv[3], s) ? 0 : 2;
    }
    if (cmd == "compare" && argc >= 4 && argc % 2 == 0) {
        int status = 0;
        for (int i = 2; i + 1 < argc; i += 2) status = std::max(status, compare(argv[i], argv[i + 1]));
        return status;
    }
    std::fprintf(stderr, "usage: raster-script render SCRIPT OUT | png IN.ppm OUT.png | compare SCRIPT REF.ppm ...\n");
    return 2;
}
