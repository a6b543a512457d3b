// qt_paint.cpp: a repaint of the heavy scene through the Qt backend, from the paint request to the
// end of the flush to the screen, in a 1920 x 1080 client (run it under Xvfb). The breakdown:
// paint (the program's drawing, recorded and rendered, then presented), widget (Qt's paint event:
// the surface drawn into the backing store and flushed to the window), server (waiting until the
// X server has put it on the screen). The format of the backing store is reported too.
// keyToDamage is the program's answer to a key as a user sees it: from an XTest key press sent to
// the X server to the damage of the window's pixels that the repaint brings (every arrow key
// repaints all in building-location mode). The paint alone is timed in the same run, between the
// keys, and the key's median is reported as a multiple of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <QApplication>
#include <QBackingStore>
#include <QWindow>
#if BRENVALE_KEY_BENCH
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#endif

#include "bench/paint_scene.h"
#include "platform/core/core.h"
#include "platform/qt/qtbackend.h"
#include "platform/qt/window.h"
#include "platform/raster/drawlist.h"
#include "render/layout.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The program's window at a 1920 x 1080 client, painted, with the heavy scene set for the next
// paint.
HWND openHeavy(qtbackend::QtBackend& backend) {
    HWND window = benchscene::openWindow(backend);
    backend.windowOf(window)->resize(1920, 1080);
    for (int i = 0; i < 50 && core::surface(window)->width != 1920; ++i) QApplication::processEvents();
    core::dispatchPendingPaints();
    benchscene::makeHeavy();
    return window;
}

void heavyRepaint(benchmark::State& state) {
    raster::setRenderThreads(int(state.range(0)));
    qtbackend::QtBackend backend;
    HWND window = openHeavy(backend);
    qtbackend::MainWindow* main = backend.windowOf(window);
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

#if BRENVALE_KEY_BENCH
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

// The X server as a second client sees it: fakes keys with XTest and hears of the damage to the
// program's window.
class XClient {
public:
    explicit XClient(xcb_window_t window) : connection_(xcb_connect(nullptr, nullptr)), window_(window) {
        if (xcb_connection_has_error(connection_)) return;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
        const xcb_query_extension_reply_t* test = xcb_get_extension_data(connection_, &xcb_test_id);
        if (damage == nullptr || !damage->present || test == nullptr || !test->present) return;
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
        damage_ = xcb_generate_id(connection_);
        xcb_damage_create(connection_, damage_, window_, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        right_ = keycodeOf(0xff53); // XK_Right
        left_ = keycodeOf(0xff51);  // XK_Left
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        ready_ = right_ != 0 && left_ != 0;
    }
    ~XClient() { xcb_disconnect(connection_); }
    bool ready() const { return ready_; }

    // Presses and releases the right arrow key, or the left.
    void key(bool right) {
        const xcb_keycode_t code = right ? right_ : left_;
        xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection_);
    }
    // True once the window was damaged since the last call that said so; the damage is then
    // cleared, so that the next one is reported.
    bool damaged() {
        bool seen = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7f) == damageEvent_) seen = true;
            free(event);
        }
        if (seen) {
            xcb_damage_subtract(connection_, damage_, XCB_NONE, XCB_NONE);
            xcb_flush(connection_);
        }
        return seen;
    }

private:
    xcb_keycode_t keycodeOf(xcb_keysym_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, uint8_t(count)), nullptr);
        if (map == nullptr) return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        xcb_keycode_t found = 0;
        for (int i = 0; i < count * map->keysyms_per_keycode && found == 0; ++i)
            if (syms[i] == keysym) found = xcb_keycode_t(setup->min_keycode + i / map->keysyms_per_keycode);
        free(map);
        return found;
    }

    xcb_connection_t* connection_;
    xcb_window_t window_;
    xcb_damage_damage_t damage_ = 0;
    uint8_t damageEvent_ = 0;
    xcb_keycode_t right_ = 0, left_ = 0;
    bool ready_ = false;
};

// Runs the program's side until done() is true: Qt's events, the program's messages and the
// input the backend holds back, as the program's own loop would.
template <class Done> bool runUntil(qtbackend::QtBackend& backend, Done done) {
    const Clock::time_point start = Clock::now();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (core::hasPendingWork()) {
            MSG msg;
            if (GetMessage(&msg, nullptr, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        backend.deliverWaitingInput();
        if (since(start) > 2) return false;
    }
    return true;
}

void keyToDamage(benchmark::State& state) {
    qtbackend::QtBackend backend;
    HWND window = openHeavy(backend);
    qtbackend::MainWindow* main = backend.windowOf(window);
    // Building-location mode on the first set: each arrow key moves it a pixel and repaints all.
    scene.editParameter = 3;
    scene.selectedSet = 0;
    requestFullRedraw(window);
    XClient x(xcb_window_t(main->winId()));
    if (!x.ready()) {
        state.SkipWithError("no X server with XTest and DAMAGE (run under Xvfb)");
        return;
    }
    runUntil(backend, [&] { return x.damaged(); });
    std::vector<double> keys, paints;
    bool right = true;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        x.key(right);
        right = !right;
        if (!runUntil(backend, [&] { return x.damaged(); })) {
            state.SkipWithError("the window was not damaged after a key");
            break;
        }
        keys.push_back(since(start) * 1e3);
        state.SetIterationTime(keys.back() / 1e3);
        const Clock::time_point painted = Clock::now();
        requestFullRedraw(window);
        paints.push_back(since(painted) * 1e3);
        runUntil(backend, [&] { return x.damaged(); });
    }
    if (!keys.empty()) {
        state.counters["key_min_ms"] = percentile(keys, 0);
        state.counters["key_median_ms"] = percentile(keys, 0.5);
        state.counters["key_p95_ms"] = percentile(keys, 0.95);
        state.counters["paint_median_ms"] = percentile(paints, 0.5);
        state.counters["x_paint"] = percentile(keys, 0.5) / percentile(paints, 0.5);
    }
    state.counters["client_w"] = core::surface(window)->width;
    state.counters["client_h"] = core::surface(window)->height;
    DestroyWindow(window);
    QApplication::processEvents();
    benchscene::closeAll();
}

BENCHMARK(keyToDamage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

#endif

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
