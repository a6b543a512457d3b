// text.cpp: the program's code page 1252 text as Qt strings and back, by the core's mapping.
#include "platform/qt/text.h"

#include "platform/core/ansi.h"

namespace qtbackend {

QString fromAnsi(const std::string& text) {
    QString result;
    result.reserve(qsizetype(text.size()));
    for (char c : text) result.append(QChar(char16_t(core::ansiToCodePoint(uint8_t(c)))));
    return result;
}

uint8_t toAnsi(char32_t character) {
    const int byte = core::codePointToAnsi(character);
    return byte < 0 ? 0 : uint8_t(byte);
}

QString messageText(const std::string& text) {
    QString result = fromAnsi(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QChar(u'\r'), QChar(u'\n'));
    return result;
}

} // namespace qtbackend
