// keymap.h: a browser key (KeyboardEvent.code and the code point of KeyboardEvent.key) as the
// virtual-key code and the character the original keyboard gave the program.
#pragma once

#include <string>

#include "platform/win16.h"

namespace web {

struct KeyCode {
    WORD virtualKey = 0;
    uint8_t character = 0; // code page 1252; 0 for none
};

// keyChar is the code point of KeyboardEvent.key when that is one character, else 0.
// Returns false for a key the program never sees.
bool translateKey(const std::string& code, char32_t keyChar, KeyCode& result);

} // namespace web
