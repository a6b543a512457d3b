// wndproc.cpp: routes every message of the main window to the handler that owns it; what the
// table does not name goes to DefWindowProc. Keys never reach DefWindowProc. Every input message
// runs inside a step of the undo history.
#include "app/wndproc.h"

#include "input/commands.h"
#include "input/history.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "render/landscape.h"
#include "render/layout.h"
#include "scene/scene.h"

namespace {

// The messages of the user's actions: each is wrapped in the undo history's step.
bool isInput(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_COMMAND:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const int16_t x = static_cast<int16_t>(LOWORD(lParam));
    const int16_t y = static_cast<int16_t>(HIWORD(lParam));
    switch (message) {
    case WM_CREATE:
        clearHistory();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        scene.backgroundDirty = 1;
        updateLayout(window, 0);
        return 0;
    case WM_PAINT:
        paintScene(window);
        return 0;
    case WM_KEYDOWN:
        onKeyDown(window, wParam);
        return 0;
    case WM_CHAR:
        onChar(window, static_cast<int8_t>(wParam & 0xff));
        return 0;
    case WM_COMMAND:
        return LRESULT(onCommand(wParam, window));
    case WM_MOUSEMOVE:
        onMouseMove(window, x, y);
        return 0;
    case WM_LBUTTONDOWN:
        onLeftButtonDown(window, x, y);
        return 0;
    case WM_LBUTTONUP:
        onLeftButtonUp(window);
        return 0;
    case WM_RBUTTONDOWN:
        onRightButtonDown(window);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!isInput(message)) return handle(window, message, wParam, lParam);
    beginInput(window, message);
    const LRESULT result = handle(window, message, wParam, lParam);
    endInput(window, message);
    return result;
}
