// messages.cpp: the message queue and loop: posted messages before input, WM_QUIT, WM_PAINT
// synthesised last, the backend's wait; sending, dispatching, key translation, default handling.
#include <algorithm>

#include "platform/core/state.h"

using namespace core::detail;

namespace {

// The time is a counter raised by one for each message made, not a clock reading, so later
// messages carry larger values.
MSG makeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = ++state().messageTime;
    return m;
}

// Takes the first such window in table order and leaves its update pending: GetMessage keeps
// returning WM_PAINT for it until BeginPaint clears hasUpdate.
Win16Window* windowToPaint() {
    for (auto& w : state().windows)
        if (!w->destroyed && w->hasUpdate) return w.get();
    return nullptr;
}

// Key-message lParam: repeat count 1, the produced character in the scan-code field.
LPARAM keyParam(uint8_t character, bool system, bool up) {
    // Character 0x41 gives 0x00410001 for a key going down and 0xC0410001 for its release.
    // TranslateMessage and recordInput read the character back from bits 16 to 23.
    uint32_t v = 1u | (uint32_t(character) << 16);
    if (system) v |= uint32_t(KF_ALTDOWN);
    if (up) v |= (1u << 30) | (1u << 31);
    return LPARAM(v);
}

// Follows whether Alt or F10 is down with no other key since, as keys are taken from the queue.
void noteKeyboard(const MSG& m) {
    const bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    const bool up = m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
    if (down) {
        state().altAlone = m.wParam == VK_MENU;
        state().f10Alone = m.wParam == VK_F10;
    }
    if (up && m.wParam != VK_MENU) state().altAlone = false;
    if (up && m.wParam != VK_F10) state().f10Alone = false;
}

} // namespace

namespace core::detail {

// The procedure may destroy its window, so w is not used after the call. Depth counts nested
// calls, and leaks are checked only when the outermost returns, since an outer handler may still
// hold a DC while an inner one runs.
LRESULT callWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Win16Window* w = liveWindow(window);
    if (w == nullptr) return 0;
    State& s = state();
    s.dispatchDepth++;
    const LRESULT result = w->cls->wc.lpfnWndProc(window, message, wParam, lParam);
    s.dispatchDepth--;
    if (s.dispatchDepth == 0) checkLeaks();
    return result;
}

} // namespace core::detail

// A null window is accepted and queued, but DispatchMessage will drop the message. A window no
// longer live is refused.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && liveWindow(window) == nullptr) return FALSE;
    state().posted.push_back(makeMessage(window, message, wParam, lParam));
    return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return callWindowProc(window, message, wParam, lParam);
}

// Sets a flag instead of queueing a message, so whatever is already posted or waiting as input is
// still delivered before WM_QUIT. The exit code is not kept.
void PostQuitMessage(int16_t) { state().quitPosted = true; }

// The window and the message range are ignored: messages for all windows come from one queue.
// FALSE is returned only together with WM_QUIT.
BOOL GetMessage(MSG* msg, HWND, UINT, UINT) {
    State& s = state();
    for (;;) {
        if (!s.posted.empty()) {
            *msg = s.posted.front();
            s.posted.pop_front();
            return TRUE;
        }
        if (!s.input.empty()) {
            *msg = s.input.front();
            s.input.pop_front();
            // Done when the key is taken, not when it is queued, so that altAlone fits the message
            // the program is about to handle, even with more keys waiting behind it.
            noteKeyboard(*msg);
            recordInput(*msg);
            return TRUE;
        }
        if (s.quitPosted) {
            // Cleared as it is delivered, so a message loop run afterwards does not end at once.
            s.quitPosted = false;
            *msg = makeMessage(nullptr, WM_QUIT, 0, 0);
            return FALSE;
        }
        if (Win16Window* w = windowToPaint()) {
            *msg = makeMessage(w, WM_PAINT, 0, 0);
            return TRUE;
        }
        platform::Backend* b = platform::backend();
        // With no backend, or one whose wait returns false, the loop ends with WM_QUIT, but only
        // after another look for messages, input or paints that came up during the wait.
        if (b == nullptr || !b->waitForInput()) {
            if (!s.posted.empty() || !s.input.empty() || windowToPaint() != nullptr) continue;
            *msg = makeMessage(nullptr, WM_QUIT, 0, 0);
            return FALSE;
        }
    }
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    const uint8_t character = uint8_t((uint32_t(msg->lParam) >> 16) & 0xff);
    // Zero marks a key that produces no character, such as one posted with character 0.
    if (character == 0) return FALSE;
    const UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // The character comes before any later input, as it does on the original desktop.
    state().posted.push_back(makeMessage(msg->hwnd, charMessage, character, msg->lParam));
    return TRUE;
}

LONG DispatchMessage(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) return 0;
    return callWindowProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Win16Window* w = liveWindow(window);
    if (w == nullptr) return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_ERASEBKGND: {
        Win16Dc* dc = w->paintDc;
        HBRUSH brush = w->cls->wc.hbrBackground;
        if (dc == nullptr || brush == nullptr) return 0;
        RECT all{INT16(dc->clip.left), INT16(dc->clip.top), INT16(dc->clip.right), INT16(dc->clip.bottom)};
        FillRect(dc, &all, brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_SYSKEYDOWN:
        // F4 with Alt held closes the window, as the system menu's Close does. (F10 opens the
        // menu bar as it is released.)
        if (wParam == VK_F4 && (lParam & KF_ALTDOWN)) SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSKEYUP:
        // Alt or F10 pressed and released alone hands the keyboard to the menu bar, as the key
        // is released; after another key it was only a modifier, or a key given up.
        if ((wParam == VK_MENU && state().altAlone) || (wParam == VK_F10 && state().f10Alone)) {
            // A release whose press the menu took (F10 again, to leave it) opens nothing.
            if (wParam == VK_F10) state().f10Alone = false;
            SendMessage(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        if (lParam & KF_ALTDOWN) SendMessage(window, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam & 0xff));
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xfff0) == SC_CLOSE) {
            SendMessage(window, WM_CLOSE, 0, 0);
        } else if ((wParam & 0xfff0) == SC_KEYMENU) {
            if (platform::Backend* b = platform::backend()) b->activateMenuBar(window, char(lParam & 0xff));
        }
        return 0;
    default:
        return 0;
    }
}

namespace core {

// Each coordinate is packed into 16 bits. recordInput reads them back as signed, so -1 outside the
// left edge survives as -1.
void postMouse(HWND window, UINT message, int x, int y) {
    if (liveWindow(window) == nullptr) return;
    state().input.push_back(makeMessage(window, message, 0, MAKELPARAM(x, y)));
}

void postKey(HWND window, WORD virtualKey, uint8_t character, bool system) {
    if (liveWindow(window) == nullptr) return;
    state().input.push_back(makeMessage(window, system ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey,
                                        keyParam(character, system, false)));
}

void postKeyUp(HWND window, WORD virtualKey, uint8_t character, bool system) {
    if (liveWindow(window) == nullptr) return;
    state().input.push_back(makeMessage(window, system ? WM_SYSKEYUP : WM_KEYUP, virtualKey,
                                        keyParam(character, system, true)));
}

// Goes to the input queue, so it is recorded as a char line. The WM_CHAR made by TranslateMessage
// is posted and not recorded, since replaying its key produces it again.
void postChar(HWND window, uint8_t character) {
    if (liveWindow(window) == nullptr) return;
    state().input.push_back(makeMessage(window, WM_CHAR, character, keyParam(character, false, false)));
}

void dispatchPendingPaints() {
    // Each paint validates its window, so this ends; a paint handler that never validates is
    // validated by the default handling after one round.
    // By index: a paint handler may create a window, which grows the table.
    auto& windows = state().windows;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        // Points at the window, not at its table slot, so it stays good when the table grows
        // during the call.
        Win16Window* w = windows[i].get();
        if (w->destroyed || !w->hasUpdate) continue;
        callWindowProc(w, WM_PAINT, 0, 0);
        if (w->hasUpdate && !w->destroyed) DefWindowProc(w, WM_PAINT, 0, 0);
    }
}

// Covers what GetMessage could return without waiting, a pending quit included.
bool hasPendingWork() {
    const State& s = state();
    return !s.posted.empty() || !s.input.empty() || s.quitPosted || windowToPaint() != nullptr;
}

bool waitForWork(const std::function<bool()>& nextEvent) {
    for (;;) {
        if (hasPendingWork()) return true;
        if (!nextEvent()) return false;
    }
}

} // namespace core
