// convert.cpp: the text conversions of the settings file's lines and its path buffer.
// Numbers are read and written without the C library's locale, so a host whose locale writes a
// decimal comma still writes and reads "1.5".
#include <cstring>

#include "platform/win16.h"
#include "scene/numbers.h"
#include "storage/settingsfile.h"

namespace {

// The blanks the C library skips before a number, in the "C" locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool copySettingsPath(const char* path, char* buffer) {
    if (path == nullptr || path[0] == '\0') path = defaultSettingsPath;
    const std::size_t length = std::strlen(path);
    const std::size_t kept = length < settingsPathSize ? length : settingsPathSize - 1;
    std::memcpy(buffer, path, kept);
    buffer[kept] = '\0';
    return kept == length;
}

int16_t settingsInteger(const char* line) {
    const char* p = line;
    while (isBlank(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // Unsigned arithmetic wraps, so any number of digits leaves the low bits of the number.
    uint32_t value = 0;
    for (; isDigit(*p); ++p) value = value * 10u + uint32_t(*p - '0');
    if (negative) value = 0u - value;
    return wrap16(value);
}

double settingsReal(const char* line) {
    const char* p = line;
    while (isBlank(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p == '-' || *p == '+') return 0.0; // a second sign: no number
    double value = 0.0;
    if (parseDecimal(p, value) == 0) return 0.0;
    return negative ? -value : value;
}

void formatZoom(float zoom, char* buffer, std::size_t size) {
    if (!formatGeneral(double(zoom), 6, buffer, size)) buffer[0] = '\0';
}
