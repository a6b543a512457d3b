// window_test.cpp: the native window under Wine. Its answer to a move between monitors of
// different DPI: the size it asks for keeps its client area in program pixels at the whole-number
// scale, the size the system then suggests is the one used, and the client area it got is read
// back. And each way of closing it asks the program once.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/win32/native.h"

namespace {

struct Recorder : win32host::Events {
    std::vector<std::pair<int, int>> sizes; // what the program was told its client area became
    std::vector<unsigned> systemKeys;       // the system keys pressed
    int closeRequests = 0;
    void mouse(win32host::Mouse, int, int) override {}
    void key(unsigned virtualKey, bool down, bool system, char) override {
        if (down && system) systemKeys.push_back(virtualKey);
    }
    void character(wchar_t) override {}
    void resized(int width, int height) override { sizes.emplace_back(width, height); }
    void closeRequested() override { ++closeRequests; }
    void command(unsigned) override {}
    const uint32_t* pixels(int&, int&) override { return nullptr; }
    void painted() override {}
};

SIZE clientSize(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return SIZE{r.right, r.bottom};
}

// The frame and caption a window of this style has at dpi, around its client area.
SIZE frameAt(UINT dpi) {
    RECT r{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&r, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Opens a native window of 460 x 230 program pixels titled title, and finds its handle.
win32host::Window* openTestWindow(Recorder& events, const wchar_t* title, HWND& hwnd) {
    int width = 0, height = 0;
    win32host::Window* window = win32host::openWindow(events, title, nullptr, 460, 230, width, height);
    hwnd = FindWindowW(L"Brenvale", title);
    return window;
}

TEST(DpiChange, AsksForTheWholeNumberScaleAndTakesTheSuggestion) {
    Recorder events;
    HWND hwnd = nullptr;
    win32host::Window* window = openTestWindow(events, L"dpi test", hwnd);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(hwnd, nullptr);
    const SIZE home96{frameAt(96).cx + 460, frameAt(96).cy + 230};

    // The size asked for holds the client area of 460 x 230 program pixels at the scale of the
    // new DPI: 150 % keeps the scale of 100 % (the system's own rule would make it 690 x 345,
    // and the window would bounce between monitors of 100 % and 150 %).
    struct Case {
        UINT dpi;
        int scale;
    };
    for (const Case c : {Case{96, 1}, Case{120, 1}, Case{144, 1}, Case{192, 2}}) {
        SIZE size{};
        ASSERT_TRUE(SendMessageW(hwnd, WM_GETDPISCALEDSIZE, c.dpi, reinterpret_cast<LPARAM>(&size))) << c.dpi;
        const SIZE frame = frameAt(c.dpi);
        EXPECT_EQ(size.cx - frame.cx, 460 * c.scale) << c.dpi;
        EXPECT_EQ(size.cy - frame.cy, 230 * c.scale) << c.dpi;
        // The rectangle the system then suggests is where the window goes, at that size.
        const RECT suggested{40 + int(c.dpi), 30, 40 + int(c.dpi) + size.cx, 30 + size.cy};
        SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&suggested));
        RECT got;
        GetWindowRect(hwnd, &got);
        EXPECT_TRUE(EqualRect(&got, &suggested)) << c.dpi << ": " << got.left << "," << got.top << " " << got.right
                                                 << "," << got.bottom;
        // Back at 96 DPI with the client area of 460 x 230 (Wine draws every window's frame at
        // the system's DPI, so the client area above is not the one a real monitor would give).
        const RECT home{0, 0, home96.cx, home96.cy};
        SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&home));
        ASSERT_EQ(clientSize(hwnd).cx, 460);
    }

    // After the move the program sees the client area the window got, in its pixels at the new
    // scale: here a suggestion smaller than asked for (a small monitor).
    events.sizes.clear();
    const SIZE frame = frameAt(96); // the frame Wine draws
    const RECT smaller{0, 0, frame.cx + 820, frame.cy + 400};
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&smaller));
    EXPECT_EQ(clientSize(hwnd).cx, 820);
    ASSERT_FALSE(events.sizes.empty());
    EXPECT_EQ(events.sizes.back(), std::make_pair(410, 200));
    win32host::closeWindow(window);
}

// Alt+F4 reaches the program as its key, which the core's DefWindowProc turns into the program's
// close request; the system must not close the window a second way, or a program that asks
// before closing would ask twice (and the recording would hold a close the key already made).
// The system menu's Close, which the core never sees as a key, is one close request.
TEST(Closing, EachWayAsksTheProgramOnce) {
    Recorder events;
    HWND hwnd = nullptr;
    win32host::Window* window = openTestWindow(events, L"close test", hwnd);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(hwnd, nullptr);
    const auto settle = [] {
        while (win32host::processMessage(false)) {
        }
    };
    settle();

    SendMessageW(hwnd, WM_SYSKEYDOWN, VK_F4, LPARAM(1 | (0x3e << 16) | (1 << 29)));
    settle();
    EXPECT_EQ(events.systemKeys, std::vector<unsigned>{VK_F4});
    EXPECT_EQ(events.closeRequests, 0) << "Alt+F4 closed the window beside the program's own key";
    EXPECT_TRUE(IsWindow(hwnd));

    SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    settle();
    EXPECT_EQ(events.closeRequests, 1);
    EXPECT_TRUE(IsWindow(hwnd)) << "the program decides whether it closes";
    win32host::closeWindow(window);
}

} // namespace
