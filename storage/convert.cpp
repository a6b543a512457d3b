// convert.cpp: the text conversions of the settings file's lines and its path buffer.
// Numbers are read and written without the C library's locale, so a host whose locale writes a
// decimal comma still writes and reads "1.5".
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "scene/numbers.h"
#include "storage/settingsfile.h"

namespace {

// The blanks the C library skips before a number, in the "C" locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The power of ten of the first significant digit of the decimal number at text, exponent
// included, for a number too large or too small for a double: positive means too large.
long long decimalMagnitude(const char* text) {
    long long magnitude = 0;
    bool significant = false;
    const char* p = text;
    for (; isDigit(*p); ++p) {
        if (*p != '0') significant = true;
        if (significant) ++magnitude;
    }
    if (significant) {
        magnitude -= 1;
    } else if (*p == '.') {
        for (++p; *p == '0'; ++p) --magnitude;
        magnitude -= 1;
    }
    while (isDigit(*p) || *p == '.') ++p;
    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        long long exponent = 0;
        for (; isDigit(*p); ++p)
            if (exponent < 1000000000) exponent = exponent * 10 + (*p - '0');
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude;
}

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
    const std::errc error = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general).ec;
    if (error == std::errc::result_out_of_range)
        value = decimalMagnitude(p) > 0 ? HUGE_VAL : 0.0;
    else if (error != std::errc())
        return 0.0;
    return negative ? -value : value;
}

void formatZoom(float zoom, char* buffer, std::size_t size) {
    const auto [end, error] =
        std::to_chars(buffer, buffer + size - 1, double(zoom), std::chars_format::general, 6);
    *(error == std::errc() ? end : buffer) = '\0';
}
