// gdi.cpp: GDI objects and drawing calls: stock objects, solid brushes and pens, selection and
// deletion with the object accounting, and the drawing calls handed to the rasterizer (each
// reported to the trace first, and dropped there when it lies wholly outside the clip).
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "platform/core/state.h"

using namespace core::detail;

namespace {

Win16GdiObject makeStock(Win16GdiObject::Kind kind, bool null, COLORREF color, const char* name) {
    Win16GdiObject o;
    o.kind = kind;
    o.stock = true;
    o.null = null;
    o.color = color;
    o.pixel = core::detail::toPixel(color);
    o.stockName = name;
    return o;
}

using K = Win16GdiObject::Kind;
Win16GdiObject stockObjects[] = {
    makeStock(K::Brush, false, RGB(255, 255, 255), "WHITE_BRUSH"),
    makeStock(K::Brush, false, RGB(192, 192, 192), "LTGRAY_BRUSH"),
    makeStock(K::Brush, false, RGB(128, 128, 128), "GRAY_BRUSH"),
    makeStock(K::Brush, false, RGB(64, 64, 64), "DKGRAY_BRUSH"),
    makeStock(K::Brush, false, RGB(0, 0, 0), "BLACK_BRUSH"),
    makeStock(K::Brush, true, 0, "NULL_BRUSH"),
    makeStock(K::Pen, false, RGB(255, 255, 255), "WHITE_PEN"),
    makeStock(K::Pen, false, RGB(0, 0, 0), "BLACK_PEN"),
    makeStock(K::Pen, true, 0, "NULL_PEN"),
};

constexpr std::size_t chunkSize = 256;

// Whether o points into the array first..first+count-1 (std::less orders any two pointers).
bool within(const Win16GdiObject* o, const Win16GdiObject* first, std::size_t count) {
    const std::less<const Win16GdiObject*> before;
    return !before(o, first) && before(o, first + count);
}

bool isStock(const Win16GdiObject* o) { return within(o, stockObjects, std::size(stockObjects)); }

// A created object not yet deleted: a slot of the slab that is live.
bool isCreated(const Win16GdiObject* o) {
    for (const auto& chunk : state().objectChunks)
        if (within(o, chunk.get(), chunkSize)) return o->live;
    return false;
}

bool validObject(HGDIOBJ o) { return o != nullptr && (isStock(o) || isCreated(o)); }

// Every created object not yet deleted, in slot order.
template <class F> void forEachCreated(F f) {
    State& s = state();
    for (std::size_t c = 0; c < s.objectChunks.size(); ++c) {
        const std::size_t used = c + 1 == s.objectChunks.size() ? s.lastChunkUsed : chunkSize;
        for (std::size_t i = 0; i < used; ++i)
            if (s.objectChunks[c][i].live) f(&s.objectChunks[c][i]);
    }
}

// Whether dc is a DC in use: one the program got and has not released.
bool validDc(HDC dc) { return dc != nullptr && state().dcs.count(dc) != 0; }

// The DC whose calls may take Rectangle's, MoveTo's and LineTo's shortest path: valid, no
// tracer installed, and its cached clip and its window's draw list ready for the surface. It is
// set by a call that found all of that true, and dropped when any of it may change (a tracer,
// the DC released, the window's drawing flushed, as before a resize or when the window goes, a
// list bound again). It serves the heavy scene's thousands of window cells a paint: bench_paint's
// heavy case on one thread is 2-3 % slower at 1920 x 1080 without it (joining cells aside).
Win16Dc* readyDc = nullptr;

// The column of window cells the last Rectangle left open in its window's list, and the DC that
// drew it: the next cell of that DC right under it joins it here, without resolving the pen,
// brush and clip again. Dropped when the DC's pen, brush or clip may change (a selection, the
// list prepared again, the DC released); a record added to the list since is seen by changes().
// It serves the buildings' columns of window cells: without it bench_paint's heavy case on one
// thread is 12 % slower at 1920 x 1080 and 7 % slower at 460 x 230.
struct OpenCell {
    Win16Dc* dc = nullptr;
    uint64_t changes = 0;
    int left = 0, right = 0, top = 0, height = 0;
};
OpenCell openCell;

// Mirrors whether a tracer is installed, so drawing calls test one flag.
bool tracerInstalled = false;
bool tracing() { return tracerInstalled; }

HGDIOBJ newObject(K kind, bool null, COLORREF color) {
    State& s = state();
    Win16GdiObject* o = nullptr;
    if (!s.freeObjects.empty()) {
        o = s.freeObjects.back();
        s.freeObjects.pop_back();
    } else {
        if (s.objectChunks.empty() || s.lastChunkUsed == chunkSize) {
            s.objectChunks.push_back(std::make_unique<Win16GdiObject[]>(chunkSize));
            s.lastChunkUsed = 0;
        }
        o = &s.objectChunks.back()[s.lastChunkUsed++];
    }
    *o = Win16GdiObject{};
    o->kind = kind;
    o->null = null;
    o->color = color & 0x00ffffff;
    o->pixel = toPixel(o->color);
    o->live = true;
    if (kind == K::Brush)
        s.stats.liveBrushes++;
    else
        s.stats.livePens++;
    return o;
}

raster::Pen penOf(const Win16Dc* dc) { return raster::Pen{dc->pen->null, dc->pen->pixel}; }
raster::Brush brushOf(const Win16GdiObject* b) { return raster::Brush{b->null, b->pixel}; }

// The part of a DC's clip inside its window's surface, where its calls may draw.
raster::Clip clipInSurface(const Win16Dc* dc) {
    const raster::Clip& c = dc->clip;
    const raster::Surface& s = dc->window->surface;
    return raster::Clip{std::max(c.left, 0), std::max(c.top, 0), std::min(c.right, s.width),
                        std::min(c.bottom, s.height)};
}

// Window records live until the core is reset, so a DC's window pointer stays valid; a destroyed
// window's surface is no longer drawn on. The calls go to the window's draw list, which is bound
// to the surface's size while it is empty; the DC's clip inside the surface is worked out once
// for each size of surface.
[[gnu::noinline]] raster::DrawList* prepareList(Win16Dc* dc) {
    Win16Window* w = dc->window;
    const raster::Surface& s = w->surface;
    readyDc = nullptr;
    openCell.dc = nullptr;
    dc->drawClip = clipInSurface(dc);
    dc->clipWidth = s.width;
    dc->clipHeight = s.height;
    raster::DrawList& list = w->drawing;
    if (list.full()) flushDrawing(w);
    if (list.width() != s.width || list.height() != s.height) {
        flushDrawing(w);
        list.bind(s.width, s.height);
    }
    return &list;
}

// The window's draw list when the DC's cached clip is up to date for its surface, else null (a
// destroyed window, a surface of another size, a list to be bound again). The list may be full:
// a call that records into it checks that first (see listOf).
inline raster::DrawList* readyList(const Win16Dc* dc) {
    Win16Window* w = dc->window;
    if (w == nullptr || w->destroyed) return nullptr;
    const raster::DrawList& list = w->drawing;
    if (dc->clipWidth != w->surface.width || dc->clipHeight != w->surface.height || list.width() != dc->clipWidth ||
        list.height() != dc->clipHeight)
        return nullptr;
    return &w->drawing;
}

// The list to record into, rendered first when full; null when the DC draws nowhere.
inline raster::DrawList* listOf(Win16Dc* dc) {
    raster::DrawList* list = readyList(dc);
    if (list != nullptr && !list->full()) return list;
    if (dc->window == nullptr || dc->window->destroyed) return nullptr;
    return prepareList(dc);
}

// Out of line, so that a drawing call without a tracer saves no registers for it.
[[gnu::noinline, gnu::cold]] void trace(const Win16Dc* dc, const char* fn, std::vector<int> args,
                                        const Win16GdiObject* brush, std::string_view text = {}) {
    State& s = state();
    if (!s.tracer) return;
    core::GdiCall call;
    call.paintDc = dc->paint;
    call.fn = fn;
    call.args = std::move(args);
    call.text = text;
    call.pen = dc->pen->color;
    call.nullPen = dc->pen->null;
    call.brush = brush->color;
    call.nullBrush = brush->null;
    call.bk = dc->bkColor;
    s.tracer(call);
}

[[gnu::noinline, gnu::cold]] void trace(const Win16Dc* dc, const char* fn, std::initializer_list<int> args,
                                        const Win16GdiObject* brush, std::string_view text = {}) {
    trace(dc, fn, std::vector<int>(args), brush, text);
}

} // namespace

namespace core::detail {

uint32_t toPixel(COLORREF c) {
#ifdef BRENVALE_PIXELS_RGBA
    // Bytes R, G, B, A: the colour's own order, opaque.
    return 0xff000000u | (c & 0x00ffffffu);
#else
    return 0xff000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | uint32_t(GetBValue(c));
#endif
}

void flushDrawing(Win16Window* w) {
    readyDc = nullptr; // the surface may change next
    if (w == nullptr || w->drawing.empty()) return;
    w->unshown = raster::unite(w->unshown, w->drawing.render(w->surface));
}

void forgetDc(Win16Dc* dc) {
    if (dc == readyDc) readyDc = nullptr;
    if (dc == openCell.dc) openCell.dc = nullptr;
}

void checkLeaks() {
    forEachCreated([](Win16GdiObject* o) {
        if (o->leakReported) return;
        o->leakReported = true;
        fault(o->kind == K::Brush ? "brush created and not deleted by the end of the handler (leaked)"
                                  : "pen created and not deleted by the end of the handler (leaked)");
    });
}

void resetObjects() {
    State& s = state();
    for (Win16Dc* dc : s.dcs) delete dc;
    s.dcs.clear();
    readyDc = nullptr;
    openCell.dc = nullptr;
    s.objectChunks.clear();
    s.lastChunkUsed = 0;
    s.freeObjects.clear();
    for (auto& o : stockObjects) o.selections = 0;
}

} // namespace core::detail

HGDIOBJ GetStockObject(int16_t object) {
    if (object < 0 || object >= int16_t(sizeof stockObjects / sizeof stockObjects[0])) return nullptr;
    return &stockObjects[object];
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (brush == nullptr) return nullptr;
    if (brush->lbStyle == BS_NULL) return newObject(K::Brush, true, 0);
    return newObject(K::Brush, false, brush->lbColor);
}

HPEN CreatePen(int16_t style, int16_t, COLORREF color) {
    return newObject(K::Pen, style == PS_NULL, color);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!validDc(dc)) {
        fault("SelectObject on a DC that is not in use");
        return nullptr;
    }
    if (!validObject(object)) {
        fault("SelectObject with an object that does not exist (deleted or never created)");
        return nullptr;
    }
    HGDIOBJ& slot = object->kind == K::Brush ? dc->brush : dc->pen;
    HGDIOBJ previous = slot;
    if (dc == openCell.dc) openCell.dc = nullptr;
    previous->selections--;
    slot = object;
    object->selections++;
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (object == nullptr) return FALSE;
    if (isStock(object)) {
        fault(std::string("DeleteObject on the stock object ") + object->stockName);
        return FALSE;
    }
    State& s = state();
    if (!isCreated(object)) {
        fault("DeleteObject on an object that does not exist (deleted twice?)");
        return FALSE;
    }
    if (object->selections > 0) {
        fault("DeleteObject on an object still selected into a DC");
        return FALSE;
    }
    object->live = false;
    s.freeObjects.push_back(object);
    if (object->kind == K::Brush)
        s.stats.liveBrushes--;
    else
        s.stats.livePens--;
    return TRUE;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    if (!validDc(dc)) return 0;
    const COLORREF previous = dc->bkColor;
    dc->bkColor = color & 0x00ffffff;
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    if (!validDc(dc)) return 0;
    const COLORREF previous = dc->textColor;
    dc->textColor = color & 0x00ffffff;
    return previous;
}

namespace {

// A call whose box lies wholly outside the DC's clip draws nothing: it is dropped here, at the
// entry, after its trace and before anything is resolved or recorded. A paint hands most of its
// window cells and lines to the GDI outside a small window. Every call draws inside its box
// with the corners normalised (Rectangle, Ellipse, FillRect; a line or polygon the box of its
// points, end points included; a text its cell and the ink past it). The columns are tested
// first, on their own: the cells of a column share them, and a building's lines and cells mostly
// lie beside the clip, so that branch is well predicted. The two tests of each axis are joined
// into one branch.
inline bool outsideClip(const raster::Clip& clip, int left, int top, int right, int bottom) {
    if (int(std::max(left, right) <= clip.left) | int(std::min(left, right) >= clip.right)) return true;
    if (int(std::max(top, bottom) <= clip.top) | int(std::min(top, bottom) >= clip.bottom)) return true;
    return false;
}

// A line's or a polygon's pixels lie in the box of its points, end points included.
inline bool pointsOutsideClip(const raster::Clip& clip, int x0, int y0, int x1, int y1) {
    return outsideClip(clip, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1);
}

} // namespace

// Asked by a program before a group of calls that all draw inside the box: FALSE lets it leave
// them out. Only a box wholly outside the DC's clip inside its surface is invisible, and only
// while no tracer is installed: the trace is a record of every drawing call the program makes,
// so while it runs every box counts as visible and nothing is left out of it. So does any box on
// a DC not in use: the calls on it go on to the accounting, which reports them.
BOOL RectVisible(HDC dc, const RECT* rect) {
    if (!validDc(dc) || tracing()) return TRUE;
    if (rect == nullptr) return FALSE;
    const Win16Window* w = dc->window;
    if (w == nullptr || w->destroyed) return FALSE;
    const raster::Clip inside = clipInSurface(dc);
    if (inside.left >= inside.right || inside.top >= inside.bottom) return FALSE;
    return !outsideClip(inside, rect->left, rect->top, rect->right, rect->bottom);
}

int16_t FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (!validDc(dc) || rect == nullptr || !validObject(brush) || brush->kind != K::Brush) return 0;
    if (tracing()) trace(dc, "FillRect", {rect->left, rect->top, rect->right, rect->bottom}, brush);
    raster::DrawList* list = listOf(dc);
    if (list == nullptr || brush->null || outsideClip(dc->drawClip, rect->left, rect->top, rect->right, rect->bottom))
        return 1;
    list->fillRect(dc->drawClip, rect->left, rect->top, rect->right, rect->bottom, brush->pixel);
    return 1;
}

namespace {

[[gnu::noinline]] BOOL recordRectangle(Win16Dc* dc, raster::DrawList* list, int left, int top, int right,
                                       int bottom) {
    if (list->full()) list = listOf(dc);
    raster::DrawList::OpenColumn column;
    if (list->rectangle(dc->drawClip, left, top, right, bottom, penOf(dc), brushOf(dc->brush)) &&
        list->openColumn(column))
        openCell = OpenCell{dc, list->changes(), column.left, column.right, column.nextTop, column.height};
    else
        openCell.dc = nullptr;
    return TRUE;
}

// The next cell of the open column, drawn by its DC with the same pen, brush and clip.
inline bool joinsOpenCell(Win16Dc* dc, raster::DrawList& list, int left, int top, int right, int bottom) {
    return dc == openCell.dc && top == openCell.top && left == openCell.left && right == openCell.right &&
           bottom - top == openCell.height && list.changes() == openCell.changes;
}

// Rectangle after its trace, on a DC whose list may have to be prepared first.
[[gnu::noinline]] BOOL drawRectangle(Win16Dc* dc, int left, int top, int right, int bottom) {
    raster::DrawList* list = listOf(dc);
    if (list == nullptr || outsideClip(dc->drawClip, left, top, right, bottom)) return TRUE;
    return recordRectangle(dc, list, left, top, right, bottom);
}

[[gnu::noinline, gnu::cold]] BOOL traceRectangle(Win16Dc* dc, int left, int top, int right, int bottom) {
    trace(dc, "Rectangle", {left, top, right, bottom}, dc->brush);
    return drawRectangle(dc, left, top, right, bottom);
}

} // namespace

// The usual call (no tracer, the list ready, the box outside the clip) returns from here after a
// few loads and compares: everything else goes on in functions of its own, so this path keeps
// few registers to save and restore.
BOOL Rectangle(HDC dc, INT16 left, INT16 top, INT16 right, INT16 bottom) {
    if (dc == readyDc && dc != nullptr) {
        if (outsideClip(dc->drawClip, left, top, right, bottom)) return TRUE;
        raster::DrawList& list = dc->window->drawing;
        if (joinsOpenCell(dc, list, left, top, right, bottom)) {
            list.extendColumn();
            openCell.top = bottom;
            return TRUE;
        }
        return recordRectangle(dc, &list, left, top, right, bottom);
    }
    if (!validDc(dc)) return FALSE;
    if (tracing()) return traceRectangle(dc, left, top, right, bottom);
    raster::DrawList* list = readyList(dc);
    if (list == nullptr) return drawRectangle(dc, left, top, right, bottom);
    readyDc = dc;
    if (outsideClip(dc->drawClip, left, top, right, bottom)) return TRUE;
    return recordRectangle(dc, list, left, top, right, bottom);
}

BOOL Ellipse(HDC dc, INT16 left, INT16 top, INT16 right, INT16 bottom) {
    if (!validDc(dc)) return FALSE;
    if (tracing()) trace(dc, "Ellipse", {left, top, right, bottom}, dc->brush);
    raster::DrawList* list = listOf(dc);
    if (list != nullptr && !outsideClip(dc->drawClip, left, top, right, bottom))
        list->ellipse(dc->drawClip, left, top, right, bottom, penOf(dc), brushOf(dc->brush));
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, INT16 count) {
    if (!validDc(dc) || points == nullptr || count < 2) return FALSE;
    if (tracing()) {
        std::vector<int> args;
        args.reserve(std::size_t(count) * 2);
        for (int i = 0; i < count; ++i) {
            args.push_back(points[i].x);
            args.push_back(points[i].y);
        }
        trace(dc, "Polygon", std::move(args), dc->brush);
    }
    raster::DrawList* list = listOf(dc);
    if (list == nullptr) return TRUE;
    int left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (int i = 1; i < count; ++i) {
        left = std::min<int>(left, points[i].x), right = std::max<int>(right, points[i].x);
        top = std::min<int>(top, points[i].y), bottom = std::max<int>(bottom, points[i].y);
    }
    if (pointsOutsideClip(dc->drawClip, left, top, right, bottom)) return TRUE;
    static std::vector<raster::Point> pts; // reused: a paint draws many small polygons
    pts.clear();
    for (int i = 0; i < count; ++i) pts.push_back(raster::Point{points[i].x, points[i].y});
    list->polygon(dc->drawClip, pts.data(), count, penOf(dc), brushOf(dc->brush));
    return TRUE;
}

namespace {

// The current position moves to x, y; the position it had is returned.
inline DWORD movePosition(Win16Dc* dc, int x, int y) {
    const DWORD previous = DWORD(MAKELPARAM(dc->x, dc->y));
    dc->x = x;
    dc->y = y;
    return previous;
}

[[gnu::noinline]] DWORD moveToOtherwise(Win16Dc* dc, int x, int y) {
    if (!validDc(dc)) return 0;
    if (tracing()) trace(dc, "MoveTo", {x, y}, dc->brush);
    return movePosition(dc, x, y);
}

} // namespace

// As in Rectangle, the usual call (the ready DC: valid, no tracer) is the short path here, and
// everything else goes on in a function of its own.
DWORD MoveTo(HDC dc, INT16 x, INT16 y) {
    if (dc == readyDc && dc != nullptr) return movePosition(dc, x, y);
    return moveToOtherwise(dc, x, y);
}

namespace {

// A line into the list of a DC that has one (its window's, as listOf gives it).
[[gnu::noinline]] void recordLine(Win16Dc* dc, int x0, int y0, int x1, int y1) {
    raster::DrawList* list = &dc->window->drawing;
    if (list->full()) list = listOf(dc);
    list->line(dc->drawClip, x0, y0, x1, y1, penOf(dc));
}

[[gnu::noinline]] BOOL lineToOtherwise(Win16Dc* dc, int x, int y) {
    if (!validDc(dc)) return FALSE;
    if (tracing()) trace(dc, "LineTo", {x, y}, dc->brush);
    if (listOf(dc) != nullptr && !pointsOutsideClip(dc->drawClip, dc->x, dc->y, x, y))
        recordLine(dc, dc->x, dc->y, x, y);
    dc->x = x;
    dc->y = y;
    return TRUE;
}

} // namespace

BOOL LineTo(HDC dc, INT16 x, INT16 y) {
    if (dc == readyDc && dc != nullptr) {
        // The usual call, as in Rectangle: no tracer, the list ready.
        const int x0 = dc->x, y0 = dc->y;
        dc->x = x;
        dc->y = y;
        if (!pointsOutsideClip(dc->drawClip, x0, y0, x, y)) recordLine(dc, x0, y0, x, y);
        return TRUE;
    }
    return lineToOtherwise(dc, x, y);
}

BOOL TextOut(HDC dc, INT16 x, INT16 y, const char* text, INT16 length) {
    if (!validDc(dc) || text == nullptr || length < 0) return FALSE;
    if (tracing()) trace(dc, "TextOut", {x, y}, dc->brush, std::string_view(text, std::size_t(length)));
    raster::DrawList* list = listOf(dc);
    if (list == nullptr ||
        outsideClip(dc->drawClip, x, y, x + raster::textWidth(text, length) + raster::glyphReach, y + raster::fontHeight))
        return TRUE;
    list->textOut(dc->drawClip, x, y, text, length, toPixel(dc->textColor), toPixel(dc->bkColor), dc->opaque);
    return TRUE;
}

namespace core {

void setGdiTracer(GdiTracer tracer) {
    tracerInstalled = bool(tracer);
    readyDc = nullptr;
    state().tracer = std::move(tracer);
}
const GdiStats& gdiStats() { return state().stats; }
void clearGdiFaults() {
    state().stats.faults = 0;
    state().stats.faultLog.clear();
}

} // namespace core
