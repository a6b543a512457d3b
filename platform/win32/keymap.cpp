// keymap.cpp: native keys as the program takes them. Windows' virtual-key codes are the
// program's own; what is left is the letter an Alt combination carries and the character of
// Ctrl+Shift+Z.
#include "platform/win32/native.h"

namespace win32host {

char systemLetter(WPARAM key) {
    if (key >= 'A' && key <= 'Z') return char(key - 'A' + 'a');
    if (key >= '0' && key <= '9') return char(key);
    return 0;
}

// The character of a WM_CHAR. Windows gives Ctrl+Shift+Z the 26 of Ctrl+Z; the program takes it
// as Ctrl+Y's 25, its redo, as the other front ends give it.
wchar_t producedCharacter(WPARAM wParam) {
    if (wParam == 26 && (GetKeyState(VK_SHIFT) & 0x8000) != 0) return wchar_t(25);
    return wchar_t(wParam);
}

} // namespace win32host
