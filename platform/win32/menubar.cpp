// menubar.cpp: the native menu bar, built from the backend's copy of the core's menu model, and
// its marks and gray states kept equal to the model's.
#include "platform/win32/native.h"

namespace win32host {

HMENU buildMenu(const std::vector<MenuItem>& items, bool bar) {
    HMENU menu = bar ? CreateMenu() : CreatePopupMenu();
    for (const MenuItem& item : items) {
        if (item.separator) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else if (item.popup) {
            AppendMenuW(menu, MF_POPUP | (item.grayed ? MF_GRAYED : 0),
                        reinterpret_cast<UINT_PTR>(buildMenu(item.children, false)), item.text.c_str());
        } else {
            AppendMenuW(menu, MF_STRING | (item.checked ? MF_CHECKED : 0) | (item.grayed ? MF_GRAYED : 0), item.id,
                        item.text.c_str());
        }
    }
    return menu;
}

void setMenuState(Window* window, unsigned id, bool checked, bool grayed) {
    if (window == nullptr || window->menu == nullptr) return;
    CheckMenuItem(window->menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    EnableMenuItem(window->menu, id, MF_BYCOMMAND | (grayed ? MF_GRAYED : MF_ENABLED));
    DrawMenuBar(window->hwnd);
}

void activateMenuBar(Window* window, wchar_t mnemonic) {
    if (window == nullptr || window->menu == nullptr) return;
    // Posted: the system's menu loop runs from the message loop, not inside the program's handler.
    PostMessageW(window->hwnd, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(mnemonic));
}

} // namespace win32host
