// native.h: what the native side's files (window.cpp, keymap.cpp, menubar.cpp, messagebox.cpp)
// share: the record of the program's native window and the helpers its window procedure calls.
// These files include <windows.h>; the backend (win32backend.cpp) sees only host.h.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <vector>

#include "platform/win32/host.h"

namespace win32host {

struct Window {
    HWND hwnd = nullptr;
    Events* events = nullptr;
    HMENU menu = nullptr;
    int scale = 1;             // screen pixels per program pixel
    int width = 0;             // the client area in program pixels
    int height = 0;
    Cursor cursor = Cursor::Arrow;
    bool opening = true;       // sizes set while the window opens are not the user's
};

// The native menu of items: the bar (bar true) or a popup.
HMENU buildMenu(const std::vector<MenuItem>& items, bool bar);

// The letter or digit an Alt key combination carries, for the menu's "&" letters.
char systemLetter(WPARAM key);
// The character of a WM_CHAR as the program takes it.
wchar_t producedCharacter(WPARAM wParam);

} // namespace win32host
