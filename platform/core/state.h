// state.h: the core's private records behind the handles of win16.h: classes, windows with their
// surfaces and update regions, device contexts, GDI objects, menus and cursors. Shared by the
// core's own files only.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/core.h"
#include "platform/raster/drawlist.h"

struct Win16GdiObject {
    enum class Kind { Brush, Pen };
    Kind kind = Kind::Brush;
    bool stock = false;
    bool null = false;
    COLORREF color = 0;
    uint32_t pixel = 0xff000000u; // the colour as the surface stores it
    int selections = 0;      // DCs that have it selected now
    bool leakReported = false;
    bool live = false;       // created and not deleted (a slot of the object slab)
    const char* stockName = "";
};

struct Win16Menu {
    core::MenuNode bar;
};

struct Win16Cursor {
    enum class Kind { SystemCursor, Icon };
    Kind kind = Kind::SystemCursor;
    platform::CursorShape shape = platform::CursorShape::Arrow;
    const IconResource* icon = nullptr;
};

struct Win16Class {
    WNDCLASS wc{};
    std::string name;
    std::string menuName;
};

struct Win16Window {
    const Win16Class* cls = nullptr;
    std::string title;
    int clientWidth = 0;
    int clientHeight = 0;
    raster::Surface surface;
    raster::DrawList drawing; // drawing calls not yet on the surface
    raster::Box unshown;      // holds every pixel the backend may not have been shown yet
    bool hasUpdate = false;
    RECT update{0, 0, 0, 0};
    bool eraseNeeded = false;
    bool shown = false;
    bool destroyed = false;
    std::unique_ptr<Win16Menu> menu;
    Win16Dc* paintDc = nullptr; // the DC of the BeginPaint under way, for WM_ERASEBKGND
};

struct Win16Dc {
    HWND window = nullptr;
    bool paint = false;
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    bool opaque = true;
    int x = 0;
    int y = 0;
    raster::Clip clip;
    // The clip inside the surface, worked out for a surface of clipWidth x clipHeight.
    raster::Clip drawClip{0, 0, -1, -1};
    int clipWidth = -1;
    int clipHeight = -1;
};

namespace core::detail {

struct State {
    std::vector<std::unique_ptr<Win16Class>> classes;
    std::vector<std::unique_ptr<Win16Window>> windows;
    std::unordered_set<Win16Dc*> dcs;
    // Created brushes and pens, in chunks that stay until a reset, so a stale handle still points
    // at a slot (marked not live); deleted slots are reused, the last deleted first.
    std::vector<std::unique_ptr<Win16GdiObject[]>> objectChunks;
    std::size_t lastChunkUsed = 0;
    std::vector<Win16GdiObject*> freeObjects;
    std::deque<MSG> posted;  // PostMessage and TranslateMessage
    std::deque<MSG> input;   // mouse and keys from the backend
    bool quitPosted = false;
    bool altAlone = false;  // Alt went down and no other key since
    bool f10Alone = false;  // F10 went down and no other key since
    int dispatchDepth = 0;
    HCURSOR cursor = nullptr;
    GdiStats stats;
    GdiTracer tracer;
    PaintObserver paintObserver;
    DWORD messageTime = 0;
};

State& state();

// Records a programmer error: counted, logged and printed to stderr.
void fault(const std::string& message);
// Window lookup that tolerates stale or null handles.
Win16Window* liveWindow(HWND window);
// Calls the window procedure, checking the object accounting when the outermost handler returns.
LRESULT callWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void checkLeaks();
// Drops a DC about to be freed from the drawing calls' lookup cache.
void forgetDc(Win16Dc* dc);
// The resources handed over by setProgramResources (an empty set when none were).
const ProgramResources& resources();
// Builds the menu model of a menu resource, or null when there is no such resource.
std::unique_ptr<Win16Menu> loadMenuResource(const char* name);
void resetObjects();
// Puts the window's recorded drawing on its surface (before its pixels are read or resized).
void flushDrawing(Win16Window* window);
void resetFiles();
uint32_t toPixel(COLORREF color);

// The session recorder's hooks (record.cpp); each does nothing while no recording runs.
bool recording();
void recordTime(int64_t seconds);          // the clock as the program first read it
void recordClient(int width, int height);  // the main window's first client size
void recordInput(const MSG& message);      // an input message as GetMessage hands it out
void recordAction(const std::string& line); // a resize, menu choice, close or uncovering
void recordFileWritten(const std::string& hostPath); // the program saved that file
void resetRecording();

} // namespace core::detail
