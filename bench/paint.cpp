// paint.cpp: the cost of painting the picture into a 1920 x 1080 client area: the default scene,
// 100 building sets, the heavy case (100 sets of nine repetitions at zoom 2 with nine tall rows of
// 20 pixels, spread over the client), and one step of a horizon drag on the heavy case.
#include <benchmark/benchmark.h>

#include "app/wndproc.h"
#include "platform/core/core.h"
#include "platform/headless/headless.h"
#include "render/layout.h"
#include "scene/scene.h"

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
    Window() {
        core::resetState();
        scene = Scene{};
        platform::setBackend(&backend);
        backend.setClientSize(1920, 1080);
        WNDCLASS wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = WNDPROC;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "Brenvale";
        RegisterClass(&wc);
        handle = CreateWindow("Brenvale", "Brenvale", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 470,
                              270, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(handle, SW_SHOWNORMAL);
        UpdateWindow(handle);
    }
    ~Window() {
        core::resetState();
        platform::setBackend(nullptr);
        scene = Scene{};
    }
    HWND handle = nullptr;

private:
    QuietBackend backend;
};

// Fills the table with 100 sets on a 10 x 10 grid over the client area.
void placeHundredSets(int16_t floorHeight, int16_t tallFloors) {
    for (int i = 0; i < MaxBuildingSets; ++i)
        scene.buildingSets[i] = BuildingSet{3, floorHeight, tallFloors, int16_t(i % 10 * 192),
                                            int16_t(100 + i / 10 * 95)};
    scene.lastSetIndex = MaxBuildingSets - 1;
}

void makeHeavy() {
    placeHundredSets(20, 9);
    scene.setsPerClick = 9;
    scene.zoom = 2.0f;
}

void repaint(benchmark::State& state, HWND window) {
    for (auto _ : state) requestFullRedraw(window);
    state.SetItemsProcessed(state.iterations());
}

void defaultScene(benchmark::State& state) {
    Window w;
    repaint(state, w.handle);
}

void hundredSets(benchmark::State& state) {
    Window w;
    placeHundredSets(9, 5);
    repaint(state, w.handle);
}

void heavy(benchmark::State& state) {
    Window w;
    makeHeavy();
    repaint(state, w.handle);
}

// Each step moves the horizon by 5 pixels, rescales the sets and repaints, as a mouse move
// during a drag does; the sets are put back between steps so that every step has the same work.
void horizonDragStep(benchmark::State& state) {
    Window w;
    makeHeavy();
    const Scene start = scene;
    int16_t y = 300;
    for (auto _ : state) {
        scene.backgroundDirty = 1;
        setHorizon(w.handle, y);
        y = y == 300 ? 305 : 300;
        state.PauseTiming();
        for (int i = 0; i < MaxBuildingSets; ++i) scene.buildingSets[i] = start.buildingSets[i];
        state.ResumeTiming();
    }
}

BENCHMARK(defaultScene)->Unit(benchmark::kMillisecond);
BENCHMARK(hundredSets)->Unit(benchmark::kMillisecond);
BENCHMARK(heavy)->Unit(benchmark::kMillisecond);
BENCHMARK(horizonDragStep)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
