// keys.h: the keys a replay script names, as a US keyboard gives them: the virtual-key code,
// the character the key produces (what TranslateMessage turns into WM_CHAR) and whether it is a
// system key (F10 and Alt, which go to the menu bar).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/win16.h"

namespace replay {

struct KeyStroke {
    WORD virtualKey = 0;
    uint8_t character = 0; // 0: the key produces none
    bool system = false;
    bool control = false; // pressed with Ctrl held (its press before, its release after)
    bool shift = false;   // and with Shift held, inside Ctrl
};

// F1 to F12, TAB, LEFT, RIGHT, UP, DOWN, BACK, RETURN, ESCAPE, SHIFT, DELETE, SPACE (any case),
// a virtual-key code in hex (0x41: the key as pressed without Shift), or one printable ASCII
// character: letters by their upper-case code with the character as written, digits by theirs,
// signs by the US key that carries them. Shift is not pressed on the way: `key A` is the A key
// giving "A", with no VK_SHIFT messages (name SHIFT for those).
// `ctrl+NAME` and `ctrl+shift+NAME` (any case) hold Ctrl, and Shift, around the key, which then
// produces the control character of its letter, as Windows makes it (`ctrl+z` 26, `ctrl+y` 25),
// and no character for other keys; `ctrl+shift+z` gives 25, Ctrl+Y's, as the front ends do.
std::optional<KeyStroke> keyByName(std::string_view name);

// The key that types a character for `type`: the printable characters as above, and TAB (9),
// Backspace (8), Enter (13 or 10) and Escape (27) by their keys. None for other bytes.
std::optional<KeyStroke> keyForCharacter(uint8_t character);

} // namespace replay
