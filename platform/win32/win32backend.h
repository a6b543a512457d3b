// win32backend.h: the Windows backend: the program's window on the plain Win32 API.
// Implements platform::Backend over the native window of window.cpp (through host.h) and
// turns the window's events into the core's messages.
#pragma once

#include <string>

#include "platform/core/backend.h"
#include "platform/win32/host.h"

namespace win32backend {

class Win32Backend final : public platform::Backend, private win32host::Events {
public:
    Win32Backend();
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    void openWindow(HWND window, const platform::WindowRequest& request, int& width, int& height) override;
    void closeWindow(HWND window) override;
    bool waitForInput() override;
    void present(HWND window, const RECT& rect) override;
    void messageBox(HWND owner, const std::string& text, const std::string& caption) override;
    void setCursor(HWND window, platform::CursorShape shape, bool none) override;
    void menuChanged(HWND window, UINT id) override;
    void activateMenuBar(HWND window, char mnemonic) override;
    bool hasFocus(HWND window) override;

private:
    void mouse(win32host::Mouse kind, int x, int y) override;
    void key(unsigned virtualKey, bool down, bool system, char letter) override;
    void character(wchar_t c) override;
    void resized(int width, int height) override;
    void closeRequested() override;
    void command(unsigned id) override;
    const uint32_t* pixels(int& width, int& height) override;
    void painted() override;

    HWND window_ = nullptr;             // the program's main window
    win32host::Window* native_ = nullptr;
    bool presented_ = false;            // the program has shown a picture
    std::string firstFrameFile_;        // BRENVALE_FIRST_FRAME: written once the first frame shows
};

} // namespace win32backend
