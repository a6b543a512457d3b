// keymap.h: a Qt key press as the program's keyboard sees it: the virtual-key code of the key on
// a US keyboard and the character it produces for TranslateMessage (0 for none).
#pragma once

#include <cstdint>

#include <QString>
#include <Qt>

#include "platform/win16.h"

namespace qtbackend {

struct KeyCode {
    WORD virtualKey = 0;
    uint8_t character = 0;
};

// Letters and digits by their upper-case code, F1 to F12, TAB, the arrows, Backspace and the
// other named keys by their codes, signs by the US key that carries them. Returns false for a key
// that has neither a code nor a character (dead keys, media keys ...).
bool translateKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text, KeyCode& code);

// F10, or any key with Alt held, is a system key.
bool isSystemKey(int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace qtbackend
