// win16.h: the one platform header the program includes.
// Declares our small Windows-3.x-style API (USER, GDI, KERNEL and a few C-library services)
// with the original widths: signed 16-bit coordinates, 16-bit wParam, 32-bit lParam and LRESULT.
// It also declares the resource formats the program's resources/ folder provides.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// ---- Basic types ---------------------------------------------------------------------------

using BOOL = int16_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint16_t;
using INT16 = int16_t;
using LONG = int32_t;
using WPARAM = uint16_t;
using LPARAM = int32_t;
using LRESULT = int32_t;
using COLORREF = uint32_t; // 0x00bbggrr, as RGB() builds it
using HFILE = int16_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr HFILE HFILE_ERROR = -1;

// Handles are opaque pointers to objects the core owns. Brushes and pens are both GDI objects,
// so they share one handle type, as SelectObject and DeleteObject take either.
struct Win16Window;
struct Win16Dc;
struct Win16GdiObject;
struct Win16Menu;
struct Win16Cursor;
struct Win16Instance;
using HWND = Win16Window*;
using HDC = Win16Dc*;
using HGDIOBJ = Win16GdiObject*;
using HBRUSH = HGDIOBJ;
using HPEN = HGDIOBJ;
using HMENU = Win16Menu*;
using HCURSOR = Win16Cursor*;
using HICON = Win16Cursor*;
using HINSTANCE = Win16Instance*;

constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xff); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xff); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xff); }

constexpr WORD LOWORD(LONG v) { return WORD(uint32_t(v) & 0xffff); }
constexpr WORD HIWORD(LONG v) { return WORD((uint32_t(v) >> 16) & 0xffff); }
constexpr LPARAM MAKELPARAM(int lo, int hi) {
    return LPARAM(uint32_t(uint16_t(lo)) | (uint32_t(uint16_t(hi)) << 16));
}

struct POINT {
    INT16 x;
    INT16 y;
};

struct RECT {
    INT16 left;
    INT16 top;
    INT16 right;
    INT16 bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};

// The window procedure's type. The program's own procedure is called WNDPROC, so the type
// takes another name here.
using WindowProc = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASS {
    UINT style;
    WindowProc lpfnWndProc;
    int16_t cbClsExtra;
    int16_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    int16_t lbHatch;
};

struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    UINT nErrCode;
    BYTE reserved[4];
    char szPathName[128];
};

// ---- Constants -----------------------------------------------------------------------------

// Messages.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;

constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_KEYMENU = 0xF100;

// Class and window styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr INT16 CW_USEDEFAULT = INT16(0x8000);
constexpr int16_t SW_SHOWNORMAL = 1;

// Virtual-key codes.
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
constexpr WORD VK_MENU = 0x12; // Alt
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_F1 = 0x70;
constexpr WORD VK_F2 = 0x71;
constexpr WORD VK_F4 = 0x73;
constexpr WORD VK_F5 = 0x74;
constexpr WORD VK_F9 = 0x78;
constexpr WORD VK_F10 = 0x79;
constexpr WORD VK_F12 = 0x7B;

// Key-message lParam: our keyboard puts the character a key produces (0 for none) in the
// scan-code field, bits 16 to 23, so TranslateMessage needs no keyboard layout of its own.
constexpr LPARAM KF_ALTDOWN = LPARAM(1) << 29;

// Stock objects.
constexpr int16_t WHITE_BRUSH = 0;
constexpr int16_t LTGRAY_BRUSH = 1;
constexpr int16_t GRAY_BRUSH = 2;
constexpr int16_t DKGRAY_BRUSH = 3;
constexpr int16_t BLACK_BRUSH = 4;
constexpr int16_t NULL_BRUSH = 5;
constexpr int16_t WHITE_PEN = 6;
constexpr int16_t BLACK_PEN = 7;
constexpr int16_t NULL_PEN = 8;
constexpr int16_t SYSTEM_FONT = 13;

constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr int16_t PS_SOLID = 0;
constexpr int16_t PS_NULL = 5;

// Menus.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_END = 0x0080;
constexpr UINT MF_SEPARATOR = 0x0800;

// Message boxes.
constexpr UINT MB_OK = 0x0000;
constexpr int16_t IDOK = 1;

// Cursors and icons: system resources are named by small integers, as MAKEINTRESOURCE does.
#define IDC_ARROW (reinterpret_cast<const char*>(32512))
#define IDC_SIZENS (reinterpret_cast<const char*>(32645))

// OpenFile styles.
constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_CREATE = 0x1000;
constexpr UINT OF_EXIST = 0x4000;

// ---- USER: windows and messages ------------------------------------------------------------

// Registers a class; returns 0 when a class of that name exists already or a field is missing.
BOOL RegisterClass(const WNDCLASS* wc);

// Creates an overlapped window. The client area is the window size less a 5-pixel frame on each
// side and 30 pixels of caption and menu bar: 470 x 270 gives 460 x 230 (the backend may give
// another client size, as a window manager would). Sends WM_CREATE. Returns null on failure.
HWND CreateWindow(const char* className, const char* title, DWORD style, INT16 x, INT16 y,
                  INT16 width, INT16 height, HWND parent, HMENU menu, HINSTANCE instance,
                  void* param);

// Shows the window. The first showing sends WM_SIZE and invalidates the whole client area with
// erase, so the first paint starts from the class background.
BOOL ShowWindow(HWND window, int16_t showCommand);

// If the window's update region is not empty, sends WM_PAINT at once: the paint runs nested,
// before UpdateWindow returns, and sees the program's state as it is at the call.
void UpdateWindow(HWND window);

// Returns the next message: a posted one first; then WM_QUIT after PostQuitMessage; then a
// WM_PAINT synthesised for a window with a non-empty update region; otherwise it waits for
// input from the backend. Returns 0 for WM_QUIT, else non-zero.
BOOL GetMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax);

// Posts the WM_CHAR (or WM_SYSCHAR) that a WM_KEYDOWN (WM_SYSKEYDOWN) produces, if any.
BOOL TranslateMessage(const MSG* msg);
LONG DispatchMessage(const MSG* msg);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Default handling: WM_CLOSE destroys the window; WM_ERASEBKGND fills the paint's area with the
// class brush and returns 1; F10 and Alt (system keys) hand the keyboard to the menu bar;
// WM_PAINT validates. Everything else returns 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int16_t exitCode);

// Sends WM_DESTROY, then the window is gone; its handle must not be used afterwards.
BOOL DestroyWindow(HWND window);
void GetClientRect(HWND window, RECT* rect);
HWND GetFocus();

// ---- USER: painting ------------------------------------------------------------------------

// Adds the rectangle (the whole client area when null) to the update region; erase TRUE makes
// the next BeginPaint erase the region with the class brush.
void InvalidateRect(HWND window, const RECT* rect, BOOL erase);

// Erases (WM_ERASEBKGND) if an invalidation asked for it, validates the update region and returns
// a DC clipped to it. EndPaint releases that DC.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
void EndPaint(HWND window, const PAINTSTRUCT* paint);

// A DC on the whole client area, for drawing outside a paint. Release it with ReleaseDC before
// calling UpdateWindow or MessageBox.
HDC GetDC(HWND window);
int16_t ReleaseDC(HWND window, HDC dc);

// ---- USER: menus, cursors, icons, message boxes --------------------------------------------

HMENU GetMenu(HWND window);
// Returns the previous check state (MF_CHECKED or MF_UNCHECKED), or -1 if there is no such item.
int16_t CheckMenuItem(HMENU menu, UINT id, UINT flags);
// The item's state flags (MF_CHECKED, MF_GRAYED), the item addressed by its command identifier
// (MF_BYCOMMAND); UINT(-1) if there is no such item.
UINT GetMenuState(HMENU menu, UINT id, UINT flags);
HICON LoadIcon(HINSTANCE instance, const char* name);
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
// Makes the cursor current over the client area and returns the previous one (null at first:
// the class sets none).
HCURSOR SetCursor(HCURSOR cursor);
// Modal: returns when the box is closed. The main window keeps painting meanwhile.
int16_t MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// ---- GDI -----------------------------------------------------------------------------------

HGDIOBJ GetStockObject(int16_t object);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HPEN CreatePen(int16_t style, int16_t width, COLORREF color);
// Returns the previously selected object of the same kind.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deleting a stock object or an object still selected into a DC is a fault the accounting
// reports; the call then returns FALSE and leaves the object alone.
BOOL DeleteObject(HGDIOBJ object);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);

int16_t FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL Rectangle(HDC dc, INT16 left, INT16 top, INT16 right, INT16 bottom);
BOOL Ellipse(HDC dc, INT16 left, INT16 top, INT16 right, INT16 bottom);
BOOL Polygon(HDC dc, const POINT* points, INT16 count);
DWORD MoveTo(HDC dc, INT16 x, INT16 y); // returns the old position, x low word, y high word
BOOL LineTo(HDC dc, INT16 x, INT16 y);
BOOL TextOut(HDC dc, INT16 x, INT16 y, const char* text, INT16 length);
// FALSE when the box (corners in any order) lies wholly outside the DC's clip, so that calls
// drawing only inside it would draw nothing and may be left out. While the drawing calls are
// traced it is always TRUE: the trace then holds every call the program makes. TRUE as well on
// a DC that is not in use, so that the calls on it still reach the accounting.
BOOL RectVisible(HDC dc, const RECT* rect);

// ---- KERNEL: files -------------------------------------------------------------------------

// Paths are DOS paths ("c:\brenvale.dat") on the mapped drive C:. A file opened with OF_CREATE
// or OF_WRITE is written to a new file in the target's folder; _lclose moves it over the target
// only when every write succeeded and the data is on disk, and returns HFILE_ERROR otherwise,
// leaving the target as it was. A symbolic link stays and the file it names is replaced. The
// target must be a regular file this user may write, or absent for OF_CREATE. OF_EXIST only
// tests for a regular file.
HFILE OpenFile(const char* path, OFSTRUCT* info, UINT style);
UINT _lwrite(HFILE file, const char* buffer, UINT count); // bytes written, or 0xFFFF on failure
HFILE _lclose(HFILE file);
int16_t lstrlen(const char* text);

// Maps a DOS path to the host file behind it. Drive C: is the directory BRENVALE_DRIVE_C when it
// is an absolute path (a relative one is ignored, with a line on stderr), else
// $XDG_DATA_HOME/brenvale (default ~/.local/share/brenvale). Returns false for a path that would
// leave that directory (a ".." component, another drive, an absolute host path) or is empty.
bool mapDosPath(const char* dosPath, std::string& hostPath);
// Opens the file behind a DOS path for reading, as the C library's binary read mode does, but only
// a regular file: a FIFO, device or folder is refused without waiting. Null when it cannot be read.
std::FILE* openDosFile(const char* dosPath);

// ---- C library services --------------------------------------------------------------------

// The calendar time in seconds, from the backend (the replay tool can fix it).
int64_t currentTime();
// The portable generator of the C standard's example: values 0 to 32767.
constexpr int RAND_MAX_VALUE = 32767;
void seedRandom(unsigned int seed);
int nextRandom();

// Reads the decimal number at text, without a sign, as strtod reads one in the "C" locale:
// digits with an optional point and more digits, then an optional exponent ("e", a sign,
// digits); or "inf", "infinity" or "nan" in any case. The value is the nearest double (ties to
// even); too large a number gives infinity and too small a one zero. Returns the number of
// characters read, 0 when there is no number.
std::size_t parseDecimal(const char* text, double& value);
// Writes value as printf's "%.*g" does in the "C" locale, rounded exactly, and returns true;
// returns false and leaves buffer alone when it needs more than size - 1 characters.
bool formatGeneral(double value, int precision, char* buffer, std::size_t size);

// ---- Resources -----------------------------------------------------------------------------

// A menu resource is a flat list of items in the classic template order: MF_POPUP opens a
// popup whose items follow, MF_END marks the last item of its level. A separator has the flag
// MF_SEPARATOR, id 0 and no text.
struct MenuTemplateItem {
    UINT flags;
    UINT id;
    const char* text;
};

struct MenuResource {
    const char* name;
    const MenuTemplateItem* items;
    int count;
};

// An icon resource: PNG images of the same picture at several sizes.
struct IconImage {
    int size;
    const unsigned char* png;
    std::size_t length;
};

struct IconResource {
    const char* name;
    const IconImage* images;
    int count;
};

// A program's resources: the table its resources/ folder defines and its backend's main() hands
// to the core (core::setProgramResources), which finds menus and icons in it by name.
struct ProgramResources {
    const MenuResource* menus;
    int menuCount;
    const IconResource* icons;
    int iconCount;
};

// The program's entry point, called once by the backend's main().
int16_t WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine,
                int16_t showCommand);
