// qt_paint.cpp: a repaint of the heavy scene through the Qt backend, from the paint request to the
// end of the flush to the screen, in a 1920 x 1080 client (run it under Xvfb). The breakdown:
// paint (the program's drawing, recorded and rendered, then presented), widget (Qt's paint event:
// the surface drawn into the backing store and flushed to the window), server (waiting until the
// X server has put it on the screen). The format of the backing store is reported too.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QApplication>
#include <QBackingStore>
#include <QWindow>

#include "bench/paint_scene.h"
#include "platform/core/core.h"
#include "platform/qt/qtbackend.h"
#include "platform/qt/window.h"
#include "platform/raster/drawlist.h"
#include "render/layout.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void heavyRepaint(benchmark::State& state) {
    raster::setRenderThreads(int(state.range(0)));
    qtbackend::QtBackend backend;
    HWND window = benchscene::openWindow(backend);
    qtbackend::MainWindow* main = backend.windowOf(window);
    main->resize(1920, 1080);
    for (int i = 0; i < 50 && core::surface(window)->width != 1920; ++i) QApplication::processEvents();
    core::dispatchPendingPaints();
    benchscene::makeHeavy();
    qtbackend::ClientWidget* client = main->client();
    double paint = 0, widget = 0, server = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        requestFullRedraw(window);
        paint += since(start);
        const Clock::time_point painted = Clock::now();
        client->repaint();
        widget += since(painted);
        const Clock::time_point flushed = Clock::now();
        QGuiApplication::sync();
        server += since(flushed);
    }
    const double n = double(state.iterations());
    state.counters["paint_ms"] = paint / n * 1e3;
    state.counters["widget_ms"] = widget / n * 1e3;
    state.counters["server_ms"] = server / n * 1e3;
    state.counters["client_w"] = core::surface(window)->width;
    state.counters["client_h"] = core::surface(window)->height;
    if (QBackingStore* store = main->backingStore()) {
        const QImage* image = dynamic_cast<QImage*>(store->paintDevice());
        state.counters["store_format"] = image != nullptr ? int(image->format()) : -1;
    }
    state.counters["threads"] = raster::renderThreads();
    DestroyWindow(window);
    QApplication::processEvents();
    benchscene::closeAll();
    raster::setRenderThreads(0);
}

BENCHMARK(heavyRepaint)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
