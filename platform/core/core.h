// core.h: the core's services for backends, the replay tool and the tests.
// The application never includes this header; it sees only platform/win16.h.
// Covers input posting, the window surface, the menu model, the GDI trace and the accounting.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/raster/raster.h"
#include "platform/win16.h"

namespace core {

// ---- The program's resources --------------------------------------------------------------

// Hands the program's resources to the core before WinMain runs: every main() does
// core::setProgramResources(&programResources) (resources/resources.h). Menu names and LoadIcon
// are resolved against them; null means none. The resources must outlive their use.
void setProgramResources(const ProgramResources* resources);

// ---- Input, as a backend posts it ----------------------------------------------------------

HWND mainWindow(); // the first window created that still exists, or null

// Mouse messages in client coordinates: WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
// WM_RBUTTONDOWN, WM_RBUTTONUP.
void postMouse(HWND window, UINT message, int x, int y);

// A key press: WM_KEYDOWN (WM_SYSKEYDOWN when system is true: F10, or with Alt held) with the
// virtual-key code and, in the scan-code field, the character the key produces (0 for none);
// TranslateMessage turns that into WM_CHAR (WM_SYSCHAR). keyUp posts WM_KEYUP (WM_SYSKEYUP).
void postKey(HWND window, WORD virtualKey, uint8_t character, bool system);
void postKeyUp(HWND window, WORD virtualKey, uint8_t character, bool system);
// A WM_CHAR alone.
void postChar(HWND window, uint8_t character);

// The user resized the window: the surface takes the new size (old pixels kept where they fit,
// new ones white), WM_SIZE is sent and, for a class with CS_HREDRAW or CS_VREDRAW, the whole
// client area is invalidated with erase.
void resizeClient(HWND window, int width, int height);

// A part of the client area was uncovered: invalidated with erase.
void expose(HWND window, const RECT& rect);

// The system menu's Close: posts WM_CLOSE.
void postClose(HWND window);

// Dispatches WM_PAINT to every window with a non-empty update region; for modal loops.
void dispatchPendingPaints();

// True while a message is queued or a paint is pending.
bool hasPendingWork();

// The wait of a backend that has an event loop (Backend::waitForInput): until the core has
// work, handles the outside world's events through nextEvent, which takes or waits for one and
// posts what it brings, or returns false once the window is gone and nothing more can come.
// Returns true when there is work, false when the session is over.
bool waitForWork(const std::function<bool()>& nextEvent);

// ---- The window surface -------------------------------------------------------------------

const raster::Surface* surface(HWND window);
std::string windowTitle(HWND window);
bool isWindow(HWND window);

// The cursor the program made current (null when it never set one) and its shape.
HCURSOR currentCursor();
platform::CursorShape cursorShape(HCURSOR cursor);

// ---- Menus ---------------------------------------------------------------------------------

struct MenuNode {
    UINT id = 0;          // command identifier; 0 for popups and separators
    std::string text;     // Windows ANSI, with "&" and "\t" as in the resource
    bool separator = false;
    bool checked = false;
    bool grayed = false;
    std::vector<MenuNode> children; // a popup's items; only a popup has any
    bool popup = false;   // a popup, even one without items: what every backend shows as one
};

// The menu bar of a window (its children are the popups), or null.
const MenuNode* menuBar(HWND window);
// Finds an item by command identifier anywhere in the bar, or null.
const MenuNode* findMenuItem(HWND window, UINT id);
// The same search in any menu tree (a backend's copy of the bar, say); separators and popups
// are not items.
MenuNode* findMenuNode(MenuNode& node, UINT id);
// The user chose item id: posts WM_COMMAND(id) and returns true, or returns false when the
// item is absent, grayed, a separator or a popup.
bool chooseMenuItem(HWND window, UINT id);

// ---- Icons ---------------------------------------------------------------------------------

// The resource behind an icon handle from LoadIcon, or null.
const IconResource* iconResource(HICON icon);

// ---- GDI trace -----------------------------------------------------------------------------

struct GdiCall {
    bool paintDc = false;         // a BeginPaint DC (else a GetDC one)
    std::string fn;               // "FillRect", "Rectangle", "Ellipse", "Polygon", "MoveTo", "LineTo", "TextOut"
    std::vector<int> args;        // as passed; a polygon's points flattened
    std::string text;             // TextOut's text
    COLORREF pen = 0;             // the selected pen's colour (or -1 as 0xffffffff for the null pen)
    COLORREF brush = 0;           // FillRect: the brush passed; otherwise the selected brush
    COLORREF bk = 0;
    bool nullPen = false;
    bool nullBrush = false;
};
using GdiTracer = std::function<void(const GdiCall&)>;
void setGdiTracer(GdiTracer tracer); // empty function: off

// ---- Object accounting ---------------------------------------------------------------------

struct GdiStats {
    int liveBrushes = 0; // created and not deleted
    int livePens = 0;
    int liveDcs = 0;     // obtained and not released
    int faults = 0;      // programmer errors seen (each also in faultLog and on stderr)
    std::vector<std::string> faultLog;
};
const GdiStats& gdiStats();
void clearGdiFaults();

// ---- Paint log -----------------------------------------------------------------------------

struct PaintRecord {
    bool erase;
    RECT update;
};
using PaintObserver = std::function<void(const PaintRecord&)>;
// Called at every BeginPaint with the erase flag and the update rectangle.
void setPaintObserver(PaintObserver observer);

// ---- Files ---------------------------------------------------------------------------------

// Removes the temporary files that killed saves of the file at dosPath left beside it (the file
// a link there names, inside drive C:), sparing those of saves still running. Every main() calls
// it for the settings file as the program starts; a load does the same.
void clearStaleTemporaries(const char* dosPath);

// Makes a write past the process's file-size limit (ulimit -f) fail instead of ending the
// program with SIGXFSZ, so a save reports its error and leaves the old file. The desktop
// program and the runner call it as they start; hosts without the signal do nothing.
void ignoreFileSizeSignal();

// Makes the n-th file operation from now (1 = the next) fail, for tests: OpenFile, each _lwrite,
// the flush, the link of an unnamed file, the close and the rename each count as one. 0 turns
// it off.
void failFileOperation(int n);
// Calls hook with each file operation's number (1 for the first after the call) before it runs,
// for tests that stop or kill a save part-way. An empty hook turns it off.
void setFileOperationHook(std::function<void(int)> hook);
// Lets saves write to unnamed temporary files where the host has them (the default), or makes
// them use named ones as on hosts without, for tests of both ways.
void allowUnnamedTemporaries(bool allowed);

// ---- Session recording ---------------------------------------------------------------------

// Receives each line of a recording, its '\n' included, as soon as the line is whole.
using RecordSink = std::function<void(const std::string& line)>;
// For a host that knows every writer of drive C: (the browser's page): whether anything but the
// program may have changed a file there since the last call. The recorder then reads the carried
// files again only after such a change (it learns of the program's own saves as they happen).
using OthersWrote = std::function<bool()>;
// Writes every input the program receives from now on as replay script lines (those of
// brenvale-replay) to sink: the clock the program reads and the window's client size first,
// then each mouse message, raw key message, character, resize, menu choice, close and uncovered
// part as the window procedure gets it, one line each. carriedFiles are DOS paths of files the
// replay needs as the session had them (the settings file): their content is written first, and
// again before the next input when something other than the program's own save changed them.
// The recorder reads the carried files again before every input, unless othersWrote is given.
void startRecording(RecordSink sink, const std::vector<std::string>& carriedFiles = {},
                    OthersWrote othersWrote = {});
// Stops writing; the sink is dropped.
void stopRecording();

// ---- Lifetime ------------------------------------------------------------------------------

// Brings the core back to how a process starts, so WinMain can run again: forgets every window,
// class, object, open file and queued message, the accounting, the GDI tracer and the paint
// observer, the Alt key's state, the message clock and any recording, and seeds the random generator with 1. The
// installed backend and the program's resources stay, as the main() that installed them left
// them. The replay tool calls it before each session, the tests before each run.
void resetState();

} // namespace core
