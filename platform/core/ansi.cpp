// ansi.cpp: code page 1252 one character at a time. Bytes 0x00-0x7F and 0xA0-0xFF are the
// Latin-1 code points; 0x80-0x9F use the table below.
#include "platform/core/ansi.h"

namespace core {
namespace {

constexpr char32_t highBytes[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char32_t ansiToCodePoint(uint8_t byte) {
    return (byte >= 0x80 && byte < 0xA0) ? highBytes[byte - 0x80] : char32_t(byte);
}

int codePointToAnsi(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (highBytes[i] == c) return 0x80 + i;
    return -1;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string ansiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char b : ansi) appendUtf8(out, ansiToCodePoint(uint8_t(b)));
    return out;
}

} // namespace core
