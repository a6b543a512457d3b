// drawlist_test.cpp: the recorded path equals the immediate one. Random lists of calls (every
// primitive, overlapping, under random clips, coordinates from the surface out to the ends of
// int) are drawn once call by call and once recorded, culled and rendered in bands on 1, 2 and
// more threads; the pixels must be the same. The seed is printed; BRENVALE_SEED repeats one.

#include "platform/raster/drawlist.h"
#include "platform/raster/threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// One call, drawn either way: at once into a surface, or into a draw list.
struct Call {
    std::string what;
    std::function<void(raster::Surface&)> now;
    std::function<void(raster::DrawList&)> record;
};

class RandomCalls {
public:
    RandomCalls(unsigned seed, int width, int height) : rng(seed), width(width), height(height) {}

    Call next() {
        const raster::Clip clip = randomClip();
        const int l = coord(width), t = coord(height), r = coord(width), b = coord(height);
        const raster::Pen pen{pick(5) == 0, color()};
        const raster::Brush brush{pick(5) == 0, color()};
        switch (pick(8)) {
        case 0: {
            const uint32_t c = color();
            return {"fillRect", [=](raster::Surface& s) { raster::fillRect(s, clip, l, t, r, b, c); },
                    [=](raster::DrawList& d) { d.fillRect(clip, l, t, r, b, c); }};
        }
        case 1:
        case 2: // the program's most frequent call, often over what came before
            return {"rectangle",
                    [=](raster::Surface& s) { raster::rectangle(s, clip, l, t, r, b, pen, brush); },
                    [=](raster::DrawList& d) { d.rectangle(clip, l, t, r, b, pen, brush); }};
        case 3:
            return {"ellipse", [=](raster::Surface& s) { raster::ellipse(s, clip, l, t, r, b, pen, brush); },
                    [=](raster::DrawList& d) { d.ellipse(clip, l, t, r, b, pen, brush); }};
        case 4: {
            std::vector<raster::Point> points(std::size_t(1 + pick(7)));
            for (auto& p : points) p = raster::Point{coord(width), coord(height)};
            const int n = int(points.size());
            return {"polygon",
                    [=](raster::Surface& s) { raster::polygon(s, clip, points.data(), n, pen, brush); },
                    [=](raster::DrawList& d) { d.polygon(clip, points.data(), n, pen, brush); }};
        }
        case 5:
        case 6:
            return {"line", [=](raster::Surface& s) { raster::line(s, clip, l, t, r, b, pen); },
                    [=](raster::DrawList& d) { d.line(clip, l, t, r, b, pen); }};
        default: {
            std::string text(pick(12), ' ');
            for (char& c : text) c = char(pick(256));
            const bool opaque = pick(3) != 0;
            const uint32_t ink = color(), paper = color();
            const int n = int(text.size());
            return {"textOut",
                    [=](raster::Surface& s) { raster::textOut(s, clip, l, t, text.data(), n, ink, paper, opaque); },
                    [=](raster::DrawList& d) { d.textOut(clip, l, t, text.data(), n, ink, paper, opaque); }};
        }
        }
    }

    // Full-surface fills and wide boxes now and then, so that much of a list is covered later.
    Call cover() {
        const uint32_t c = color();
        const int l = int(pick(unsigned(width))) - 8, t = int(pick(unsigned(height))) - 8;
        const int r = pick(2) ? width + 5 : l + int(pick(unsigned(width))), b = t + int(pick(unsigned(height)));
        const raster::Clip clip = pick(2) ? raster::Clip{0, 0, width, height} : randomClip();
        return {"fillRect", [=](raster::Surface& s) { raster::fillRect(s, clip, l, t, r, b, c); },
                [=](raster::DrawList& d) { d.fillRect(clip, l, t, r, b, c); }};
    }

    // A window grid: columns of cells side by side, each drawn from the top down, as the
    // program draws a building; now and then a cell or a column that must not be joined to the
    // ones before it (another height, colours, no pen or brush, upside down, a gap, an overlap,
    // another top, fewer cells).
    std::vector<Call> cellGrid() {
        const raster::Clip clip = randomClip();
        // Coordinates anywhere in int, kept far enough from its top for the grid to fit.
        int left = std::min(coord(width), INT_MAX - 256);
        const int gridTop = std::min(coord(height), INT_MAX - 512);
        const int cellHeight = pick(4) == 0 ? 1 : 1 + int(pick(30));
        const int rows = int(pick(12)) + 1;
        const raster::Pen pen{false, color()};
        const raster::Brush brush{false, color()};
        std::vector<Call> cells;
        for (int column = int(pick(4)) + 1; column > 0; --column) {
            const int right = pick(4) == 0 ? left + 1 : left + 1 + int(pick(40));
            int top = pick(12) == 0 ? gridTop + 1 : gridTop;
            const int count = pick(12) == 0 && rows > 1 ? rows - 1 : rows;
            for (int n = 0; n < count; ++n) {
                const int h = pick(8) == 0 ? cellHeight + 1 : cellHeight;
                raster::Pen p = pen;
                raster::Brush b = brush;
                if (pick(12) == 0) p.null = true;
                if (pick(12) == 0) b.null = true;
                if (pick(12) == 0) b.color ^= 0x10u;
                int t = top, bottom = top + h;
                if (pick(16) == 0) std::swap(t, bottom);
                const int l = left, r = right;
                cells.push_back({"cell", [=](raster::Surface& s) { raster::rectangle(s, clip, l, t, r, bottom, p, b); },
                                 [=](raster::DrawList& d) { d.rectangle(clip, l, t, r, bottom, p, b); }});
                top += h;
            }
            const unsigned next = pick(10);
            left = next == 0 ? right + 1 : next == 1 ? right - 1 : right;
        }
        return cells;
    }

    unsigned pick(unsigned n) { return n == 0 ? 0 : unsigned(rng() % n); }

private:
    // Mostly around the surface; sometimes far outside, up to the ends of int.
    int coord(int size) {
        switch (pick(20)) {
        case 0: return pick(2) ? INT_MIN : INT_MAX;
        case 1: return pick(2) ? -32768 : 32767;
        case 2: return int(rng());
        case 3: return int(pick(200000)) - 100000;
        default: return int(pick(unsigned(size) + 40)) - 20;
        }
    }
    raster::Clip randomClip() {
        if (pick(3) == 0) return raster::Clip{0, 0, width, height};
        if (pick(10) == 0) return raster::Clip{coord(width), coord(height), coord(width), coord(height)};
        const int l = int(pick(unsigned(width) + 20)) - 10, t = int(pick(unsigned(height) + 20)) - 10;
        return raster::Clip{l, t, l + int(pick(unsigned(width))), t + int(pick(unsigned(height)))};
    }
    uint32_t color() { return 0xff000000u | (uint32_t(rng()) & 0xffffffu); }

    std::mt19937 rng;
    int width, height;
};

unsigned baseSeed() {
    if (const char* s = std::getenv("BRENVALE_SEED")) return unsigned(std::strtoul(s, nullptr, 10));
    return std::random_device{}();
}

// The first pixel where two surfaces differ, as text, or empty when they are the same.
std::string firstDifference(const raster::Surface& a, const raster::Surface& b) {
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                char line[96];
                std::snprintf(line, sizeof line, "pixel (%d, %d): %08x at once, %08x recorded", x, y, a.at(x, y),
                              b.at(x, y));
                return line;
            }
    return {};
}

// The first pixel of drawn that differs from the background it started from and lies outside
// box, as text, or empty when every changed pixel is inside it.
std::string changedOutside(const raster::Surface& drawn, uint32_t background, const raster::Box& box) {
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x)
            if (drawn.at(x, y) != background && !(x >= box.left && x < box.right && y >= box.top && y < box.bottom))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") changed outside the box returned";
    return {};
}

struct Size {
    int width, height;
};

TEST(DrawList, equalsDrawingAtOnceOnAnyNumberOfThreads) {
    const unsigned seed = baseSeed();
    std::printf("draw list seed %u (BRENVALE_SEED=%u repeats it)\n", seed, seed);
    // Small surfaces, one band high and many; the large ones are spread over threads, the
    // widest in bands of half the height.
    const Size sizes[] = {{1, 1}, {37, 5}, {120, 90}, {64, 700}, {640, 480}, {1100, 260}, {2100, 70}};
    const int threadCounts[] = {1, 2, 7};
    raster::DrawList list;
    for (int round = 0; round < 8 * int(std::size(sizes)); ++round) {
        const Size size = sizes[std::size_t(round) % std::size(sizes)];
        const unsigned caseSeed = seed + unsigned(round);
        RandomCalls random(caseSeed, size.width, size.height);
        std::vector<Call> calls;
        // Two rounds on every size, the one-band, the 1 x 1 and the tall surface included, have a
        // list long enough to be sorted into bands on several threads at once.
        const bool longList = round / int(std::size(sizes)) % 4 == 3;
        const int count = longList ? 9000 + int(random.pick(8000)) : int(random.pick(300)) + 1;
        for (int i = 0; i < count; ++i) {
            if (random.pick(5) == 0) {
                for (Call& c : random.cellGrid()) calls.push_back(std::move(c));
                continue;
            }
            calls.push_back(random.pick(6) == 0 ? random.cover() : random.next());
        }

        raster::Surface expected;
        expected.resize(size.width, size.height, 0xff123456u);
        for (const Call& c : calls) c.now(expected);
        for (const int threads : threadCounts) {
            raster::setRenderThreads(threads);
            raster::Surface got;
            got.resize(size.width, size.height, 0xff123456u);
            list.bind(size.width, size.height);
            for (const Call& c : calls) c.record(list);
            const raster::Box changed = list.render(got);
            EXPECT_TRUE(list.empty());
            const std::string difference = firstDifference(expected, got);
            EXPECT_EQ(difference, "") << "case seed " << caseSeed << ", " << size.width << " x " << size.height
                                      << ", " << count << " calls, " << threads << " threads";
            // Every pixel that changed is inside the box the list reports.
            EXPECT_EQ(changedOutside(got, 0xff123456u, changed), "") << "case seed " << caseSeed;
        }
    }
    raster::setRenderThreads(0);
}

// A surface that is not of the list's size is left alone, and the list is emptied all the same.
TEST(DrawList, leavesASurfaceOfAnotherSizeAlone) {
    raster::DrawList list;
    list.bind(50, 40);
    list.fillRect(raster::Clip{0, 0, 50, 40}, 0, 0, 50, 40, 0xff000000u);
    raster::Surface other;
    other.resize(40, 50);
    list.render(other);
    EXPECT_TRUE(list.empty());
    for (uint32_t p : other.pixels) ASSERT_EQ(p, 0xffffffffu);
}

} // namespace
