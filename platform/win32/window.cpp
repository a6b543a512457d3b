// window.cpp: the program's window on the plain Win32 API: the window class and its one window
// procedure, which turns mouse, key, size, close and menu messages into the backend's events and
// shows the program's own pixels with StretchDIBits at a whole-number scale, so the picture stays
// sharp at any DPI. Keys go to the program, never to the system's menu handling.
#include "platform/win32/native.h"

namespace win32host {

namespace {

constexpr const wchar_t* className = L"Brenvale";
constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW;
constexpr int iconResource = 1; // brenvale.rc

// The DPI calls of Windows 10, looked up at run time: older systems (and Wine builds without
// them) get the system's 96 DPI sizes.
using DpiForWindow = UINT(WINAPI*)(HWND);
using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using DpiForSystem = UINT(WINAPI*)();

template <typename F>
F user32(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

UINT windowDpi(HWND hwnd) {
    static const auto forWindow = user32<DpiForWindow>("GetDpiForWindow");
    static const auto forSystem = user32<DpiForSystem>("GetDpiForSystem");
    if (hwnd != nullptr && forWindow != nullptr) return forWindow(hwnd);
    return forSystem != nullptr ? forSystem() : 96;
}

// The program pixels per screen pixel in each direction: the rule that keeps the picture sharp
// at any DPI (100 % gives 1, 150 % still 1, 200 % 2, ...).
int scaleForDpi(unsigned dpi) { return dpi >= 192 ? int(dpi / 96) : 1; }

// Shows the cursor the program chose for its client area.
void showCursor(Cursor cursor) { SetCursor(LoadCursorW(nullptr, cursor == Cursor::SizeNS ? IDC_SIZENS : IDC_ARROW)); }

// The outer size of a window whose client area is width x height screen pixels at dpi.
SIZE outerSize(int width, int height, bool hasMenu, UINT dpi) {
    static const auto adjust = user32<AdjustForDpi>("AdjustWindowRectExForDpi");
    RECT r{0, 0, width, height};
    if (adjust != nullptr)
        adjust(&r, windowStyle, hasMenu, 0, dpi);
    else
        AdjustWindowRectEx(&r, windowStyle, hasMenu, 0);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

Window* windowOf(HWND hwnd) { return reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

void paint(Window& w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w.hwnd, &ps);
    int width = 0, height = 0;
    const uint32_t* pixels = w.events->pixels(width, height);
    RECT client;
    GetClientRect(w.hwnd, &client);
    int shownWidth = 0, shownHeight = 0;
    if (pixels != nullptr && width > 0 && height > 0) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // rows top-down, as the surface keeps them
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;    // 0xffrrggbb is the DIB's blue, green, red, unused
        info.bmiHeader.biCompression = BI_RGB;
        shownWidth = width * w.scale;
        shownHeight = height * w.scale;
        // Nearest neighbour: each program pixel becomes scale x scale screen pixels.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, 0, 0, shownWidth, shownHeight, 0, 0, width, height, pixels, &info, DIB_RGB_COLORS, SRCCOPY);
    }
    // What the surface does not cover yet (during a resize) shows white.
    const HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    const RECT right{shownWidth, 0, client.right, client.bottom};
    const RECT below{0, shownHeight, shownWidth, client.bottom};
    if (right.left < right.right) FillRect(dc, &right, white);
    if (below.top < below.bottom) FillRect(dc, &below, white);
    EndPaint(w.hwnd, &ps);
    if (pixels != nullptr) w.events->painted();
}

// The client area took a new size in screen pixels: the program sees it in its own pixels.
void clientResized(Window& w, int screenWidth, int screenHeight) {
    const int width = screenWidth / w.scale;
    const int height = screenHeight / w.scale;
    if (w.opening || (width == w.width && height == w.height)) return;
    w.width = width;
    w.height = height;
    w.events->resized(width, height);
}

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* w = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        w->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    Window* w = windowOf(hwnd);
    if (w == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    Events& events = *w->events;
    // Client coordinates are signed: a press can be reported just outside during a resize.
    const int x = int(short(LOWORD(lParam))) / w->scale;
    const int y = int(short(HIWORD(lParam))) / w->scale;
    switch (message) {
    case WM_MOUSEMOVE: events.mouse(Mouse::Move, x, y); return 0;
    case WM_LBUTTONDOWN: events.mouse(Mouse::LeftDown, x, y); return 0;
    case WM_LBUTTONUP: events.mouse(Mouse::LeftUp, x, y); return 0;
    case WM_RBUTTONDOWN: events.mouse(Mouse::RightDown, x, y); return 0;
    case WM_RBUTTONUP: events.mouse(Mouse::RightUp, x, y); return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        events.key(unsigned(wParam), message == WM_KEYDOWN, false, 0);
        return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // Alt+F4 too goes to the program only: the core's DefWindowProc turns it into the close
        // request the program decides, as on every backend. The system's DefWindowProcW would ask
        // a second time (WM_CLOSE again after the program already said no).
        events.key(unsigned(wParam), message == WM_SYSKEYDOWN, true, message == WM_SYSKEYDOWN ? systemLetter(wParam) : 0);
        return 0;
    case WM_CHAR: events.character(producedCharacter(wParam)); return 0;
    case WM_SYSCHAR:
    case WM_SYSDEADCHAR:
        return 0; // the program takes the letter with the key press
    case WM_COMMAND:
        if (HIWORD(wParam) == 0 && lParam == 0) events.command(LOWORD(wParam));
        return 0;
    case WM_CLOSE: events.closeRequested(); return 0;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) clientResized(*w, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_ERASEBKGND: return 1; // the paint covers the whole client area
    case WM_PAINT: paint(*w); return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            showCursor(w->cursor);
            return TRUE;
        }
        break;
    case WM_GETDPISCALEDSIZE: {
        // Before a move to a monitor of another DPI, the system asks what size the window is to
        // have there: the same client area in program pixels at that DPI's whole-number scale
        // (not the system's linear scaling, which between 100 % and 150 % would change the
        // client area and bounce the window back and forth). WM_DPICHANGED then suggests it.
        const UINT dpi = UINT(wParam);
        const int scale = scaleForDpi(dpi);
        *reinterpret_cast<SIZE*>(lParam) = outerSize(w->width * scale, w->height * scale, w->menu != nullptr, dpi);
        return TRUE;
    }
    case WM_DPICHANGED: {
        // The suggested rectangle, worked out from the size given above, is taken as it is.
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        w->scale = scaleForDpi(HIWORD(wParam));
        const bool opening = w->opening;
        w->opening = true;
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        w->opening = opening;
        // The client area the window got (the menu bar may take another number of lines at the
        // new size): the program sees that, in its pixels at the new scale.
        RECT client;
        GetClientRect(hwnd, &client);
        clientResized(*w, client.right, client.bottom);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool registerClass() {
    static bool registered = false;
    if (registered) return true;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = windowProcedure;
    wc.hInstance = instance;
    wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(iconResource), IMAGE_ICON, 0, 0,
                                             LR_DEFAULTSIZE));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(iconResource), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = nullptr; // WM_SETCURSOR shows the program's cursor
    wc.lpszClassName = className;
    registered = RegisterClassExW(&wc) != 0;
    return registered;
}

} // namespace

Window* openWindow(Events& events, const std::wstring& title, const MenuItem* menu, int width, int height,
                   int& gotWidth, int& gotHeight) {
    gotWidth = gotHeight = 0;
    if (!registerClass()) return nullptr;
    auto* w = new Window;
    w->events = &events;
    w->width = width;
    w->height = height;
    if (menu != nullptr) w->menu = buildMenu(menu->children, true);
    const UINT systemDpi = windowDpi(nullptr);
    w->scale = scaleForDpi(systemDpi);
    SIZE outer = outerSize(width * w->scale, height * w->scale, w->menu != nullptr, systemDpi);
    if (CreateWindowExW(0, className, title.c_str(), windowStyle, CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy,
                        nullptr, w->menu, GetModuleHandleW(nullptr), w) == nullptr) {
        if (w->menu != nullptr) DestroyMenu(w->menu);
        delete w;
        return nullptr;
    }
    // The monitor the window opened on may have another DPI than the system's.
    const UINT dpi = windowDpi(w->hwnd);
    if (scaleForDpi(dpi) != w->scale) {
        w->scale = scaleForDpi(dpi);
        outer = outerSize(width * w->scale, height * w->scale, w->menu != nullptr, dpi);
        SetWindowPos(w->hwnd, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // A menu bar too long for one line takes more room than the sizes above allow for.
    RECT client;
    GetClientRect(w->hwnd, &client);
    const int missing = height * w->scale - client.bottom;
    if (missing != 0)
        SetWindowPos(w->hwnd, nullptr, 0, 0, outer.cx, outer.cy + missing, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(w->hwnd, SW_SHOWNORMAL);
    GetClientRect(w->hwnd, &client);
    w->width = gotWidth = client.right / w->scale;
    w->height = gotHeight = client.bottom / w->scale;
    w->opening = false;
    return w;
}

void closeWindow(Window* window) {
    if (window == nullptr) return;
    // The menu bar goes with the window.
    DestroyWindow(window->hwnd);
    delete window;
}

bool processMessage(bool wait) {
    MSG msg;
    if (wait) {
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) return false;
    } else if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        return false;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

void invalidate(Window* window, int left, int top, int right, int bottom) {
    if (window == nullptr) return;
    const int s = window->scale;
    const RECT r{left * s, top * s, right * s, bottom * s};
    InvalidateRect(window->hwnd, &r, FALSE);
}

void setCursor(Window* window, Cursor cursor) {
    if (window == nullptr) return;
    window->cursor = cursor;
    // Shown at once when the mouse is over the client area.
    POINT p;
    if (!GetCursorPos(&p) || WindowFromPoint(p) != window->hwnd) return;
    RECT client;
    if (ScreenToClient(window->hwnd, &p) && GetClientRect(window->hwnd, &client) && PtInRect(&client, p))
        showCursor(cursor);
}

bool hasFocus(Window* window) { return window != nullptr && GetForegroundWindow() == window->hwnd; }

} // namespace win32host
