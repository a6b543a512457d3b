// backend.h: what a backend supplies to the core, and nothing more.
// A backend (headless/, qt/, web/ or win32/) is one folder implementing this interface; it owns
// main(), installs itself with setBackend() and calls WinMain. The core never includes a backend
// header.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win16.h"

namespace core {
struct MenuNode;
}

namespace platform {

struct WindowRequest {
    std::string title;        // Windows ANSI
    HICON icon = nullptr;     // may be null
    const core::MenuNode* menu = nullptr; // the window's menu bar, may be null
    int clientWidth = 0;      // the client area the program asked for
    int clientHeight = 0;
};

enum class CursorShape { Arrow, SizeNS };

class Backend {
public:
    virtual ~Backend() = default;

    // Opens the main window. Returns the client size actually given in width and height
    // (a window manager, or the replay script's `client` line, may differ from the request).
    virtual void openWindow(HWND window, const WindowRequest& request, int& width, int& height) = 0;
    virtual void closeWindow(HWND window) = 0;

    // Blocks until input arrives and posts it to the core (core::postMouse, core::postKey,
    // core::resizeClient, core::chooseMenuItem ...). Returns false when the session is over and
    // nothing more will come; GetMessage then ends the loop as if WM_QUIT had been posted.
    virtual bool waitForInput() = 0;

    // The pixels of the window's surface inside rect changed (after a paint, or a drawing on
    // a GetDC context); show them.
    virtual void present(HWND window, const RECT& rect) = 0;

    // Runs a modal message box and returns when it is closed. While it is open the backend
    // calls core::dispatchPendingPaints() whenever the main window may need painting.
    virtual void messageBox(HWND owner, const std::string& text, const std::string& caption) = 0;

    // Shows a cursor over the client area (null: whatever the desktop shows by default).
    virtual void setCursor(HWND window, CursorShape shape, bool none) = 0;

    // A check or gray state of the menu model changed.
    virtual void menuChanged(HWND window, UINT id) = 0;

    // The keyboard goes to the menu bar (F10 or Alt alone: mnemonic 0; Alt+letter: that letter).
    virtual void activateMenuBar(HWND window, char mnemonic) = 0;

    // Whether the window has the keyboard focus.
    virtual bool hasFocus(HWND window) = 0;

    // The calendar time in seconds: the system's clock, unless the backend fixes it (headless).
    virtual int64_t currentTime();

    // A file written on drive C: was just moved over its target; makes it persist where the
    // drive's files are not durable on their own (the browser's storage). Returns false when it
    // could not be stored, with the file as stored before left in its place.
    virtual bool makeDurable(const std::string& hostPath) {
        (void)hostPath;
        return true;
    }
};

// Installs the backend the core calls; the backend stays owned by the caller.
void setBackend(Backend* backend);
Backend* backend();

} // namespace platform
