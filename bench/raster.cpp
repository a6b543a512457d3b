// raster.cpp: the speed of each rasterizer primitive on a client-sized surface (460 x 230),
// including the heavy paint's load: 270,000 outlined 10 x 9 rectangles.

#include "platform/raster/raster.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Every case sizes both its surface and its clip from these two constants, so the clip ends
// exactly at the surface's edge; change them and the literal coordinates below need checking
// again.
constexpr int clientWidth = 460, clientHeight = 230;
const raster::Pen blackPen{false, 0xff000000u};
const raster::Brush grayBrush{false, 0xff808080u};

// Built before the timed loop, so resizing the surface is not measured. The pixels persist from
// one iteration to the next, so later passes draw over earlier ones.
struct Client {
    raster::Surface s;
    raster::Clip clip{0, 0, clientWidth, clientHeight};
    Client() { s.resize(clientWidth, clientHeight); }
};

void fillRectLarge(benchmark::State& state) {
    Client c;
    for (auto _ : state) {
        raster::fillRect(c.s, c.clip, 0, 0, clientWidth, clientHeight, 0xff00ff00u);
        benchmark::ClobberMemory();
    }
    // Counts pixels, 105,800 per iteration, so the reported rate is pixels per second.
    state.SetItemsProcessed(state.iterations() * clientWidth * clientHeight);
}
BENCHMARK(fillRectLarge);

void fillRectSmall(benchmark::State& state) {
    Client c;
    int x = 0;
    for (auto _ : state) {
        raster::fillRect(c.s, c.clip, x, 50, x + 10, 59, 0xff00ff00u);
        // Steps of 11 wrap from 429 back to 0, so the right edge reaches at most 439 and nothing
        // is clipped.
        x = (x + 11) % 440;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(fillRectSmall);

void rectangle10x9(benchmark::State& state) {
    Client c;
    int x = 0, y = 0;
    for (auto _ : state) {
        raster::rectangle(c.s, c.clip, x, y, x + 10, y + 9, blackPen, grayBrush);
        x += 7;
        // x gets as far as 448 and y as far as 215, so the furthest rectangle ends at 458, 224 and
        // clipping never cuts one.
        if (x > 450) x = 0, y = (y + 5) % 220;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(rectangle10x9);

// A window that lies wholly outside the client area: rejected before any pixel work.
void rectangleOutside(benchmark::State& state) {
    Client c;
    int x = 0;
    for (auto _ : state) {
        raster::rectangle(c.s, c.clip, x, 240, x + 10, 249, blackPen, grayBrush);
        x = (x + 7) % 450;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(rectangleOutside);

// The heavy paint's share: 270,000 windows of 10 x 9 over the client area, a few partly
// clipped at its right and bottom edges.
void rectangles270k(benchmark::State& state) {
    Client c;
    for (auto _ : state) {
        int x = 0, y = 0;
        for (int i = 0; i < 270000; ++i) {
            raster::rectangle(c.s, c.clip, x, y, x + 10, y + 9, blackPen, grayBrush);
            x += 9;
            // A row starts at x = 0, 9, ... 459, 52 rectangles of which the last is cut at the
            // right edge; rows run from y = 0 to 224, the last cut at the bottom. That is 1,508
            // per pass, so the count covers the client about 179 times.
            if (x > clientWidth) x = 0, y = y + 8 > clientHeight ? 0 : y + 8;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 270000);
}
BENCHMARK(rectangles270k)->Unit(benchmark::kMillisecond);

void ellipseIn(benchmark::State& state, int left, int top, int right, int bottom) {
    Client c;
    for (auto _ : state) {
        raster::ellipse(c.s, c.clip, left, top, right, bottom, blackPen, raster::Brush{false, 0xffffff00u});
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(ellipseIn, sun40, 10, 10, 50, 50);
BENCHMARK_CAPTURE(ellipseIn, lake400x75, 30, 150, 430, 225);

void polygonTallQuad(benchmark::State& state) {
    Client c;
    // A trapezoid 5 pixels wide at the top and 20 at the bottom, so both long sides slope and the
    // span's width changes on the way down.
    const raster::Point quad[] = {{82, 55}, {87, 55}, {94, 230}, {74, 230}};
    for (auto _ : state) {
        raster::polygon(c.s, c.clip, quad, 4, blackPen, grayBrush);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(polygonTallQuad);

void lineAcross(benchmark::State& state) {
    Client c;
    for (auto _ : state) {
        raster::line(c.s, c.clip, 0, 20, 459, 210, blackPen);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(lineAcross);

void textOutString(benchmark::State& state, const char* text) {
    Client c;
    // Measured once outside the loop, so strlen adds nothing to the timing.
    const int length = int(std::strlen(text));
    for (auto _ : state) {
        raster::textOut(c.s, c.clip, 34, 13, text, length, 0xff000000u, 0xffffffffu, true);
        benchmark::ClobberMemory();
    }
}
// One letter against a whole title separates the fixed cost of a call from the cost per character.
BENCHMARK_CAPTURE(textOutString, letter, "L");
BENCHMARK_CAPTURE(textOutString, title, "'Brenvale' tool -  press key <F1> for Help");

} // namespace

BENCHMARK_MAIN();
