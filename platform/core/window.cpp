// window.cpp: window classes, the window's life (create, show, resize, expose, destroy), its
// client rectangle and surface, and the backend the core talks to.
#include <algorithm>

#include "platform/core/renderthreads.h"
#include "platform/core/state.h"

namespace platform {
namespace {
// Null until setBackend is called. ShowWindow, DestroyWindow and GetFocus test for null, so
// windows can be created, sized and destroyed with no backend at all.
Backend* installedBackend = nullptr;
}
void setBackend(Backend* b) {
    installedBackend = b;
    // The first backend's process is the program's: the rasterizer learns what the host allows.
    if (b != nullptr) core::tellRenderThreads();
}
Backend* backend() { return installedBackend; }
} // namespace platform

namespace core::detail {

// The handle is only compared with the addresses in the list and not dereferenced, so a stale one
// is harmless. DestroyWindow leaves the record in the list, which is why a match must still be
// checked for destroyed.
Win16Window* liveWindow(HWND window) {
    if (window == nullptr) return nullptr;
    for (auto& w : state().windows)
        if (w.get() == window) return w->destroyed ? nullptr : w.get();
    return nullptr;
}

} // namespace core::detail

using namespace core::detail;

namespace {

// The frame of an overlapped window: 5 pixels each side, caption and menu bar 30 pixels.
constexpr int frameWidth = 10;
constexpr int frameHeight = 40;

// The pointer returned leads to the heap record, not into the vector, so it stays good when later
// registrations grow the list. Names must match exactly, case included.
const Win16Class* findClass(const char* name) {
    if (name == nullptr) return nullptr;
    for (auto& c : state().classes)
        if (c->name == name) return c.get();
    return nullptr;
}

} // namespace

BOOL RegisterClass(const WNDCLASS* wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr) return FALSE;
    if (findClass(wc->lpszClassName) != nullptr) return FALSE;
    auto c = std::make_unique<Win16Class>();
    c->wc = *wc;
    c->name = wc->lpszClassName;
    if (wc->lpszMenuName != nullptr) c->menuName = wc->lpszMenuName;
    // The copied WNDCLASS still points at the caller's strings, so both names are redirected to
    // the record's own copies. The record is already at its final heap address, so these pointers
    // survive the move into the list.
    c->wc.lpszClassName = c->name.c_str();
    // Null is kept apart from an empty name because CreateWindow loads a menu resource whenever
    // this pointer is not null.
    c->wc.lpszMenuName = wc->lpszMenuName != nullptr ? c->menuName.c_str() : nullptr;
    state().classes.push_back(std::move(c));
    return TRUE;
}

HWND CreateWindow(const char* className, const char* title, DWORD, INT16, INT16, INT16 width,
                  INT16 height, HWND, HMENU menu, HINSTANCE, void*) {
    const Win16Class* cls = findClass(className);
    if (cls == nullptr) return nullptr;
    auto w = std::make_unique<Win16Window>();
    w->cls = cls;
    w->title = title != nullptr ? title : "";
    // The program asks for an outer size and the frame is taken off: 200 x 100 gives a client area
    // of 190 x 60, and a height of 30 gives 0, not -10.
    w->clientWidth = std::max(0, int(width) - frameWidth);
    w->clientHeight = std::max(0, int(height) - frameHeight);
    if (menu != nullptr) {
        // The window gets its own copy of the menu, while a class menu is built afresh for each
        // window.
        w->menu = std::make_unique<Win16Menu>(*menu);
    } else if (cls->wc.lpszMenuName != nullptr) {
        w->menu = loadMenuResource(cls->wc.lpszMenuName);
    }
    HWND handle = w.get();
    // The window must be in the list before WM_CREATE goes out, or calls the handler makes with
    // its handle would not find it.
    state().windows.push_back(std::move(w));
    InvalidateRect(handle, nullptr, TRUE);
    if (callWindowProc(handle, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    return handle;
}

BOOL ShowWindow(HWND window, int16_t) {
    Win16Window* w = liveWindow(window);
    if (w == nullptr) return FALSE;
    if (w->shown) return TRUE;
    // Set before the backend and the window procedure run, so a nested ShowWindow returns at once
    // instead of opening the window twice.
    w->shown = true;
    int width = w->clientWidth;
    int height = w->clientHeight;
    if (platform::Backend* b = platform::backend()) {
        platform::WindowRequest request;
        request.title = w->title;
        request.icon = w->cls->wc.hIcon;
        request.menu = w->menu ? &w->menu->bar : nullptr;
        request.clientWidth = width;
        request.clientHeight = height;
        // Width and height go by reference: the backend may replace them, as the headless one does
        // with its fixed client size.
        b->openWindow(window, request, width, height);
    }
    // The limit keeps sizes within INT16, which GetClientRect and the update rectangle cast to.
    w->clientWidth = std::max(0, std::min(width, 32767));
    w->clientHeight = std::max(0, std::min(height, 32767));
    if (window == core::mainWindow()) recordClient(w->clientWidth, w->clientHeight);
    // Drawing recorded so far belongs to the old surface, so it is put there before the resize.
    flushDrawing(w);
    w->surface.resize(w->clientWidth, w->clientHeight);
    w->unshown = raster::Box{0, 0, w->clientWidth, w->clientHeight};
    InvalidateRect(window, nullptr, TRUE);
    callWindowProc(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->clientWidth, w->clientHeight));
    return FALSE; // the window was hidden before
}

BOOL DestroyWindow(HWND window) {
    Win16Window* w = liveWindow(window);
    if (w == nullptr) return FALSE;
    // Sent while the window is still live, so the handler can use its handle; after destroyed is
    // set, lookups return null.
    callWindowProc(window, WM_DESTROY, 0, 0);
    flushDrawing(w);
    w->destroyed = true;
    w->hasUpdate = false;
    State& s = state();
    // Messages still queued for the window are removed from both queues, so none is delivered to a
    // dead handle.
    auto drop = [window](std::deque<MSG>& q) {
        std::erase_if(q, [window](const MSG& m) { return m.hwnd == window; });
    };
    drop(s.posted);
    drop(s.input);
    if (platform::Backend* b = platform::backend()) b->closeWindow(window);
    return TRUE;
}

void GetClientRect(HWND window, RECT* rect) {
    if (rect == nullptr) return;
    *rect = RECT{0, 0, 0, 0};
    if (Win16Window* w = liveWindow(window)) {
        rect->right = INT16(w->clientWidth);
        rect->bottom = INT16(w->clientHeight);
    }
}

// Without a backend the main window counts as focused.
HWND GetFocus() {
    HWND main = core::mainWindow();
    if (main == nullptr) return nullptr;
    platform::Backend* b = platform::backend();
    return (b == nullptr || b->hasFocus(main)) ? main : nullptr;
}

namespace core {

// The oldest window not yet destroyed; when it goes, the next one created takes its place.
HWND mainWindow() {
    for (auto& w : state().windows)
        if (!w->destroyed) return w.get();
    return nullptr;
}

bool isWindow(HWND window) { return liveWindow(window) != nullptr; }

const raster::Surface* surface(HWND window) {
    Win16Window* w = liveWindow(window);
    if (w == nullptr) return nullptr;
    flushDrawing(w); // a read of the pixels sees every call made so far
    return &w->surface;
}

std::string windowTitle(HWND window) {
    Win16Window* w = liveWindow(window);
    return w != nullptr ? w->title : std::string();
}

void resizeClient(HWND window, int width, int height) {
    Win16Window* w = liveWindow(window);
    if (w == nullptr) return;
    width = std::max(0, std::min(width, 32767));
    height = std::max(0, std::min(height, 32767));
    const bool widthChanged = width != w->clientWidth;
    const bool heightChanged = height != w->clientHeight;
    if (!widthChanged && !heightChanged) return;
    recordAction("size " + std::to_string(width) + ' ' + std::to_string(height));
    // Keep the old pixels where they still fit; the new parts start white.
    flushDrawing(w);
    raster::Surface grown;
    grown.resize(width, height);
    // Rows are copied one by one because the row length changes. From 100 x 80 to 150 x 60, 100
    // pixels are kept in each of 60 rows, and row 2 moves from offset 200 to 300.
    const std::size_t keep = std::size_t(std::min(width, w->surface.width));
    for (int y = 0; y < std::min(height, w->surface.height); ++y) {
        const auto from = w->surface.pixels.begin() + std::ptrdiff_t(y) * w->surface.width;
        std::copy(from, from + std::ptrdiff_t(keep), grown.pixels.begin() + std::ptrdiff_t(y) * width);
    }
    w->surface = std::move(grown);
    w->unshown = raster::Box{0, 0, width, height};
    const int oldWidth = w->clientWidth;
    const int oldHeight = w->clientHeight;
    w->clientWidth = width;
    w->clientHeight = height;
    // The window's update region is clipped to the new client area.
    if (w->hasUpdate) {
        // Only the far edges can exceed the new size. An update from x 90 to 100 in a window
        // narrowed to 80 ends up with left 90 and right 80, so it is dropped as empty.
        w->update.right = INT16(std::min<int>(w->update.right, width));
        w->update.bottom = INT16(std::min<int>(w->update.bottom, height));
        if (w->update.left >= w->update.right || w->update.top >= w->update.bottom) w->hasUpdate = false;
    }
    callWindowProc(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    // The handler may have destroyed the window, but its record stays in the list, so w can still
    // be read.
    const UINT style = w->cls->wc.style;
    if ((widthChanged && (style & CS_HREDRAW)) || (heightChanged && (style & CS_VREDRAW))) {
        InvalidateRect(window, nullptr, TRUE);
    } else {
        // Only the uncovered strips need painting.
        if (width > oldWidth) {
            // Growing from 100 x 80 to 150 x 120 invalidates x 100 to 150 at full height, then y
            // 80 to 120 at full width. Shrinking invalidates nothing here.
            RECT r{INT16(oldWidth), 0, INT16(width), INT16(height)};
            InvalidateRect(window, &r, TRUE);
        }
        if (height > oldHeight) {
            RECT r{0, INT16(oldHeight), INT16(width), INT16(height)};
            InvalidateRect(window, &r, TRUE);
        }
    }
}

void expose(HWND window, const RECT& rect) {
    if (liveWindow(window) == nullptr) return;
    recordAction("expose " + std::to_string(rect.left) + ' ' + std::to_string(rect.top) + ' ' +
                 std::to_string(rect.right) + ' ' + std::to_string(rect.bottom));
    InvalidateRect(window, &rect, TRUE);
}

// The close is queued as a system command, not carried out, so the window is still live when this
// returns.
void postClose(HWND window) {
    if (liveWindow(window) == nullptr) return;
    recordAction("close");
    PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

} // namespace core
