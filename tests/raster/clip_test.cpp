// clip_test.cpp: clipping, for every primitive on seeded random cases with coordinates from
// the surface's neighbourhood out to the ends of int: pixels outside the clip are never
// written, pixels inside are the same as without the clip, and an unusable surface or clip
// is never written at all.

#include "pictures.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>

namespace {

using namespace rastertest;

using Draw = std::function<void(raster::Surface&, const raster::Clip&)>;

class RandomCases {
public:
    explicit RandomCases(unsigned seed) : rng(seed) {}

    int coord() {
        switch (pick(16)) {
        case 0: return pick(2) ? INT_MIN : INT_MAX;
        case 1: return pick(2) ? -32768 : 32767;
        case 2: return int(rng());
        default: return int(pick(80)) - 20;
        }
    }

    // One primitive with random arguments, pen and brush.
    Draw primitive(std::string& what) {
        const int l = coord(), t = coord(), r = coord(), b = coord();
        const raster::Pen p{pick(4) == 0, ink};
        const raster::Brush br{pick(4) == 0, fill};
        switch (pick(6)) {
        case 0:
            what = "fillRect";
            return [=](raster::Surface& s, const raster::Clip& c) { raster::fillRect(s, c, l, t, r, b, fill); };
        case 1:
            what = "rectangle";
            return [=](raster::Surface& s, const raster::Clip& c) { raster::rectangle(s, c, l, t, r, b, p, br); };
        case 2:
            what = "ellipse";
            return [=](raster::Surface& s, const raster::Clip& c) { raster::ellipse(s, c, l, t, r, b, p, br); };
        case 3: {
            what = "polygon";
            std::vector<raster::Point> pts(pick(9));
            for (auto& pt : pts) pt = {coord(), coord()};
            return [=](raster::Surface& s, const raster::Clip& c) {
                raster::polygon(s, c, pts.data(), int(pts.size()), p, br);
            };
        }
        case 4:
            what = "line";
            return [=](raster::Surface& s, const raster::Clip& c) { raster::line(s, c, l, t, r, b, p); };
        default: {
            what = "textOut";
            std::string text(pick(6), ' ');
            for (char& ch : text) ch = char(pick(256));
            const bool opaque = pick(2);
            return [=](raster::Surface& s, const raster::Clip& c) {
                raster::textOut(s, c, l, t, text.data(), int(text.size()), ink, fill, opaque);
            };
        }
        }
    }

    // Mostly a box around part of the surface, sometimes reaching beyond it; now and then
    // any four values, empty or inverted ones among them.
    raster::Clip clip() {
        if (pick(8) == 0) return raster::Clip{coord(), coord(), coord(), coord()};
        const int left = int(pick(50)) - 10, top = int(pick(40)) - 10;
        return raster::Clip{left, top, left + int(pick(40)), top + int(pick(30))};
    }

private:
    unsigned pick(unsigned n) { return unsigned(rng() % n); }
    std::mt19937 rng;
};

bool insideClip(const raster::Clip& c, int x, int y) {
    return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
}

TEST(Clip, OutsideNeverWrittenInsideUnchanged) {
    const unsigned seed = 7351;
    RandomCases cases(seed);
    for (int i = 0; i < 8000; ++i) {
        std::string what;
        const Draw draw = cases.primitive(what);
        const raster::Clip clip = cases.clip();
        raster::Surface whole, clipped;
        whole.resize(40, 30, poison);
        clipped.resize(40, 30, poison);
        draw(whole, wholeOf(whole));
        draw(clipped, clip);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const uint32_t expected = insideClip(clip, x, y) ? whole.at(x, y) : poison;
                ASSERT_EQ(clipped.at(x, y), expected)
                    << "seed " << seed << ", case " << i << ": " << what << " at (" << x << "," << y << ") with clip "
                    << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom;
            }
    }
}

TEST(Clip, UnusableSurfacesAreNeverWritten) {
    RandomCases cases(99);
    for (int i = 0; i < 300; ++i) {
        std::string what;
        const Draw draw = cases.primitive(what);
        // A size that claims more pixels than the store holds, and an empty surface.
        raster::Surface lying;
        lying.width = 40;
        lying.height = 30;
        lying.pixels.assign(100, poison);
        draw(lying, raster::Clip{0, 0, 40, 30});
        EXPECT_EQ(lying.pixels, std::vector<uint32_t>(100, poison)) << what;
        raster::Surface empty;
        draw(empty, raster::Clip{0, 0, 40, 30});
        EXPECT_TRUE(empty.pixels.empty()) << what;
    }
}

TEST(Clip, ResizeGivesAConsistentSurface) {
    struct Case {
        const char* edge;
        int w, h;
        int width, height;
    } const cases[] = {
        {"ordinary", 5, 3, 5, 3},
        {"zero width", 0, 7, 0, 0},
        {"negative height", 4, -2, 0, 0},
    };
    for (const Case& c : cases) {
        raster::Surface s;
        s.resize(c.w, c.h, poison);
        EXPECT_EQ(s.width, c.width) << c.edge;
        EXPECT_EQ(s.height, c.height) << c.edge;
        EXPECT_EQ(s.pixels, std::vector<uint32_t>(std::size_t(c.width * c.height), poison)) << c.edge;
    }
}

} // namespace
