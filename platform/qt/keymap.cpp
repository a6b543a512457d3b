// keymap.cpp: Qt key codes to virtual-key codes, and the character a key produces. Control keys
// produce the characters the original keyboard gave them (Backspace 8, TAB 9, Enter 13, Escape
// 27), letters with Ctrl held their control characters; function, arrow and editing keys produce
// none, whatever text the toolkit attaches.
#include "platform/qt/keymap.h"

#include <QList>

#include "platform/core/keyboard.h"
#include "platform/qt/text.h"

namespace qtbackend {
namespace {

struct NamedKey {
    int qtKey;
    WORD virtualKey;
    uint8_t character;
};

constexpr NamedKey namedKeys[] = {
    {Qt::Key_Backspace, VK_BACK, 8},
    {Qt::Key_Tab, VK_TAB, 9},
    {Qt::Key_Backtab, VK_TAB, 9},
    {Qt::Key_Return, VK_RETURN, 13},
    {Qt::Key_Enter, VK_RETURN, 13},
    {Qt::Key_Escape, VK_ESCAPE, 27},
    {Qt::Key_Space, VK_SPACE, ' '},
    {Qt::Key_Shift, VK_SHIFT, 0},
    {Qt::Key_Control, VK_CONTROL, 0},
    {Qt::Key_Alt, VK_MENU, 0},
    {Qt::Key_Pause, 0x13, 0},
    {Qt::Key_CapsLock, 0x14, 0},
    {Qt::Key_PageUp, 0x21, 0},
    {Qt::Key_PageDown, 0x22, 0},
    {Qt::Key_End, 0x23, 0},
    {Qt::Key_Home, 0x24, 0},
    {Qt::Key_Left, VK_LEFT, 0},
    {Qt::Key_Up, VK_UP, 0},
    {Qt::Key_Right, VK_RIGHT, 0},
    {Qt::Key_Down, VK_DOWN, 0},
    {Qt::Key_Print, 0x2C, 0},
    {Qt::Key_Insert, 0x2D, 0},
    {Qt::Key_Delete, VK_DELETE, 0},
    {Qt::Key_NumLock, 0x90, 0},
    {Qt::Key_ScrollLock, 0x91, 0},
};

// Signs by the key that carries them on a US keyboard, shifted or not.
struct SignKey {
    char sign;
    WORD virtualKey;
};

constexpr SignKey signKeys[] = {
    {';', 0xBA}, {':', 0xBA}, {'=', 0xBB}, {'+', 0xBB}, {',', 0xBC}, {'<', 0xBC},
    {'-', 0xBD}, {'_', 0xBD}, {'.', 0xBE}, {'>', 0xBE}, {'/', 0xBF}, {'?', 0xBF},
    {'`', 0xC0}, {'~', 0xC0}, {'[', 0xDB}, {'{', 0xDB}, {'\\', 0xDC}, {'|', 0xDC},
    {']', 0xDD}, {'}', 0xDD}, {'\'', 0xDE}, {'"', 0xDE}, {')', '0'},  {'!', '1'},
    {'@', '2'},  {'#', '3'},  {'$', '4'},  {'%', '5'},  {'^', '6'},  {'&', '7'},
    {'*', '8'},  {'(', '9'},
};

// The keypad's own codes for its digits and signs.
WORD keypadKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return WORD(0x60 + (qtKey - Qt::Key_0));
    switch (qtKey) {
    case Qt::Key_Asterisk: return 0x6A;
    case Qt::Key_Plus: return 0x6B;
    case Qt::Key_Minus: return 0x6D;
    case Qt::Key_Period: return 0x6E;
    case Qt::Key_Comma: return 0x6E;
    case Qt::Key_Slash: return 0x6F;
    default: return 0;
    }
}

WORD characterKey(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return WORD(qtKey);
    for (const SignKey& s : signKeys)
        if (s.sign == qtKey) return s.virtualKey;
    return 0;
}

// The produced character: one character of the text, in code page 1252; Delete's 127 and the
// text of keys that produce none on the original keyboard do not count.
uint8_t producedCharacter(const QString& text) {
    const auto codePoints = text.toUcs4();
    if (codePoints.size() != 1) return 0;
    const uint8_t c = toAnsi(char32_t(codePoints.front()));
    return c == 0x7F ? 0 : c;
}

} // namespace

bool translateKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text, KeyCode& code) {
    code = KeyCode{};
    for (const NamedKey& k : namedKeys) {
        if (k.qtKey == qtKey) {
            code.virtualKey = k.virtualKey;
            code.character = k.character;
            return true;
        }
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        code.virtualKey = WORD(VK_F1 + (qtKey - Qt::Key_F1));
        return true;
    }
    code.virtualKey = (modifiers & Qt::KeypadModifier) ? keypadKey(qtKey) : 0;
    if (code.virtualKey == 0) code.virtualKey = characterKey(qtKey);
    code.character = producedCharacter(text);
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier))
        code.character = core::controlCharacter(code.virtualKey, (modifiers & Qt::ShiftModifier) != 0);
    return code.virtualKey != 0 || code.character != 0;
}

bool isSystemKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    return qtKey == Qt::Key_F10 || (modifiers & Qt::AltModifier);
}

} // namespace qtbackend
