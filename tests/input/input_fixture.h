// input_fixture.h: the real program, WinMain and all, on the headless backend, driven by a list
// of steps that run each time it waits for input. Records paints (with the moment each box was
// shown among them), message boxes and GDI calls, and checks after every test that no drawing
// object was left live.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/headless/headlessbackend.h"
#include "resources/resources.h"
#include "scene/scene.h"
#include "tools/replay/scenejson.h"

namespace inputtest {

struct Box {
    std::string caption;
    std::string text;
    int paintsBefore; // paints handled before the box was shown
};

class InputTest : public ::testing::Test {
protected:
    headless::HeadlessBackend backend;
    std::deque<std::function<void()>> steps;
    HWND window = nullptr;
    std::vector<Box> boxes;
    std::vector<core::PaintRecord> paints;
    std::vector<core::GdiCall> calls;

    void SetUp() override { reset(); }
    void TearDown() override {
        checkAccounting();
        core::resetState();
        platform::setBackend(nullptr);
        scene = Scene{};
    }

    // A fresh program: default scene, no windows, empty logs.
    void reset() {
        core::resetState();
        scene = Scene{};
        steps.clear();
        boxes.clear();
        paints.clear();
        calls.clear();
        core::setProgramResources(&programResources);
        platform::setBackend(&backend);
        backend.setTime(1000);
        backend.setBoxObserver([this](const std::string& caption, const std::string& text) {
            boxes.push_back({caption, text, int(paints.size())});
        });
        backend.setInputSource([this] {
            if (steps.empty()) return false;
            window = backend.window();
            auto step = std::move(steps.front());
            steps.pop_front();
            step();
            return true;
        });
        core::setPaintObserver([this](const core::PaintRecord& p) { paints.push_back(p); });
    }

    // Adds a step; the program handles whatever the step posts before the next one runs.
    void then(std::function<void()> step) { steps.push_back(std::move(step)); }

    // Runs the program until the steps run out.
    void run() { EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOWNORMAL), 0); }

    // Empties the logs and starts keeping every GDI call.
    void record() {
        boxes.clear();
        paints.clear();
        calls.clear();
        core::setGdiTracer([this](const core::GdiCall& c) { calls.push_back(c); });
    }

    // A key press as the keyboard delivers it: key down with its character, then key up.
    void key(WORD virtualKey, uint8_t character = 0) {
        core::postKey(window, virtualKey, character, false);
        core::postKeyUp(window, virtualKey, character, false);
    }

    LRESULT command(WORD id) { return SendMessage(window, WM_COMMAND, id, 0); }

    // Every scene field as one line of JSON; the scratch text of the message boxes left out when
    // asked, since an error box formats its text there.
    static std::string sceneText(bool withTextBuffer = true) {
        replay::Json json = replay::sceneJson();
        if (!withTextBuffer)
            for (auto& [name, value] : json.members)
                if (name == "textBuffer") value = replay::Json::null();
        return replay::toText(json);
    }
    std::string menuText() const {
        const core::MenuNode* bar = core::menuBar(window);
        return bar == nullptr ? "" : replay::toText(replay::menuItemsJson(*bar));
    }
    bool checked(UINT id) const {
        const core::MenuNode* item = core::findMenuItem(window, id);
        return item != nullptr && item->checked;
    }

    void checkAccounting() {
        const core::GdiStats& stats = core::gdiStats();
        EXPECT_EQ(stats.liveBrushes, 0) << "brushes left live";
        EXPECT_EQ(stats.livePens, 0) << "pens left live";
        EXPECT_EQ(stats.liveDcs, 0) << "device contexts left live";
        EXPECT_EQ(stats.faults, 0) << (stats.faultLog.empty() ? "" : stats.faultLog.front());
    }
};

} // namespace inputtest
