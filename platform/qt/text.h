// text.h: the program's 8-bit Windows ANSI text (code page 1252) and Qt's Unicode strings.
// Used for the window title, the menu texts, the message boxes and the characters keys produce.
#pragma once

#include <cstdint>
#include <string>

#include <QString>

namespace qtbackend {

// Every byte maps to one character; the five bytes code page 1252 leaves unassigned keep their
// own code point, as the Windows conversion does.
QString fromAnsi(const std::string& text);

// The byte for a character, or 0 when code page 1252 has none.
uint8_t toAnsi(char32_t character);

// Message-box text: CR LF and a lone CR become line breaks.
QString messageText(const std::string& text);

} // namespace qtbackend
