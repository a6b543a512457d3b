// native.h: what the native side's files (window.cpp, keymap.cpp, menubar.cpp, messagebox.cpp)
// and their tests share: <windows.h> as they take it, the record of the program's native window
// and the helpers its window procedure calls. The backend (win32backend.cpp) sees only host.h.
#pragma once

#include "platform/host/winapi.h"

// The message of Windows 10 1703 that asks a window its size at a new DPI, for headers older
// than that.
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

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
