// text.h: the program's Windows ANSI text (code page 1252) as the Unicode code points that the
// page's JavaScript turns into strings, and a code point from the page back to the program's byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace web {

// The code points of text, ended by a 0.
std::vector<uint32_t> codePoints(const std::string& text);

// The byte for a code point, or 0 when code page 1252 has none.
uint8_t ansiFromCodePoint(char32_t codePoint);

} // namespace web
