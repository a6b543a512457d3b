// wndproc.cpp: routes every message of the main window to the handler that owns it; what the
// table does not name goes to DefWindowProc. Keys never reach DefWindowProc.
#include "app/wndproc.h"

#include "input/commands.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "render/landscape.h"
#include "render/layout.h"
#include "scene/scene.h"

LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const int16_t x = static_cast<int16_t>(LOWORD(lParam));
    const int16_t y = static_cast<int16_t>(HIWORD(lParam));
    switch (message) {
    case WM_CREATE:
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
