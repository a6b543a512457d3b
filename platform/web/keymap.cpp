// keymap.cpp: KeyboardEvent to virtual-key codes. The virtual key comes from the key's place
// (KeyboardEvent.code, as on a US keyboard), letters from the layout's own letter; the character
// from KeyboardEvent.key. Control keys produce the characters the original keyboard gave them
// (Backspace 8, TAB 9, Enter 13, Escape 27); function, arrow and editing keys produce none.
#include "platform/web/keymap.h"

#include <cstdlib>

#include "platform/web/text.h"

namespace web {
namespace {

struct NamedKey {
    const char* code;
    WORD virtualKey;
    uint8_t character;
};

constexpr NamedKey namedKeys[] = {
    {"Backspace", VK_BACK, 8},     {"Tab", VK_TAB, 9},          {"Enter", VK_RETURN, 13},
    {"NumpadEnter", VK_RETURN, 13}, {"Escape", VK_ESCAPE, 27},  {"Space", VK_SPACE, ' '},
    {"ShiftLeft", VK_SHIFT, 0},    {"ShiftRight", VK_SHIFT, 0}, {"ControlLeft", VK_CONTROL, 0},
    {"ControlRight", VK_CONTROL, 0}, {"AltLeft", VK_MENU, 0},   {"AltRight", VK_MENU, 0},
    {"Pause", 0x13, 0},            {"CapsLock", 0x14, 0},       {"PageUp", 0x21, 0},
    {"PageDown", 0x22, 0},         {"End", 0x23, 0},            {"Home", 0x24, 0},
    {"ArrowLeft", VK_LEFT, 0},     {"ArrowUp", VK_UP, 0},       {"ArrowRight", VK_RIGHT, 0},
    {"ArrowDown", VK_DOWN, 0},     {"PrintScreen", 0x2C, 0},    {"Insert", 0x2D, 0},
    {"Delete", VK_DELETE, 0},      {"NumLock", 0x90, 0},        {"ScrollLock", 0x91, 0},
};

// The keys that carry signs, by their place on a US keyboard, and the keypad's own codes.
struct PlacedKey {
    const char* code;
    WORD virtualKey;
};

constexpr PlacedKey placedKeys[] = {
    {"Semicolon", 0xBA},    {"Equal", 0xBB},          {"Comma", 0xBC},          {"Minus", 0xBD},
    {"Period", 0xBE},       {"Slash", 0xBF},          {"Backquote", 0xC0},      {"BracketLeft", 0xDB},
    {"Backslash", 0xDC},    {"BracketRight", 0xDD},   {"Quote", 0xDE},          {"IntlBackslash", 0xE2},
    {"NumpadMultiply", 0x6A}, {"NumpadAdd", 0x6B},    {"NumpadSubtract", 0x6D}, {"NumpadDecimal", 0x6E},
    {"NumpadDivide", 0x6F},
};

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

bool translateKey(const std::string& code, char32_t keyChar, KeyCode& result) {
    result = KeyCode{};
    for (const NamedKey& k : namedKeys) {
        if (code == k.code) {
            result.virtualKey = k.virtualKey;
            result.character = k.character;
            return true;
        }
    }
    if (code.size() >= 2 && code[0] == 'F' && code.size() <= 3) {
        const int n = std::atoi(code.c_str() + 1);
        if (n >= 1 && n <= 12) {
            result.virtualKey = WORD(VK_F1 + n - 1);
            return true;
        }
    }
    if (keyChar >= 'a' && keyChar <= 'z') {
        result.virtualKey = WORD(keyChar - 'a' + 'A');
    } else if (keyChar >= 'A' && keyChar <= 'Z') {
        result.virtualKey = WORD(keyChar);
    } else if (startsWith(code, "Key") && code.size() == 4) {
        result.virtualKey = WORD(code[3]);
    } else if (startsWith(code, "Digit") && code.size() == 6) {
        result.virtualKey = WORD(code[5]);
    } else if (startsWith(code, "Numpad") && code.size() == 7 && code[6] >= '0' && code[6] <= '9') {
        result.virtualKey = WORD(0x60 + (code[6] - '0'));
    } else {
        for (const PlacedKey& k : placedKeys)
            if (code == k.code) result.virtualKey = k.virtualKey;
    }
    // Delete's 127 and characters outside the code page are no character for the program.
    if (keyChar != 0x7F) result.character = ansiFromCodePoint(keyChar);
    return result.virtualKey != 0 || result.character != 0;
}

} // namespace web
