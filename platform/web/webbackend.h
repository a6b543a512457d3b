// webbackend.h: the backend for the browser: the program's window is a frame on the page around
// a <canvas> that shows its client area. Waiting for input awaits the next DOM event (with
// -sASYNCIFY), and a message box is an HTML <dialog> awaited the same way.
#pragma once

#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/core.h"

namespace web {

class WebBackend : public platform::Backend {
public:
    void openWindow(HWND window, const platform::WindowRequest& request, int& width, int& height) override;
    void closeWindow(HWND window) override;
    bool waitForInput() override;
    void present(HWND window, const RECT& rect) override;
    void messageBox(HWND owner, const std::string& text, const std::string& caption) override;
    void setCursor(HWND window, platform::CursorShape shape, bool none) override;
    void menuChanged(HWND window, UINT id) override;
    void activateMenuBar(HWND window, char mnemonic) override;
    bool hasFocus(HWND window) override;
    bool makeDurable(const std::string& hostPath) override;

private:
    // Takes one event the page queued and posts it to the core; false when none was waiting.
    bool postQueuedEvent();

    HWND openedWindow = nullptr;
};

// Mounts the browser's stored drive C: at the path returned and loads it; before WinMain.
std::string mountDriveC();

// Where the session's recording goes: the page keeps its lines for the Record button.
core::RecordSink pageRecording();
// Whether the page changed a file of drive C: (a settings file taken in, the drive loaded again
// from the browser's storage) since the recorder last asked.
core::OthersWrote pageWrites();

} // namespace web
