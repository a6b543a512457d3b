// golden_test.cpp: every drawing script under golden/ drawn by our rasterizer must equal,
// pixel for pixel, the PNG that the reference GDI renderer made of the same script
// (make_goldens.sh). A mismatch leaves ours and a difference image in the build folder, made
// with the replay tool's PNG files and picture comparison.

#include "script.h"
#include "tests/common/files.h"
#include "tools/replay/png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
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

TEST(Golden, TheSetIsThere) {
    // Guards against a moved folder silently passing the comparison below.
    EXPECT_GE(goldenCases().size(), 12u) << goldenDir;
}

class GoldenCase : public testing::TestWithParam<std::string> {};

TEST_P(GoldenCase, MatchesReferencePixelForPixel) {
    const std::string name = GetParam();
    raster::Surface expected, ours;
    std::string error;
    ASSERT_TRUE(replay::readPng((goldenDir / (name + ".png")).string(), expected, error)) << name << ".png: " << error;
    ASSERT_TRUE(rastertest::drawScript(testfiles::readFile(goldenDir / (name + ".txt")), ours, error))
        << error;
    ASSERT_EQ(ours.width, expected.width);
    ASSERT_EQ(ours.height, expected.height);
    const replay::PictureDiff diff = replay::comparePictures(ours, expected);
    if (diff.differing > 0) {
        const fs::path out = fs::path(BRENVALE_BINARY_DIR) / "raster-failures";
        fs::create_directories(out);
        replay::writePng((out / (name + ".ours.png")).string(), ours, error);
        replay::writePng((out / (name + ".diff.png")).string(), diff.picture, error);
        ADD_FAILURE() << name << ": " << diff.differing << " pixels differ, the first at (" << diff.firstX << ","
                      << diff.firstY << ") is " << std::hex << ours.at(diff.firstX, diff.firstY) << ", expected "
                      << expected.at(diff.firstX, diff.firstY) << "; ours and the difference are in " << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Raster, GoldenCase, testing::ValuesIn(goldenCases()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
