// text.h: the program's 8-bit text (code page 1252) and the UTF-8 of scripts and JSON output:
// conversion both ways, JSON string literals, and printable quoting for error messages.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/ansi.h"

namespace replay {

// Every byte maps to one character; the five bytes code page 1252 leaves unassigned keep their
// own code point (U+0081 ...), as the Windows conversion does, so the way back is exact.
using core::ansiToUtf8;

// Converts UTF-8 to code page 1252. Returns false for invalid UTF-8 or a character that code
// page 1252 cannot hold; error then says which.
bool utf8ToAnsi(std::string_view utf8, std::string& ansi, std::string& error);

// A JSON string literal, quotes included, of 8-bit program text: UTF-8 inside, with ", \ and
// every control character escaped (\n, \t, \r, \b, \f, else \u00XX; also DEL and U+0080-U+009F).
std::string jsonString(std::string_view ansi);

// A script token as an error message shows it: in double quotes, bytes outside printable ASCII
// as \xHH, cut to about 40 characters.
std::string quoted(std::string_view token);

} // namespace replay
