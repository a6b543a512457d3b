// paint.cpp: the cost of painting the picture into a 1920 x 1080 client area (and 3840 x 2160,
// and the default 460 x 230): the default scene, 100 building sets, the heavy case (100 sets of
// nine repetitions at zoom 2 with nine tall rows of 20 pixels, spread over the client), and one
// step of a horizon drag on the heavy case, each on one thread and on the automatic pool. The
// yardsticks are writes of the same frame: a memset of a frame in cache (xMemset) and of one that
// is not (xUncached); a streaming store of the frame is measured beside them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unistd.h>

#include "bench/paint_scene.h"
#include "platform/core/core.h"
#include "platform/core/hostcpus.h"
#include "platform/core/renderthreads.h"
#include "platform/raster/drawlist.h"
#include "platform/headless/headlessbackend.h"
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

// Frames of this many bytes, enough of them that written one after the other, each has left the
// caches (four times the last level, or 256 MB when that is not known) by the time it comes again.
class FrameRing {
public:
    explicit FrameRing(std::size_t bytes) {
#ifdef _SC_LEVEL3_CACHE_SIZE
        long cache = sysconf(_SC_LEVEL3_CACHE_SIZE);
#else
        long cache = 0; // the C library cannot tell (the browser build)
#endif
        if (cache <= 0) cache = 64L << 20;
        const std::size_t total = std::max<std::size_t>(4 * std::size_t(cache), 256u << 20);
        frames_.resize(std::max<std::size_t>(total / bytes + 1, 3));
        for (auto& frame : frames_) frame.assign(bytes / 4, 1); // the pages exist before timing
    }
    uint32_t* next() {
        next_ = (next_ + 1) % frames_.size();
        return frames_[next_].data();
    }

private:
    std::vector<std::vector<uint32_t>> frames_;
    std::size_t next_ = 0;
};

// The time of a memset of a frame that is in no cache, the best of a few runs, measured once.
double uncachedSeconds(std::size_t bytes) {
    static std::map<std::size_t, double> measured;
    if (auto found = measured.find(bytes); found != measured.end()) return found->second;
    FrameRing ring(bytes);
    double best = 1e9;
    for (int run = 0; run < 60; ++run) {
        uint32_t* frame = ring.next();
        const auto start = std::chrono::steady_clock::now();
        std::memset(frame, run & 0xff, bytes);
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return measured[bytes] = best;
}

// The frame written with stores that bypass the caches (SSE2 streaming stores; elsewhere a
// memset), the floor of writing a frame to memory.
void streamFrame(uint32_t* frame, std::size_t bytes, uint32_t value) {
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(int(value));
    auto* p = reinterpret_cast<__m128i*>(frame);
    for (std::size_t i = 0, n = bytes / 16; i < n; ++i) _mm_stream_si128(p + i, v);
    _mm_sfence();
#else
    std::memset(frame, int(value & 0xff), bytes);
#endif
}

// The counters every case reports: its time as a multiple of each yardstick.
void reportRatios(benchmark::State& state, std::size_t bytes) {
    const auto ratio = [&](double yardstick) {
        return benchmark::Counter(double(state.iterations()) * yardstick,
                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    };
    state.counters["xMemset"] = ratio(memsetSeconds(bytes));
    state.counters["xUncached"] = ratio(uncachedSeconds(bytes));
}

// The case's arguments: client width and height, and the threads (0 for one per core).
struct Setup {
    explicit Setup(benchmark::State& state)
        : width(int(state.range(0))), height(int(state.range(1))), window(width, height) {
        raster::setRenderThreads(int(state.range(2)));
    }
    ~Setup() { raster::setRenderThreads(0); }
    // Reports the time of an iteration as a multiple of the yardsticks, and the threads used.
    void report(benchmark::State& state) const {
        reportRatios(state, std::size_t(width) * std::size_t(height) * 4);
        state.counters["threads"] = raster::renderThreads();
    }
    int width, height;
    Window window;
};

std::size_t frameBytes(const benchmark::State& state) {
    return std::size_t(state.range(0)) * std::size_t(state.range(1)) * 4;
}

// Times write(value) of one frame per iteration, a new value each time.
template <class Write> void writeFrames(benchmark::State& state, Write write) {
    uint32_t value = 0;
    for (auto _ : state) {
        write(++value);
        benchmark::ClobberMemory();
    }
    reportRatios(state, frameBytes(state));
}

void memsetFrame(benchmark::State& state) {
    std::vector<uint32_t> frame(frameBytes(state) / 4);
    writeFrames(state, [&](uint32_t value) { std::memset(frame.data(), int(value & 0xff), frame.size() * 4); });
}

// A memset of a frame that is not in cache: each iteration writes the next frame of the ring.
void memsetUncached(benchmark::State& state) {
    const std::size_t bytes = frameBytes(state);
    FrameRing ring(bytes);
    writeFrames(state, [&](uint32_t value) { std::memset(ring.next(), int(value & 0xff), bytes); });
}

void streamStore(benchmark::State& state) {
    const std::size_t bytes = frameBytes(state);
    std::vector<uint32_t> frame(bytes / 4 + 4);
    // 16-byte aligned for the streaming stores.
    uint32_t* aligned = frame.data() + (16 - reinterpret_cast<uintptr_t>(frame.data()) % 16) % 16 / 4;
    writeFrames(state, [&](uint32_t value) { streamFrame(aligned, bytes, value); });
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
    reportRatios(state, frame.pixels.size() * 4);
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
#define FRAME_CASE(name) \
    BENCHMARK(name)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime()
FRAME_CASE(memsetFrame);
FRAME_CASE(memsetUncached);
FRAME_CASE(streamStore);
FRAME_CASE(fillFrame);
#define PAINT_CASE(name, sizes)                                                                           \
    BENCHMARK(name)->ArgNames({"w", "h", "threads"})sizes->Unit(benchmark::kMillisecond)->UseRealTime()
#define FULL_HD ->Args({1920, 1080, 1})->Args({1920, 1080, 2})->Args({1920, 1080, 4})->Args({1920, 1080, 0})
#define ALL_SIZES FULL_HD->Args({3840, 2160, 1})->Args({3840, 2160, 0})->Args({460, 230, 1})->Args({460, 230, 0})
PAINT_CASE(defaultScene, ALL_SIZES);
PAINT_CASE(hundredSets, FULL_HD);
// 958 x 504 is the page's client area in the browser benchmark's window, which times the same
// scene from a key to the pixels on the canvas.
PAINT_CASE(heavy, ALL_SIZES->Args({958, 504, 1}));
PAINT_CASE(horizonDragStep, FULL_HD);

} // namespace

// The run's header says how many threads the automatic pool has (threads:0) and how many CPUs
// the process may use, so that figures taken under taskset or in a container can be read.
int main(int argc, char** argv) {
    core::tellRenderThreads();
    benchmark::AddCustomContext("render_pool", std::to_string(raster::renderThreads()));
    benchmark::AddCustomContext("cpus_allowed", std::to_string(hostcpus::allowed()));
    // The yardsticks are measured first, while no render thread is at work.
    for (const std::size_t pixels : {460u * 230u, 1920u * 1080u, 3840u * 2160u}) {
        memsetSeconds(pixels * 4);
        uncachedSeconds(pixels * 4);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
