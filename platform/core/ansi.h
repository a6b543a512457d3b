// ansi.h: the program's 8-bit text is Windows ANSI (code page 1252); these map one byte to its
// Unicode code point and back, for the backends and the replay tool that show it as Unicode.
#pragma once

#include <cstdint>

namespace core {

// Every byte has a code point; the five bytes code page 1252 leaves unassigned keep their own
// (U+0081 ...), as the Windows conversion does, so the way back is exact.
char32_t ansiToCodePoint(uint8_t byte);

// The byte for a code point, or -1 when code page 1252 has none.
int codePointToAnsi(char32_t codePoint);

} // namespace core
