// window.h: the window most tests open on the core: a class of their own and one window of it,
// 470 x 270 as the program's, shown. Header-only: tests/common builds no test program of its own.
#pragma once

#include "platform/win16.h"

namespace testwindow {

struct Options {
    const char* className = "Test";
    WindowProc procedure = DefWindowProc;
    UINT style = CS_HREDRAW | CS_VREDRAW;
    const char* menu = nullptr; // the menu resource, or none
    HICON icon = nullptr;
    const char* title = "t";
    int width = 470;
    int height = 270;
};

// Registers the class with a white background; false when it cannot be registered.
inline bool registerClass(const Options& o) {
    WNDCLASS wc{};
    wc.style = o.style;
    wc.lpfnWndProc = o.procedure;
    wc.hIcon = o.icon;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = o.menu;
    wc.lpszClassName = o.className;
    return RegisterClass(&wc) != 0;
}

// Opens a window of the class, registered before, and shows it; null when it does not open.
inline HWND open(const Options& o) {
    HWND window = CreateWindow(o.className, o.title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, int16_t(o.width),
                               int16_t(o.height), nullptr, nullptr, nullptr, nullptr);
    if (window != nullptr) ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

} // namespace testwindow
