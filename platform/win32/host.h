// host.h: the native side of the Win32 backend, in standard types only. The files that include
// <windows.h> (window.cpp, keymap.cpp, menubar.cpp, messagebox.cpp, console.cpp, recording.cpp)
// implement it; the backend, which sees the core's own Windows-3.x types, calls it. The two sets
// of names never meet in one file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace win32host {

// The menu bar as the native menu is built from it: text in UTF-16 with "&" and "\t" kept.
struct MenuItem {
    std::wstring text;
    unsigned id = 0;
    bool separator = false;
    bool popup = false;
    bool checked = false;
    bool grayed = false;
    std::vector<MenuItem> children;
};

enum class Mouse { Move, LeftDown, LeftUp, RightDown, RightUp };

// What the native window reports, in the program's client pixels (the screen's pixels divided by
// the window's scale).
class Events {
public:
    virtual ~Events() = default;
    virtual void mouse(Mouse kind, int x, int y) = 0;
    // A key: the virtual-key code (the same codes as the program's), whether it is a system key
    // (F10, or with Alt), and for a system key press the letter or digit it carries.
    virtual void key(unsigned virtualKey, bool down, bool system, char letter) = 0;
    // The character a key produced (WM_CHAR), as UTF-16.
    virtual void character(wchar_t c) = 0;
    virtual void resized(int width, int height) = 0;
    virtual void closeRequested() = 0;
    virtual void command(unsigned id) = 0;
    // The pixels to show: 0xffrrggbb, rows top-down; null when there are none.
    virtual const uint32_t* pixels(int& width, int& height) = 0;
    // A frame was put on the screen.
    virtual void painted() = 0;
};

struct Window; // a native top-level window

// Opens the main window with a client area of width x height program pixels (the outer size
// worked out for the window's DPI), shows it and returns the client size it got.
Window* openWindow(Events& events, const std::wstring& title, const MenuItem* menu, int width, int height,
                   int& gotWidth, int& gotHeight);
void closeWindow(Window* window);

// Waits for one native message (when wait is true; otherwise takes one if any) and dispatches
// it. Returns false when none was there to take.
bool processMessage(bool wait);

// The part of the client area to show again, in program pixels.
void invalidate(Window* window, int left, int top, int right, int bottom);

// A modal message box with an OK button.
void messageBox(Window* owner, const std::wstring& text, const std::wstring& caption);

enum class Cursor { Arrow, SizeNS };
void setCursor(Window* window, Cursor cursor);

// The mark and gray state of menu item id.
void setMenuState(Window* window, unsigned id, bool checked, bool grayed);

// Hands the keyboard to the menu bar: the first title (mnemonic 0) or the title with that letter.
void activateMenuBar(Window* window, wchar_t mnemonic);

bool hasFocus(Window* window);

// Opens FILE (UTF-8) for brenvale.exe --record FILE and returns the sink that writes each line
// of the recording to it whole as it comes; an empty one, with the system's reason, when the file
// cannot be made. After a failed write the sink says so once on standard error and writes no more.
std::function<void(const std::string& line)> openRecording(const std::string& path, std::string& reason);

// Writes text where the user who started the program reads it: the standard output it was
// given, else the console it was started from, else a message box with caption.
void showText(const std::string& utf8, const std::wstring& caption, bool error);

} // namespace win32host
