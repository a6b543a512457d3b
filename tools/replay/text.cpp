// text.cpp: code page 1252 conversions and the escaping of JSON strings and error messages.
#include "tools/replay/text.h"

#include "platform/core/ansi.h"

#include <cstdint>
#include <cstdio>

namespace replay {
namespace {

// Script text comes in as UTF-8 and is turned into code page 1252 one character at a time,
// stopping at the first that is malformed or has no code. The other direction goes through code
// points too, so JSON escaping is decided by character rather than by byte. Error messages and
// escapes share one small hex formatter, whose 12-byte buffer cuts longer results short.
std::string hexByte(const char* format, unsigned value) {
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Decodes one UTF-8 sequence at pos; returns false for a malformed, overlong or surrogate one.
bool decodeUtf8(std::string_view s, std::size_t& pos, char32_t& c) {
    const auto byte = [&](std::size_t i) { return uint8_t(s[i]); };
    const uint8_t b0 = byte(pos);
    int length = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        c = b0;
        pos += 1;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        // min is the smallest value that needs this length: C0 AF decodes to 0x2F, below 0x80, so
        // it is rejected as overlong.
        length = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return false;
    }
    // Checked before the continuation bytes are read, so a sequence cut off by the end of the text
    // fails without reading past it.
    if (pos + std::size_t(length) > s.size()) return false;
    for (int i = 1; i < length; ++i) {
        const uint8_t b = byte(pos + std::size_t(i));
        if ((b & 0xC0) != 0x80) return false;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    pos += std::size_t(length);
    return true;
}

} // namespace

bool utf8ToAnsi(std::string_view utf8, std::string& ansi, std::string& error) {
    ansi.clear();
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = 0;
        const std::size_t start = pos;
        if (!decodeUtf8(utf8, pos, c)) {
            // Names the lead byte of the bad sequence, even when a later byte broke it: E2 28 A1
            // reports 0xE2.
            error = "the text is not valid UTF-8 at byte " + hexByte("0x%02X", uint8_t(utf8[start])) +
                    " (write other bytes as \\xHH)";
            // ansi keeps the characters converted before the failure.
            return false;
        }
        const int b = core::codePointToAnsi(c);
        if (b < 0) {
            error = "the character " + hexByte("U+%04X", unsigned(c)) + " has no Windows-1252 code";
            return false;
        }
        ansi += char(b);
    }
    return true;
}

std::string jsonString(std::string_view ansi) {
    std::string out = "\"";
    for (char b : ansi) {
        const char32_t c = core::ansiToCodePoint(uint8_t(b));
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20 || (c >= 0x7F && c < 0xA0))
                out += hexByte("\\u%04x", unsigned(c));
            else
                core::appendUtf8(out, c);
        }
    }
    return out + "\"";
}

std::string quoted(std::string_view token) {
    constexpr std::size_t limit = 40;
    std::string out = "\"";
    // The limit counts input bytes, so escapes can make the result longer than 40 characters.
    for (std::size_t i = 0; i < token.size() && i < limit; ++i) {
        const uint8_t b = uint8_t(token[i]);
        if (b < 0x20 || b >= 0x7F || b == '"' || b == '\\')
            out += (b == '"' || b == '\\') ? std::string("\\") + char(b) : hexByte("\\x%02X", b);
        else
            out += char(b);
    }
    if (token.size() > limit) out += "...";
    return out + "\"";
}

} // namespace replay
