// numbers.h: the program's two number conversions, so that 16-bit arithmetic wraps as it did on
// the original machine and no real value, however large or NaN, converts with undefined
// behaviour. Arithmetic is done in int or double; results are stored back through these.
#pragma once

#include <cmath>
#include <cstdint>

// The low 16 bits of v, as a signed 16-bit value (two's complement wrap).
constexpr int16_t wrap16(long long v) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long long>(v) & 0xffffu));
}

// Truncates toward zero into the signed 16-bit range: out-of-range values saturate at -32768
// or 32767, NaN gives 0.
inline int16_t truncTo16(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    return static_cast<int16_t>(v);
}
