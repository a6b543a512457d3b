// golden_test.cpp: every drawing script under golden/ drawn by our rasterizer must equal,
// pixel for pixel, the PNG that the reference GDI renderer made of the same script
// (make_goldens.sh). A mismatch leaves ours and a difference image in the build folder.

#include "script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path goldenDir = fs::path(BRENVALE_SOURCE_DIR) / "tests" / "raster" / "golden";

std::vector<std::string> goldenCases() {
    std::vector<std::string> names;
    if (fs::is_directory(goldenDir))
        for (const auto& entry : fs::directory_iterator(goldenDir))
            if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Differences in red on a faded copy of the expected picture.
raster::Surface differenceImage(const raster::Surface& ours, const raster::Surface& expected) {
    raster::Surface d;
    d.resize(expected.width, expected.height);
    for (std::size_t i = 0; i < d.pixels.size(); ++i) {
        const uint32_t e = expected.pixels[i];
        const uint32_t faded = 0xff000000u | (((e >> 2) & 0x3f3f3fu) + 0xc0c0c0u);
        d.pixels[i] = ours.pixels[i] == e ? faded : 0xffff0000u;
    }
    return d;
}

TEST(Golden, TheSetIsThere) {
    // Guards against a moved folder silently passing the comparison below.
    EXPECT_GE(goldenCases().size(), 12u) << goldenDir;
}

class GoldenCase : public testing::TestWithParam<std::string> {};

TEST_P(GoldenCase, MatchesReferencePixelForPixel) {
    const std::string name = GetParam();
    raster::Surface expected, ours;
    ASSERT_TRUE(rastertest::readPng((goldenDir / (name + ".png")).string(), expected)) << name << ".png";
    std::string error;
    ASSERT_TRUE(rastertest::drawScript(rastertest::readText((goldenDir / (name + ".txt")).string()), ours, error))
        << error;
    ASSERT_EQ(ours.width, expected.width);
    ASSERT_EQ(ours.height, expected.height);
    int differ = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (ours.at(x, y) != expected.at(x, y) && ++differ <= 5)
                ADD_FAILURE() << name << ": pixel (" << x << "," << y << ") is " << std::hex << ours.at(x, y)
                              << ", expected " << expected.at(x, y);
    if (differ > 0) {
        const fs::path out = fs::path(BRENVALE_BINARY_DIR) / "raster-failures";
        fs::create_directories(out);
        rastertest::writePng((out / (name + ".ours.png")).string(), ours);
        rastertest::writePng((out / (name + ".diff.png")).string(), differenceImage(ours, expected));
        ADD_FAILURE() << name << ": " << differ << " pixels differ; ours and the difference are in " << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Raster, GoldenCase, testing::ValuesIn(goldenCases()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
