// ansi.cpp: code page 1252 to Unicode and back, one character at a time.
// Bytes 0x00-0x7F and 0xA0-0xFF are the Latin-1 code points; 0x80-0x9F use the table below.
#include "platform/qt/ansi.h"

namespace qtbackend {
namespace {

// Bytes 0x80 to 0x9F; 0 marks the unassigned ones, which keep their own code point.
constexpr char16_t high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char16_t toUnicode(uint8_t byte) {
    if (byte >= 0x80 && byte < 0xA0 && high[byte - 0x80] != 0) return high[byte - 0x80];
    return char16_t(byte);
}

} // namespace

QString fromAnsi(const std::string& text) {
    QString result;
    result.reserve(qsizetype(text.size()));
    for (char c : text) result.append(QChar(toUnicode(uint8_t(c))));
    return result;
}

uint8_t toAnsi(char32_t character) {
    if (character == 0) return 0;
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) return uint8_t(character);
    for (int i = 0; i < 32; ++i)
        if (high[i] != 0 && high[i] == character) return uint8_t(0x80 + i);
    if (character >= 0x80 && character < 0xA0 && high[character - 0x80] == 0) return uint8_t(character);
    return 0;
}

QString messageText(const std::string& text) {
    QString result = fromAnsi(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QChar(u'\r'), QChar(u'\n'));
    return result;
}

} // namespace qtbackend
