// pngcodec_test.cpp: the zlib PNG codec of the Windows build against libpng: the encoder writes
// byte for byte the file libpng writes, for a table of pictures that reach each of its choices
// (window sizes, one row or column, several IDAT chunks, every filter), and the decoder reads
// back what either wrote and refuses damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>

#include "tests/common/files.h"
#include "tools/replay/png.h"
#include "tools/replay/pngcodec.h"

namespace {

namespace fs = std::filesystem;

std::string libpngBytes(const raster::Surface& picture) {
    // One file per test and run: ctest runs the tests of this program side by side, and another
    // build's tests may run at the same time.
    const fs::path file = fs::temp_directory_path() /
                          ("brenvale-pngcodec-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                           "-" + std::to_string(::getpid()) + ".png");
    std::string error;
    EXPECT_TRUE(replay::writePng(file.string(), picture, error)) << error;
    std::string bytes = testfiles::readFile(file);
    fs::remove(file);
    return bytes;
}

// A picture of w x h: bands and a gradient, noise in a share of the pixels (1 in noiseEvery; 0
// for none), so that rows choose different filters.
raster::Surface makePicture(int w, int h, int noiseEvery, unsigned seed) {
    std::mt19937 random(seed);
    raster::Surface s;
    s.resize(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t p = 0xff000000u | (uint32_t(x * 7 & 0xff) << 16) | (uint32_t(y * 3 & 0xff) << 8) |
                         uint32_t((x / 16 + y / 9) % 2 ? 0x40 : 0xc0);
            if (noiseEvery > 0 && random() % unsigned(noiseEvery) == 0) p = 0xff000000u | (random() & 0xffffffu);
            s.pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] = p;
        }
    }
    return s;
}

TEST(PngCodec, WritesTheBytesLibpngWrites) {
    struct Case {
        const char* edge;
        int w, h, noiseEvery;
    } cases[] = {
        {"1 x 1", 1, 1, 0},
        {"one row: no filter that looks up", 37, 1, 3},
        {"one column: no filter that looks left", 1, 41, 3},
        {"tiny data: the narrowest window", 4, 4, 2},
        {"data of a few KiB: a narrowed window", 40, 30, 5},
        {"just over 16 KiB: the full window", 80, 69, 7},
        {"the window's size, plain", 460, 230, 0},
        {"the window's size, some noise", 460, 230, 50},
        {"noise everywhere: many IDAT chunks", 200, 150, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        const raster::Surface picture = makePicture(c.w, c.h, c.noiseEvery, unsigned(c.w * 1000 + c.h));
        const std::string expected = libpngBytes(picture);
        const std::string actual = replay::encodePng(picture);
        EXPECT_EQ(actual.size(), expected.size());
        EXPECT_TRUE(actual == expected) << "the bytes differ from libpng's";
    }
}

TEST(PngCodec, ReadsBackWhatIsWritten) {
    const raster::Surface picture = makePicture(123, 45, 4, 7);
    for (const std::string& bytes : {replay::encodePng(picture), libpngBytes(picture)}) {
        raster::Surface back;
        std::string error;
        ASSERT_TRUE(replay::decodePng(bytes, back, error)) << error;
        EXPECT_EQ(back.width, picture.width);
        EXPECT_EQ(back.height, picture.height);
        EXPECT_TRUE(back.pixels == picture.pixels);
    }
}

TEST(PngCodec, RefusesDamagedFiles) {
    const std::string good = replay::encodePng(makePicture(20, 10, 3, 1));
    struct Case {
        const char* edge;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a PNG", "GIF89a" + good.substr(6)},
        {"cut inside a chunk", good.substr(0, good.size() / 2)},
        {"a changed byte in the picture data", [&] {
             std::string b = good;
             b[60] = char(b[60] ^ 0x10);
             return b;
         }()},
        {"no IEND", good.substr(0, good.size() - 12)},
    };
    for (const Case& c : cases) {
        raster::Surface back;
        std::string error;
        EXPECT_FALSE(replay::decodePng(c.bytes, back, error)) << c.edge;
        EXPECT_FALSE(error.empty()) << c.edge;
    }
}

} // namespace
