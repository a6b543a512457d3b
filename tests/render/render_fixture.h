// render_fixture.h: the main window of the real program on the headless backend, for the tests
// of the picture: the GDI calls of each drawing as short strings, the paints it caused, the
// message boxes shown, and a check after every test that no drawing object was left live.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/wndproc.h"
#include "platform/core/core.h"
#include "platform/headless/headlessbackend.h"
#include "scene/scene.h"
#include "tests/common/window.h"

namespace rendertest {

// "Rectangle 210 215 215 224", "TextOut 394 173 L": what a call drew, without its colours.
inline std::string describe(const core::GdiCall& call) {
    std::string text = call.fn;
    for (int a : call.args) text += " " + std::to_string(a);
    if (!call.text.empty()) text += " " + call.text;
    return text;
}

inline std::vector<std::string> describeAll(const std::vector<core::GdiCall>& calls) {
    std::vector<std::string> out;
    for (const core::GdiCall& c : calls) out.push_back(describe(c));
    return out;
}

class RenderTest : public ::testing::Test {
protected:
    headless::HeadlessBackend backend;
    HWND window = nullptr;
    std::vector<core::GdiCall> calls;
    std::vector<core::PaintRecord> paints;
    std::vector<std::string> boxes; // "caption: text"

    void SetUp() override {
        core::resetState();
        scene = Scene{};
        platform::setBackend(&backend);
        backend.setTime(1000);
        backend.setBoxObserver([this](const std::string& caption, const std::string& text) {
            boxes.push_back(caption + ": " + text);
        });
        core::setPaintObserver([this](const core::PaintRecord& p) { paints.push_back(p); });
    }

    void TearDown() override {
        const core::GdiStats& stats = core::gdiStats();
        EXPECT_EQ(stats.liveBrushes, 0) << "brushes left live";
        EXPECT_EQ(stats.livePens, 0) << "pens left live";
        EXPECT_EQ(stats.liveDcs, 0) << "device contexts left live";
        EXPECT_EQ(stats.faults, 0) << (stats.faultLog.empty() ? "" : stats.faultLog.front());
        core::resetState();
        platform::setBackend(nullptr);
        scene = Scene{};
    }

    // Opens the main window as WinMain does, with the given client size, shown and painted once.
    void open(int width = 460, int height = 230) {
        backend.setClientSize(width, height);
        const testwindow::Options options{
            .className = "Brenvale", .procedure = WNDPROC, .title = "Brenvale", .height = scene.referenceHeight};
        ASSERT_TRUE(testwindow::registerClass(options));
        window = testwindow::open(options);
        ASSERT_NE(window, nullptr);
        UpdateWindow(window);
    }

    // From now on every GDI drawing call and every paint is kept, from an empty log.
    void record() {
        calls.clear();
        paints.clear();
        core::setGdiTracer([this](const core::GdiCall& c) { calls.push_back(c); });
    }

    // The recorded calls of one function, in order.
    std::vector<core::GdiCall> callsOf(const std::string& fn) const {
        std::vector<core::GdiCall> out;
        for (const core::GdiCall& c : calls)
            if (c.fn == fn) out.push_back(c);
        return out;
    }

    // Whether the recorded calls filled the ground and the sky, each with its own colour.
    bool filledSkyAndGround() const {
        int ground = 0, sky = 0;
        for (const core::GdiCall& c : callsOf("FillRect")) {
            ground += c.brush == RGB(0, 128, 0);
            sky += c.brush == RGB(0, 255, 255);
        }
        return ground == 1 && sky == 1;
    }

    uint32_t pixel(int x, int y) const { return core::surface(window)->at(x, y); }
};

} // namespace rendertest
