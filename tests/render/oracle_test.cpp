// oracle_test.cpp: the program's pictures against the reference GDI's rendering of the same
// calls. Each scene in oracle/ runs through brenvale-replay; its snapshot must equal, pixel for
// pixel, the reference picture beside the script (made by oracle/make_goldens.py), except in the
// text cells listed in the scene's .mask file, where the two fonts differ by design.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/raster/raster.h"
#include "tests/common/files.h"
#include "tools/replay/png.h"
#include "tools/replay/replay.h"

namespace {

namespace fs = std::filesystem;

struct Cell {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The text cells of a scene: the reference's cell, widened to ours where our glyphs are wider.
std::vector<Cell> readMask(const fs::path& path) {
    std::vector<Cell> cells;
    std::ifstream in(path);
    int x, y, width, height;
    std::string text;
    while (in >> x >> y >> width >> height >> text) {
        width = std::max(width, raster::textWidth(text.c_str(), int(text.size())));
        cells.push_back({x, y, x + width, y + height});
    }
    return cells;
}

class OracleTest : public ::testing::TestWithParam<const char*> {};

TEST_P(OracleTest, PictureEqualsTheReferenceOutsideTheTextCells) {
    const std::string name = GetParam();
    const fs::path scenes = fs::path(BRENVALE_SOURCE_DIR) / "tests/render/oracle";
    const fs::path out = fs::path(BRENVALE_BINARY_DIR) / "tests/render-oracle";
    fs::create_directories(out / "drive");

    replay::Options options;
    options.time = 1000000;
    options.outDir = out.string();
    options.driveC = (out / "drive").string();
    std::ostringstream log, errors;
    ASSERT_EQ(replay::runScript(options, name, testfiles::readFile(scenes / (name + ".replay")), log, errors), 0)
        << errors.str();

    raster::Surface actual, expected;
    std::string error;
    ASSERT_TRUE(replay::readPng((out / (name + ".png")).string(), actual, error)) << error;
    ASSERT_TRUE(replay::readPng((scenes / (name + ".png")).string(), expected, error)) << error;
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    const std::vector<Cell> cells = readMask(scenes / (name + ".mask"));
    ASSERT_FALSE(cells.empty()) << "every scene shows the pad's letter";

    // Differences are painted red on a paled copy of our picture, written beside it.
    raster::Surface diff = actual;
    long differing = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            uint32_t& shown = diff.pixels[size_t(y) * size_t(actual.width) + size_t(x)];
            shown = 0xff000000u | ((shown >> 1) & 0x7f7f7fu) | 0x808080u;
            if (std::any_of(cells.begin(), cells.end(), [&](const Cell& c) { return c.contains(x, y); }))
                continue;
            if (actual.at(x, y) == expected.at(x, y)) continue;
            shown = 0xffff0000u;
            if (differing++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (differing > 0) replay::writePng((out / (name + ".diff.png")).string(), diff, error);
    EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << "); see "
                            << (out / (name + ".diff.png")).string();
}

INSTANTIATE_TEST_SUITE_P(Scenes, OracleTest, ::testing::Values("first", "buildings"));

} // namespace
