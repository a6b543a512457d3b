// headlessbackend.cpp: the scripted backend. Waiting for input asks the caller's source, a
// message box is reported and answered at once (after the paints that would run under it), and
// presenting copies the changed pixels into the picture the backend keeps.
#include "platform/headless/headlessbackend.h"

#include <algorithm>
#include <ctime>

namespace headless {

void HeadlessBackend::openWindow(HWND window, const platform::WindowRequest& request, int& width, int& height) {
    openedWindow = window;
    if (clientOverride) {
        width = clientOverride->first;
        height = clientOverride->second;
    }
    hasMenu = request.menu != nullptr;
    if (hasMenu) menuCopy = *request.menu;
    shown.resize(0, 0);
}

void HeadlessBackend::closeWindow(HWND window) {
    if (window == openedWindow) openedWindow = nullptr;
}

bool HeadlessBackend::waitForInput() { return inputSource ? inputSource() : false; }

void HeadlessBackend::present(HWND window, const RECT& rect) {
    const raster::Surface* s = core::surface(window);
    if (s == nullptr || window != openedWindow) return;
    ++presents;
    if (!keepsPicture) return;
    if (shown.width != s->width || shown.height != s->height) {
        shown = *s;
        return;
    }
    const int left = std::max<int>(rect.left, 0);
    const int top = std::max<int>(rect.top, 0);
    const int right = std::min<int>(rect.right, s->width);
    const int bottom = std::min<int>(rect.bottom, s->height);
    if (left >= right) return;
    for (int y = top; y < bottom; ++y) {
        const auto row = std::ptrdiff_t(y) * s->width;
        std::copy(s->pixels.begin() + row + left, s->pixels.begin() + row + right, shown.pixels.begin() + row + left);
    }
}

void HeadlessBackend::messageBox(HWND, const std::string& text, const std::string& caption) {
    ++boxCount;
    if (boxObserver) boxObserver(caption, text);
    // The box's own loop would repaint the main window under it before the user answers.
    core::dispatchPendingPaints();
}

void HeadlessBackend::setCursor(HWND, platform::CursorShape shape, bool none) {
    cursorShown = shape;
    cursorNone = none;
}

void HeadlessBackend::menuChanged(HWND window, UINT id) {
    const core::MenuNode* item = core::findMenuItem(window, id);
    core::MenuNode* copy = hasMenu ? core::findMenuNode(menuCopy, id) : nullptr;
    if (item == nullptr || copy == nullptr) return;
    copy->checked = item->checked;
    copy->grayed = item->grayed;
}

void HeadlessBackend::activateMenuBar(HWND, char) { ++menuBarCount; }

bool HeadlessBackend::hasFocus(HWND window) { return window != nullptr && window == openedWindow; }

int64_t HeadlessBackend::currentTime() {
    return fixedTime ? *fixedTime : int64_t(std::time(nullptr));
}

} // namespace headless
