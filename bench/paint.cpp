// paint.cpp: the cost of painting the picture into a 1920 x 1080 client area (and 3840 x 2160): the
// default scene, 100 building sets, the heavy case (100 sets of nine repetitions at zoom 2 with
// nine tall rows of 20 pixels, spread over the client), and one step of a horizon drag on the
// heavy case, each on one thread and on all. The yardstick is a memset of the same frame: every
// case reports its time as a multiple of it (xMemset).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <vector>

#include "bench/paint_scene.h"
#include "platform/core/core.h"
#include "platform/raster/drawlist.h"
#include "platform/headless/headless.h"
#include "render/layout.h"

namespace {

// The headless backend without its copy of every presented picture: what is measured is the
// program's drawing and the rasterizer, not a backend showing the result.
class QuietBackend : public headless::HeadlessBackend {
public:
    void present(HWND, const RECT&) override {}
};

// The program's window, opened and painted once.
class Window {
public:
    Window(int width, int height) {
        backend.setClientSize(width, height);
        handle = benchscene::openWindow(backend);
        UpdateWindow(handle);
    }
    ~Window() { benchscene::closeAll(); }
    HWND handle = nullptr;

private:
    QuietBackend backend;
};

using benchscene::makeHeavy;
using benchscene::placeHundredSets;

// The time of a memset of a frame of this many bytes, the best of a few runs, measured once.
double memsetSeconds(std::size_t bytes) {
    static std::map<std::size_t, double> measured;
    if (auto found = measured.find(bytes); found != measured.end()) return found->second;
    std::vector<uint32_t> frame(bytes / 4);
    double best = 1e9;
    for (int run = 0; run < 200; ++run) {
        const auto start = std::chrono::steady_clock::now();
        std::memset(frame.data(), run & 0xff, bytes);
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return measured[bytes] = best;
}

// The case's arguments: client width and height, and the threads (0 for one per core).
struct Setup {
    explicit Setup(benchmark::State& state)
        : width(int(state.range(0))), height(int(state.range(1))), window(width, height) {
        raster::setRenderThreads(int(state.range(2)));
    }
    ~Setup() { raster::setRenderThreads(0); }
    // Reports the time of an iteration as a multiple of the memset of the frame.
    void report(benchmark::State& state) const {
        const double yardstick = memsetSeconds(std::size_t(width) * std::size_t(height) * 4);
        state.counters["xMemset"] = benchmark::Counter(double(state.iterations()) * yardstick,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["threads"] = raster::renderThreads();
    }
    int width, height;
    Window window;
};

void memsetFrame(benchmark::State& state) {
    const std::size_t bytes = std::size_t(state.range(0)) * std::size_t(state.range(1)) * 4;
    std::vector<uint32_t> frame(bytes / 4);
    int value = 0;
    for (auto _ : state) {
        std::memset(frame.data(), ++value & 0xff, bytes);
        benchmark::ClobberMemory();
    }
    state.counters["xMemset"] = benchmark::Counter(double(state.iterations()) * memsetSeconds(bytes),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The rasterizer's fill of the whole frame, the loop behind the erase, the sky and the ground.
void fillFrame(benchmark::State& state) {
    raster::Surface frame;
    frame.resize(int(state.range(0)), int(state.range(1)));
    const raster::Clip all{0, 0, frame.width, frame.height};
    uint32_t color = 0xff000000u;
    for (auto _ : state) {
        raster::fillRect(frame, all, 0, 0, frame.width, frame.height, ++color);
        benchmark::ClobberMemory();
    }
    state.counters["xMemset"] = benchmark::Counter(double(state.iterations()) * memsetSeconds(frame.pixels.size() * 4),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void repaint(benchmark::State& state, Setup& setup) {
    for (auto _ : state) requestFullRedraw(setup.window.handle);
    state.SetItemsProcessed(state.iterations());
    setup.report(state);
}

void defaultScene(benchmark::State& state) {
    Setup setup(state);
    repaint(state, setup);
}

void hundredSets(benchmark::State& state) {
    Setup setup(state);
    placeHundredSets(9, 5);
    repaint(state, setup);
}

void heavy(benchmark::State& state) {
    Setup setup(state);
    makeHeavy();
    repaint(state, setup);
}

// Each step moves the horizon by 5 pixels, rescales the sets and repaints, as a mouse move
// during a drag does; the sets are put back between steps so that every step has the same work.
void horizonDragStep(benchmark::State& state) {
    Setup setup(state);
    HWND handle = setup.window.handle;
    makeHeavy();
    const Scene start = scene;
    int16_t y = 300;
    for (auto _ : state) {
        scene.backgroundDirty = 1;
        setHorizon(handle, y);
        y = y == 300 ? 305 : 300;
        state.PauseTiming();
        for (int i = 0; i < MaxBuildingSets; ++i) scene.buildingSets[i] = start.buildingSets[i];
        state.ResumeTiming();
    }
    setup.report(state);
}

// Real time: the threads' work is what a paint waits for.
BENCHMARK(memsetFrame)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(fillFrame)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
#define PAINT_CASE(name, sizes)                                                                           \
    BENCHMARK(name)->ArgNames({"w", "h", "threads"})sizes->Unit(benchmark::kMillisecond)->UseRealTime()
#define FULL_HD ->Args({1920, 1080, 1})->Args({1920, 1080, 2})->Args({1920, 1080, 4})->Args({1920, 1080, 0})
#define BOTH_SIZES FULL_HD->Args({3840, 2160, 1})->Args({3840, 2160, 0})
PAINT_CASE(defaultScene, BOTH_SIZES);
PAINT_CASE(hundredSets, FULL_HD);
PAINT_CASE(heavy, BOTH_SIZES);
PAINT_CASE(horizonDragStep, FULL_HD);

} // namespace

BENCHMARK_MAIN();
