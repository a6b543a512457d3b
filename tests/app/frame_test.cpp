// frame_test.cpp: the program's frame driven through WinMain: start-up and the exit value, what
// WNDPROC returns, and the set-table operations with the repaints they cause.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/wndproc.h"
#include "platform/core/backend.h"
#include "platform/core/core.h"
#include "resources/commandids.h"
#include "resources/resources.h"
#include "scene/scene.h"

namespace {

// Runs one step of the session each time the program waits for input.
struct StepBackend : platform::Backend {
    // Each wait for input takes one step off the front; once the deque is empty, a wait posts a
    // close instead, so a session ends by itself even when a test queues nothing.
    std::deque<std::function<void(HWND)>> steps;
    std::vector<char> menuActivations;
    HWND window = nullptr;
    void openWindow(HWND w, const platform::WindowRequest&, int&, int&) override { window = w; }
    void closeWindow(HWND) override {}
    bool waitForInput() override {
        if (steps.empty()) {
            core::postClose(window);
            return true;
        }
        // The step leaves the deque before it runs, so a step that makes the program wait again
        // gets the next step and not itself.
        auto step = std::move(steps.front());
        steps.pop_front();
        step(window);
        return true;
    }
    void present(HWND, const RECT&) override {}
    void messageBox(HWND, const std::string&, const std::string&) override {}
    void setCursor(HWND, platform::CursorShape, bool) override {}
    void menuChanged(HWND, UINT) override {}
    void activateMenuBar(HWND, char mnemonic) override { menuActivations.push_back(mnemonic); }
    bool hasFocus(HWND) override { return true; }
    int64_t currentTime() override { return 1000; }
};

class FrameTest : public ::testing::Test {
protected:
    StepBackend backend;
    int paints = 0;
    // The reset comes first because it also drops the paint observer, which would be lost if it
    // were installed earlier. The Scene is a global, so sets left by another test would change the
    // results.
    void SetUp() override {
        core::resetState();
        scene = Scene{};
        core::setProgramResources(&programResources);
        platform::setBackend(&backend);
        core::setPaintObserver([this](const core::PaintRecord&) { ++paints; });
    }
    void TearDown() override {
        platform::setBackend(nullptr);
        core::resetState();
        scene = Scene{};
    }
    // Runs the whole session within the call, so the steps must be queued before it, and what they
    // refer to must live until it returns.
    int16_t run() { return WinMain(nullptr, nullptr, "", SW_SHOWNORMAL); }
    // Adds a step that checks the number of paints an action causes.
    void expectPaints(const char* what, int expected, std::function<void(HWND)> action) {
        // The parameters are captured by copy, as the step runs later, within run(), when those of
        // expectPaints are gone. The count compares before with after the action, so it sees
        // paints done before the action returns; one merely left pending for the message loop is
        // not counted.
        backend.steps.push_back([this, what, expected, action](HWND w) {
            const int before = paints;
            action(w);
            EXPECT_EQ(paints - before, expected) << what;
        });
    }
};

TEST_F(FrameTest, StartsPaintsOnceAndEndsWithZeroOnClose) {
    backend.steps.push_back([](HWND w) {
        EXPECT_EQ(core::windowTitle(w), "'Brenvale' tool -  press key <F1> for Help");
        RECT r;
        GetClientRect(w, &r);
        EXPECT_EQ(r.right, 460);
        EXPECT_EQ(r.bottom, 230);
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(paints, 1);
    EXPECT_FALSE(core::isWindow(backend.window));
}

TEST_F(FrameTest, SecondRegistrationFailsAndWinMainReturnsZeroWithoutAWindow) {
    // The class name is taken before WinMain runs, so its own registration fails; openWindow is
    // then not reached and the backend's handle stays null.
    WNDCLASS wc{};
    wc.lpfnWndProc = WNDPROC;
    wc.lpszClassName = "Brenvale";
    ASSERT_TRUE(RegisterClass(&wc));
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(backend.window, nullptr);
}

TEST_F(FrameTest, WndprocReturnsZeroForItsMessagesAndDefWindowProcsResultForOthers) {
    backend.steps.push_back([](HWND w) {
        EXPECT_EQ(WNDPROC(w, WM_CREATE, 0, 0), 0);
        EXPECT_EQ(WNDPROC(w, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1)), 0);
        EXPECT_EQ(WNDPROC(w, WM_LBUTTONUP, 0, 0), 0);
        EXPECT_EQ(WNDPROC(w, WM_COMMAND, cmdCopyToClipboard, 0), 0) << "an identifier without a command";
        // WM_ERASEBKGND goes to DefWindowProc, which erases and returns 1.
        PAINTSTRUCT ps;
        // TRUE asks for an erase; BeginPaint sends WM_ERASEBKGND and leaves fErase set when the
        // answer is 0. FALSE thus shows that WNDPROC passed the message on.
        InvalidateRect(w, nullptr, TRUE);
        HDC dc = BeginPaint(w, &ps);
        EXPECT_EQ(ps.fErase, FALSE) << "the default handling erased";
        EndPaint(w, &ps);
        (void)dc;
    });
    EXPECT_EQ(run(), 0);
}

TEST_F(FrameTest, SystemKeysReachTheMenuBar) {
    // F10 opens the bar as it is released, not while it is held; not after another key.
    backend.steps.push_back([](HWND w) {
        core::postKey(w, VK_F10, 0, true);
        core::postKey(w, VK_F10, 0, true); // held: the key repeats
    });
    // Posting only queues a key, so the check for the held key needs a step of its own, run after
    // the loop has handled the two presses.
    backend.steps.push_back([this](HWND w) {
        EXPECT_TRUE(backend.menuActivations.empty()) << "F10 held does not open the bar";
        core::postKeyUp(w, VK_F10, 0, true);
        core::postKeyUp(w, VK_F10, 0, true); // its press went to the open menu
    });
    backend.steps.push_back([](HWND w) {
        core::postKey(w, VK_F10, 0, true);
        core::postKey(w, VK_LEFT, 0, false);
        core::postKeyUp(w, VK_LEFT, 0, false);
        core::postKeyUp(w, VK_F10, 0, true);
    });
    backend.steps.push_back([](HWND w) { core::postKey(w, 0x46, 'f', true); });
    // Alt alone opens the bar; Alt released after another key was only a modifier.
    backend.steps.push_back([](HWND w) {
        core::postKey(w, VK_MENU, 0, true);
        core::postKeyUp(w, VK_MENU, 0, true);
    });
    backend.steps.push_back([](HWND w) {
        core::postKey(w, VK_MENU, 0, true);
        core::postKey(w, 0x58, 'x', true);
        core::postKeyUp(w, 0x58, 'x', true);
        core::postKeyUp(w, VK_MENU, 0, true);
    });
    EXPECT_EQ(run(), 0);
    // First 0: F10's first release. F10 with the left arrow in between adds nothing. 'f': Alt+F.
    // Second 0: Alt alone. 'x': Alt+X, whose Alt release adds no further 0.
    EXPECT_EQ(backend.menuActivations, (std::vector<char>{0, 'f', 0, 'x'}));
}

TEST_F(FrameTest, SetTableOperationsMoveTheSelectionAndRepaintAsTheyShould) {
    expectPaints("deleteLastSet with no sets", 0, [](HWND w) { deleteLastSet(w); });
    expectPaints("deleteAllSets with no sets", 1, [](HWND w) { deleteAllSets(w); });
    expectPaints("selectNextSet with no sets", 1, [](HWND w) {
        selectNextSet(w);
        EXPECT_EQ(scene.selectedSet, 0);
    });
    backend.steps.push_back([](HWND w) {
        // Indexes 0 to 2 are sets now. From selection 0, four moves give 1, 2, 0, 1: past
        // lastSetIndex the selection wraps to 0.
        scene.lastSetIndex = 2;
        std::vector<int> seen;
        for (int i = 0; i < 4; ++i) {
            selectNextSet(w);
            seen.push_back(scene.selectedSet);
        }
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
        selectNextSet(w); // 2, the last set
        deleteLastSet(w);
        EXPECT_EQ(scene.lastSetIndex, 1);
        EXPECT_EQ(scene.selectedSet, 2) << "deleting does not move the selection";
        // The selection 2 now lies past lastSetIndex 1, and the next move goes to 0, not to 3.
        selectNextSet(w);
        EXPECT_EQ(scene.selectedSet, 0);
        scene.buildingSets[1] = BuildingSet{2, 12, 7, 40, 50};
        deleteAllSets(w);
        EXPECT_EQ(scene.lastSetIndex, -1);
        EXPECT_EQ(scene.buildingSets[1].floorHeight, 12) << "a dropped record is not cleared";
    });
    EXPECT_EQ(run(), 0);
}

} // namespace
