// text.cpp: code page 1252 to Unicode and back, through the core's one mapping of the code page.
#include "platform/web/text.h"

#include "platform/core/ansi.h"

namespace web {

std::vector<uint32_t> codePoints(const std::string& text) {
    std::vector<uint32_t> result;
    result.reserve(text.size() + 1);
    for (const char c : text) result.push_back(uint32_t(core::ansiToCodePoint(static_cast<uint8_t>(c))));
    result.push_back(0);
    return result;
}

uint8_t ansiFromCodePoint(char32_t codePoint) {
    const int byte = core::codePointToAnsi(codePoint);
    return byte < 0 ? 0 : uint8_t(byte);
}

} // namespace web
