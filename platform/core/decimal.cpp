// decimal.cpp: the locale-free conversions between decimal text and double that the settings
// file's real number needs: fast_float reads (correctly rounded, any length of digits) and {fmt}
// writes "%g", so the host's locale never makes "1.5" into "1,5".
#include <cmath>
#include <cstring>
#include <limits>

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include "platform/win16.h"

std::size_t parseDecimal(const char* text, double& value) {
    double result = 0.0;
    const char* end = text + std::strlen(text);
    const fast_float::from_chars_result read = fast_float::from_chars(text, end, result);
    if (read.ec == std::errc::invalid_argument || read.ptr == text) return 0;
    value = result;
    return std::size_t(read.ptr - text);
}

bool formatGeneral(double value, int precision, char* buffer, std::size_t size) {
    if (precision <= 0) precision = 1; // as printf takes a precision of 0 for "%g"
    fmt::memory_buffer text;
    fmt::format_to(std::back_inserter(text), "{:.{}g}", value, precision);
    if (text.size() + 1 > size) return false;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return true;
}
