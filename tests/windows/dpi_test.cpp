// dpi_test.cpp: the native window's answer to a move between monitors of different DPI, under
// Wine: the size it asks for keeps its client area in program pixels at the whole-number scale,
// the size the system then suggests is the one used, and the client area it got is read back.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/win32/host.h"

#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

namespace {

struct Recorder : win32host::Events {
    std::vector<std::pair<int, int>> sizes; // what the program was told its client area became
    void mouse(win32host::Mouse, int, int) override {}
    void key(unsigned, bool, bool, char) override {}
    void character(wchar_t) override {}
    void resized(int width, int height) override { sizes.emplace_back(width, height); }
    void closeRequested() override {}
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

TEST(DpiChange, AsksForTheWholeNumberScaleAndTakesTheSuggestion) {
    Recorder events;
    int width = 0, height = 0;
    win32host::Window* window = win32host::openWindow(events, L"dpi test", nullptr, 460, 230, width, height);
    ASSERT_NE(window, nullptr);
    const HWND hwnd = FindWindowW(L"Brenvale", L"dpi test");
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

} // namespace
