// keyboard.h: the keys of a US keyboard other than letters, digits and function keys, as every
// front end that names keys itself (the page by KeyboardEvent.code, the replay runner by name)
// gives them to the program: the virtual-key code and the characters the key produces.
#pragma once

#include <cstdint>
#include <span>

#include "platform/win16.h"

namespace core {

// A key whose character is its own on every layout (Backspace 8, Tab 9, Enter 13, Escape 27,
// Space), or that gives none (Shift, the arrows, the editing keys).
struct ControlKey {
    const char* code; // its KeyboardEvent.code
    const char* name; // its name in a replay script's `key` line, or null when it has none
    WORD virtualKey;
    uint8_t character; // 0: none
};

// A key that carries signs, by its place on a US keyboard; its signs there, unshifted first
// (none for the keypad's, whose sign the page takes from the layout and the runner never types).
struct SignKey {
    const char* code;
    WORD virtualKey;
    char plain;
    char shifted;
};

std::span<const ControlKey> controlKeys();
std::span<const SignKey> signKeys();

// The character a key produces with Ctrl held, as on Windows: a letter its control character
// (Ctrl+Z 26, the program's undo; Ctrl+Y 25, its redo), and Ctrl+Shift+Z Ctrl+Y's 25, the redo
// of today's programs; any other key none (0).
uint8_t controlCharacter(WORD virtualKey, bool shift);

} // namespace core
