// messagebox.cpp: the native modal message box with an OK button, modal to the program's window
// (or to the program, without an owner). The system's box runs its own message loop.
#include "platform/win32/native.h"

namespace win32host {

void messageBox(Window* owner, const std::wstring& text, const std::wstring& caption) {
    MessageBoxW(owner != nullptr ? owner->hwnd : nullptr, text.c_str(), caption.c_str(),
                MB_OK | (owner != nullptr ? MB_APPLMODAL : MB_TASKMODAL));
}

} // namespace win32host
