// paint.cpp: update regions and device contexts: InvalidateRect with its erase flag,
// UpdateWindow's nested paint, BeginPaint/EndPaint and GetDC/ReleaseDC.
// The update region is kept as the bounding rectangle of everything invalidated.
#include <algorithm>

#include "platform/core/state.h"

using namespace core::detail;

namespace {

// Each DC counts as one selection of its brush and its pen, which releaseDc takes back. Entering
// it in dcs is what lets releaseDc tell a DC in use from a stale pointer.
HDC newDc(HWND window, bool paint, const raster::Clip& clip) {
    auto* dc = new Win16Dc;
    dc->window = window;
    dc->paint = paint;
    dc->brush = GetStockObject(WHITE_BRUSH);
    dc->pen = GetStockObject(BLACK_PEN);
    dc->brush->selections++;
    dc->pen->selections++;
    dc->clip = clip;
    State& s = state();
    s.dcs.insert(dc);
    s.stats.liveDcs++;
    return dc;
}

void releaseDc(HDC dc, const char* how) {
    State& s = state();
    // Erased from the set before anything is read through dc, so a DC released twice is reported
    // without touching freed memory. A created brush or pen still selected is also reported, but
    // there the release goes on and the counts stay balanced.
    if (s.dcs.erase(dc) == 0) {
        fault(std::string(how) + " with a DC that is not in use");
        return;
    }
    if (!dc->brush->stock) fault(std::string("DC released with a created brush still selected (") + how + ")");
    if (!dc->pen->stock) fault(std::string("DC released with a created pen still selected (") + how + ")");
    dc->brush->selections--;
    dc->pen->selections--;
    s.stats.liveDcs--;
    forgetDc(dc);
    delete dc;
}

// Puts the window's drawing on its surface and shows the backend the part of r that may have
// changed since it was last shown (an empty rectangle when none did). What is left unshown is
// kept as a box: it is forgotten only once a presented rectangle covers all of it.
void present(HWND window, const RECT& r) {
    Win16Window* w = liveWindow(window);
    if (w == nullptr) return;
    flushDrawing(w);
    raster::Box& u = w->unshown;
    RECT shown{0, 0, 0, 0};
    // With 10,10 to 50,40 unshown and r 0,0 to 30,30, the backend is shown 10,10 to 30,30. As r
    // does not reach 50, the whole box stays unshown.
    const raster::Box part{std::max<int>(r.left, u.left), std::max<int>(r.top, u.top),
                           std::min<int>(r.right, u.right), std::min<int>(r.bottom, u.bottom)};
    if (!part.empty()) shown = RECT{INT16(part.left), INT16(part.top), INT16(part.right), INT16(part.bottom)};
    if (r.left <= u.left && r.top <= u.top && r.right >= u.right && r.bottom >= u.bottom) u = raster::Box{};
    if (platform::Backend* b = platform::backend()) b->present(window, shown);
}

} // namespace

// The corners may come in either order, and a null rect means the whole client area. A rectangle
// wholly outside it changes nothing, not even the erase flag.
void InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    Win16Window* w = liveWindow(window);
    if (w == nullptr) return;
    int l = 0, t = 0, r = w->clientWidth, b = w->clientHeight;
    if (rect != nullptr) {
        l = std::max<int>(l, std::min(rect->left, rect->right));
        t = std::max<int>(t, std::min(rect->top, rect->bottom));
        r = std::min<int>(r, std::max(rect->left, rect->right));
        b = std::min<int>(b, std::max(rect->top, rect->bottom));
    }
    if (l >= r || t >= b) return;
    // Adding 50,50 to 60,60 to a pending 0,0 to 10,10 gives 0,0 to 60,60, so the area between is
    // repainted too.
    if (w->hasUpdate) {
        l = std::min<int>(l, w->update.left);
        t = std::min<int>(t, w->update.top);
        r = std::max<int>(r, w->update.right);
        b = std::max<int>(b, w->update.bottom);
    }
    w->update = RECT{INT16(l), INT16(t), INT16(r), INT16(b)};
    w->hasUpdate = true;
    // Only ever set here: a later call without erase does not cancel an erase already asked for.
    if (erase) w->eraseNeeded = true;
}

// Calls the window procedure directly, ahead of all queued messages, and does nothing when no
// update is pending.
void UpdateWindow(HWND window) {
    Win16Window* w = liveWindow(window);
    if (w == nullptr || !w->hasUpdate) return;
    callWindowProc(window, WM_PAINT, 0, 0);
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    Win16Window* w = liveWindow(window);
    if (w == nullptr || paint == nullptr) return nullptr;
    const RECT update = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
    const bool erase = w->hasUpdate && w->eraseNeeded;
    // Cleared before the erase and the program's drawing, so an InvalidateRect made during either
    // starts a new update instead of being lost. Without a pending update the DC gets an empty
    // clip.
    w->hasUpdate = false;
    w->eraseNeeded = false;
    HDC dc = newDc(window, true, raster::Clip{update.left, update.top, update.right, update.bottom});
    State& s = state();
    if (s.paintObserver) s.paintObserver(core::PaintRecord{erase, update});
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->rcPaint = update;
    paint->fErase = FALSE;
    if (erase) {
        // The previous paintDc is put back afterwards, so a paint nested in another's erase leaves
        // the outer one its DC. The window is looked up again because the handler may have
        // destroyed it.
        Win16Dc* outer = w->paintDc;
        w->paintDc = dc;
        const LRESULT erased = callWindowProc(window, WM_ERASEBKGND, 0, 0);
        if (liveWindow(window) != nullptr) w->paintDc = outer;
        paint->fErase = erased ? FALSE : TRUE;
    }
    return dc;
}

void EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint == nullptr || paint->hdc == nullptr) return;
    // Drawing is flushed while the DC still exists. The membership test comes first, because
    // reading the window of a DC already released would read freed memory.
    if (state().dcs.count(paint->hdc) != 0) flushDrawing(paint->hdc->window);
    releaseDc(paint->hdc, "EndPaint");
    if (liveWindow(window) != nullptr) present(window, paint->rcPaint);
}

// Clipped to the whole client area; unlike BeginPaint it leaves the pending update as it is.
HDC GetDC(HWND window) {
    Win16Window* w = liveWindow(window);
    if (w == nullptr) return nullptr;
    return newDc(window, false, raster::Clip{0, 0, w->clientWidth, w->clientHeight});
}

int16_t ReleaseDC(HWND window, HDC dc) {
    if (dc == nullptr) return 0;
    if (state().dcs.count(dc) != 0) flushDrawing(dc->window);
    releaseDc(dc, "ReleaseDC");
    if (Win16Window* w = liveWindow(window))
        present(window, RECT{0, 0, INT16(w->clientWidth), INT16(w->clientHeight)});
    return 1;
}

namespace core {

// BeginPaint calls the observer before the background is erased; an empty one turns it off.
void setPaintObserver(PaintObserver observer) { state().paintObserver = std::move(observer); }

} // namespace core
