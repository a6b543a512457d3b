// ansi.h: the program's 8-bit text is Windows ANSI (code page 1252); these map one byte to its
// Unicode code point and back, and text to UTF-8, for the backends, the Windows file names and
// the replay tool that show it as Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// Every byte has a code point; the five bytes code page 1252 leaves unassigned keep their own
// (U+0081 ...), as the Windows conversion does, so the way back is exact.
char32_t ansiToCodePoint(uint8_t byte);

// The byte for a code point, or -1 when code page 1252 has none.
int codePointToAnsi(char32_t codePoint);

// Appends the UTF-8 bytes of a code point of the Basic Multilingual Plane.
void appendUtf8(std::string& out, char32_t codePoint);

// 8-bit program text as UTF-8, byte by byte through ansiToCodePoint.
std::string ansiToUtf8(std::string_view ansi);

} // namespace core
