// headlessbackend.h: the backend for scripted sessions and tests: no display, a client size and a
// clock that the caller fixes, input from a callback, message boxes answered OK at once and
// reported. It keeps what a screen would show (the presented pixels, the menu marks, the cursor),
// so a session can still be inspected after the window has closed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/backend.h"
#include "platform/core/core.h"
#include "platform/raster/raster.h"

namespace headless {

class HeadlessBackend : public platform::Backend {
public:
    // Posts the next input to the core (core::postMouse, core::postKey ...) and returns true, or
    // returns false when the session is over. Without a source every wait ends the session.
    using InputSource = std::function<bool()>;
    // Told of every message box as it opens, before it is answered.
    using BoxObserver = std::function<void(const std::string& caption, const std::string& text)>;

    void setInputSource(InputSource source) { inputSource = std::move(source); }
    void setBoxObserver(BoxObserver observer) { boxObserver = std::move(observer); }
    // The window opens with this client size instead of the one the program asks for.
    void setClientSize(int width, int height) { clientOverride = {width, height}; }
    // Whether presenting copies the pixels into the picture kept (shownPicture); on unless told
    // otherwise. A caller that never reads the picture turns it off: at 1920 x 1080 the copy of
    // the first frame is half of a short session's time.
    void setKeepsPicture(bool keeps) { keepsPicture = keeps; }
    // Fixes the calendar time; without it the real time is reported.
    void setTime(int64_t seconds) { fixedTime = seconds; }

    // The main window while it is open, else null.
    HWND window() const { return openedWindow; }
    // The pixels last presented: what the screen shows, kept after the window has closed.
    const raster::Surface& shownPicture() const { return shown; }
    // The menu bar as last shown, with its marks; null before the window opened.
    const core::MenuNode* shownMenu() const { return hasMenu ? &menuCopy : nullptr; }
    int boxesShown() const { return boxCount; }
    // How many times pixels were presented, to tell a new frame from the last one.
    int presentCount() const { return presents; }
    int menuBarActivations() const { return menuBarCount; }
    platform::CursorShape cursor() const { return cursorShown; }
    bool cursorHidden() const { return cursorNone; }

    void openWindow(HWND window, const platform::WindowRequest& request, int& width, int& height) override;
    void closeWindow(HWND window) override;
    bool waitForInput() override;
    void present(HWND window, const RECT& rect) override;
    void messageBox(HWND owner, const std::string& text, const std::string& caption) override;
    void setCursor(HWND window, platform::CursorShape shape, bool none) override;
    void menuChanged(HWND window, UINT id) override;
    void activateMenuBar(HWND window, char mnemonic) override;
    bool hasFocus(HWND window) override;
    int64_t currentTime() override;

private:
    InputSource inputSource;
    BoxObserver boxObserver;
    std::optional<std::pair<int, int>> clientOverride;
    std::optional<int64_t> fixedTime;
    HWND openedWindow = nullptr;
    raster::Surface shown;
    bool keepsPicture = true;
    core::MenuNode menuCopy;
    bool hasMenu = false;
    int boxCount = 0;
    int presents = 0;
    int menuBarCount = 0;
    platform::CursorShape cursorShown = platform::CursorShape::Arrow;
    bool cursorNone = true;
};

} // namespace headless
