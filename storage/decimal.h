// decimal.h: exact conversions between decimal text and binary floating point for the settings
// file. They are written out here so that they need neither the C library's locale nor a
// standard library's floating-point from_chars/to_chars, which not every standard library has.
#pragma once

#include <cstddef>

// Reads the decimal number at text, without a sign: digits with an optional point and more
// digits, then an optional exponent ("e", a sign, digits); or "inf", "infinity" or "nan" in any
// case. The value is the nearest double (ties to even); too large a number gives infinity and
// too small a one zero. Returns the number of characters read, 0 when there is no number.
std::size_t parseDecimal(const char* text, double& value);

// Writes value as printf's "%.*g" does in the "C" locale, rounded exactly (ties to even), and
// returns true; returns false and leaves buffer alone when it needs more than size - 1 characters.
bool formatGeneral(double value, int precision, char* buffer, std::size_t size);
