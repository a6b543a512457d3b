// keymap.cpp: KeyboardEvent to virtual-key codes. The virtual key comes from the key's place
// (KeyboardEvent.code, as on a US keyboard), letters from the layout's own letter; the character
// from KeyboardEvent.key. Control keys produce the characters the original keyboard gave them
// (Backspace 8, TAB 9, Enter 13, Escape 27); function, arrow and editing keys produce none.
#include "platform/web/keymap.h"

#include <cstdlib>

#include "platform/core/keyboard.h"
#include "platform/web/text.h"

namespace web {
namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

bool translateKey(const std::string& code, char32_t keyChar, KeyCode& result) {
    result = KeyCode{};
    for (const core::ControlKey& k : core::controlKeys()) {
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
        // The keys that carry signs, by their place on a US keyboard, and the keypad's own codes.
        for (const core::SignKey& k : core::signKeys())
            if (code == k.code) result.virtualKey = k.virtualKey;
    }
    // Delete's 127 and characters outside the code page are no character for the program.
    if (keyChar != 0x7F) result.character = ansiFromCodePoint(keyChar);
    return result.virtualKey != 0 || result.character != 0;
}

} // namespace web
