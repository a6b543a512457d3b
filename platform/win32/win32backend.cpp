// win32backend.cpp: the backend's side of the program's loop on Windows. Waiting for input runs
// the native message loop until a message gives the core work; the window's events become the
// core's mouse, key, size, close and menu messages; a message box lets pending paints run first.
#include "platform/win32/win32backend.h"

#include "platform/core/ansi.h"
#include "platform/core/core.h"
#include "platform/core/firstframe.h"

namespace win32backend {
namespace {

// The program's code page 1252 text as UTF-16.
std::wstring fromAnsi(const std::string& text) {
    std::wstring result;
    result.reserve(text.size());
    // Every code point of code page 1252 lies in the Basic Multilingual Plane: one UTF-16 unit.
    for (char c : text) result += wchar_t(core::ansiToCodePoint(static_cast<unsigned char>(c)));
    return result;
}

win32host::MenuItem menuItem(const core::MenuNode& node) {
    win32host::MenuItem item;
    item.text = fromAnsi(node.text);
    item.id = node.id;
    item.separator = node.separator;
    item.popup = node.popup;
    item.checked = node.checked;
    item.grayed = node.grayed;
    for (const core::MenuNode& child : node.children) item.children.push_back(menuItem(child));
    return item;
}

} // namespace

Win32Backend::Win32Backend() {
    // A start-up measurement asks for a file to be written once the first frame is on the screen.
    firstFrameFile_ = core::firstFrameFile();
}

Win32Backend::~Win32Backend() { win32host::closeWindow(native_); }

void Win32Backend::openWindow(HWND window, const platform::WindowRequest& request, int& width, int& height) {
    win32host::MenuItem bar;
    if (request.menu != nullptr) bar = menuItem(*request.menu);
    window_ = window;
    native_ = win32host::openWindow(*this, fromAnsi(request.title), request.menu != nullptr ? &bar : nullptr,
                                    request.clientWidth, request.clientHeight, width, height);
    if (native_ == nullptr) {
        width = request.clientWidth;
        height = request.clientHeight;
    }
}

void Win32Backend::closeWindow(HWND window) {
    if (window != window_) return;
    win32host::closeWindow(native_);
    native_ = nullptr;
    window_ = nullptr;
}

bool Win32Backend::waitForInput() {
    return core::waitForWork([this] { return native_ != nullptr && win32host::processMessage(true); });
}

void Win32Backend::present(HWND window, const RECT& rect) {
    if (window != window_) return;
    presented_ = true;
    win32host::invalidate(native_, rect.left, rect.top, rect.right, rect.bottom);
}

void Win32Backend::messageBox(HWND, const std::string& text, const std::string& caption) {
    // The main window shows its latest picture under the box.
    core::dispatchPendingPaints();
    while (win32host::processMessage(false)) {
    }
    win32host::messageBox(native_, fromAnsi(text), fromAnsi(caption));
}

void Win32Backend::setCursor(HWND window, platform::CursorShape shape, bool none) {
    if (window != window_) return;
    win32host::setCursor(native_, !none && shape == platform::CursorShape::SizeNS ? win32host::Cursor::SizeNS
                                                                                  : win32host::Cursor::Arrow);
}

void Win32Backend::menuChanged(HWND window, UINT id) {
    const core::MenuNode* item = core::findMenuItem(window, id);
    if (window == window_ && item != nullptr) win32host::setMenuState(native_, id, item->checked, item->grayed);
}

void Win32Backend::activateMenuBar(HWND window, char mnemonic) {
    if (window != window_) return;
    const char lower = mnemonic >= 'A' && mnemonic <= 'Z' ? char(mnemonic - 'A' + 'a') : mnemonic;
    win32host::activateMenuBar(native_, wchar_t(core::ansiToCodePoint(static_cast<unsigned char>(lower))));
}

bool Win32Backend::hasFocus(HWND window) { return window == window_ && win32host::hasFocus(native_); }


void Win32Backend::mouse(win32host::Mouse kind, int x, int y) {
    static constexpr UINT messages[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP};
    core::postMouse(window_, messages[int(kind)], x, y);
}

void Win32Backend::key(unsigned virtualKey, bool down, bool system, char letter) {
    // The character of an ordinary key comes as its own WM_CHAR (character()); a system key's
    // letter rides on the press, as the core's TranslateMessage makes WM_SYSCHAR from it.
    if (down)
        core::postKey(window_, WORD(virtualKey), uint8_t(letter), system);
    else
        core::postKeyUp(window_, WORD(virtualKey), 0, system);
}

void Win32Backend::character(wchar_t c) {
    const int byte = core::codePointToAnsi(char32_t(c));
    // Delete's 127 and characters code page 1252 has not are no characters of the program's.
    if (byte > 0 && byte != 0x7F) core::postChar(window_, uint8_t(byte));
}

void Win32Backend::resized(int width, int height) { core::resizeClient(window_, width, height); }

void Win32Backend::closeRequested() { core::postClose(window_); }

void Win32Backend::command(unsigned id) { core::chooseMenuItem(window_, UINT(id)); }

const uint32_t* Win32Backend::pixels(int& width, int& height) {
    const raster::Surface* s = core::surface(window_);
    if (s == nullptr || s->pixels.empty()) return nullptr;
    width = s->width;
    height = s->height;
    return s->pixels.data();
}

void Win32Backend::painted() {
    if (!presented_ || firstFrameFile_.empty()) return;
    core::reportFirstFrame(firstFrameFile_);
    firstFrameFile_.clear();
    core::postClose(window_);
}

} // namespace win32backend
