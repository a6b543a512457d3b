// decimal.cpp: decimal text to double and back by exact integer arithmetic. A number is held as
// a big unsigned integer and a power of ten or two, so every result is correctly rounded and no
// locale or floating-point library routine takes part.
#include "storage/decimal.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An unsigned integer of any size, least significant 32-bit limb first.
struct BigNumber {
    std::vector<uint32_t> limbs;

    bool isZero() const { return limbs.empty(); }

    void multiplyAdd(uint32_t factor, uint32_t addend) {
        uint64_t carry = addend;
        for (uint32_t& limb : limbs) {
            carry += uint64_t(limb) * factor;
            limb = uint32_t(carry);
            carry >>= 32;
        }
        if (carry != 0) limbs.push_back(uint32_t(carry));
    }

    // Divides in place and returns the remainder.
    uint32_t divide(uint32_t divisor) {
        uint64_t rest = 0;
        for (std::size_t i = limbs.size(); i-- > 0;) {
            const uint64_t part = (rest << 32) | limbs[i];
            limbs[i] = uint32_t(part / divisor);
            rest = part % divisor;
        }
        while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
        return uint32_t(rest);
    }

    void shiftLeft(int bits) {
        if (isZero() || bits <= 0) return;
        limbs.insert(limbs.begin(), std::size_t(bits / 32), 0u);
        if (const int rest = bits % 32; rest != 0) multiplyPowerOfTwo(rest);
    }

    int bitLength() const {
        if (isZero()) return 0;
        int length = int(limbs.size() - 1) * 32;
        for (uint32_t top = limbs.back(); top != 0; top >>= 1) ++length;
        return length;
    }

    bool bit(int index) const {
        const auto limb = std::size_t(index / 32);
        return limb < limbs.size() && ((limbs[limb] >> (index % 32)) & 1u) != 0;
    }

    bool anyBitBelow(int index) const {
        for (int i = 0; i < index && i < int(limbs.size()) * 32; ++i)
            if (bit(i)) return true;
        return false;
    }

private:
    void multiplyPowerOfTwo(int bits) { multiplyAdd(uint32_t(1) << bits, 0); }
};

constexpr uint32_t billion = 1000000000;

void multiplyPowerOfTen(BigNumber& n, int exponent) {
    for (; exponent >= 9; exponent -= 9) n.multiplyAdd(billion, 0);
    for (; exponent > 0; --exponent) n.multiplyAdd(10, 0);
}

void multiplyPowerOfFive(BigNumber& n, int exponent) {
    for (; exponent >= 13; exponent -= 13) n.multiplyAdd(1220703125u, 0); // 5^13
    for (; exponent > 0; --exponent) n.multiplyAdd(5, 0);
}

// Divides by 10^exponent, rounding down; returns whether anything was left over. Dividing step
// by step gives the same quotient as one division by the whole power.
bool dividePowerOfTen(BigNumber& n, int exponent) {
    bool rest = false;
    for (; exponent >= 9; exponent -= 9) rest |= n.divide(billion) != 0;
    for (; exponent > 0; --exponent) rest |= n.divide(10) != 0;
    return rest;
}

// The double nearest to (n + f) * 2^exponent, where 0 < f < 1 when sticky and f = 0 otherwise;
// n has at least 55 bits or is exact, so the rounding bits below the kept ones are all known.
double roundToDouble(const BigNumber& n, int exponent, bool sticky) {
    const int length = n.bitLength();
    if (length == 0) return 0.0;
    // Keep 53 bits, or fewer where the result is below the smallest normal double.
    int drop = length - 53;
    if (drop < -1074 - exponent) drop = -1074 - exponent;
    uint64_t kept = 0;
    for (int i = length - 1; i >= drop && i >= 0; --i) kept = (kept << 1) | (n.bit(i) ? 1u : 0u);
    if (drop > 0) {
        const bool half = n.bit(drop - 1);
        const bool below = sticky || n.anyBitBelow(drop - 1);
        if (half && (below || (kept & 1u) != 0)) ++kept;
    } else {
        drop = drop < 0 ? 0 : drop;
    }
    return std::ldexp(double(kept), exponent + drop);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Whether text starts with word (lower case), any case accepted.
bool startsWith(const char* text, const char* word) {
    for (; *word != '\0'; ++text, ++word)
        if (lower(*text) != *word) return false;
    return true;
}

// Digits beyond this many significant ones only decide the rounding by being zero or not; 767
// significant digits decide every double.
constexpr std::size_t keptDigits = 780;

// The decimal digits of n, most significant first, with no leading zeros ("" for zero).
std::string decimalDigits(BigNumber n) {
    std::string reversed;
    while (!n.isZero()) {
        uint32_t chunk = n.divide(billion);
        for (int i = 0; i < 9; ++i, chunk /= 10) reversed += char('0' + chunk % 10);
    }
    while (!reversed.empty() && reversed.back() == '0') reversed.pop_back();
    return std::string(reversed.rbegin(), reversed.rend());
}

} // namespace

std::size_t parseDecimal(const char* text, double& value) {
    if (startsWith(text, "inf")) {
        value = HUGE_VAL;
        return startsWith(text, "infinity") ? 8 : 3;
    }
    if (startsWith(text, "nan")) {
        value = std::nan("");
        std::size_t length = 3;
        // "nan(" letters, digits and underscores ")" is one NaN too.
        if (text[3] == '(') {
            std::size_t i = 4;
            while (isDigit(text[i]) || (lower(text[i]) >= 'a' && lower(text[i]) <= 'z') || text[i] == '_') ++i;
            if (text[i] == ')') length = i + 1;
        }
        return length;
    }

    // The significant digits and the power of ten that scales them.
    std::string digits;
    bool droppedNonZero = false;
    long long exponent = 0;
    const char* p = text;
    bool anyDigit = false;
    auto take = [&](char c, bool afterPoint) {
        anyDigit = true;
        if (digits.empty() && c == '0') {
            if (afterPoint) --exponent;
            return;
        }
        if (digits.size() < keptDigits) {
            digits += c;
            if (afterPoint) --exponent;
        } else {
            droppedNonZero |= c != '0';
            if (!afterPoint) ++exponent;
        }
    };
    for (; isDigit(*p); ++p) take(*p, false);
    if (*p == '.') {
        for (++p; isDigit(*p); ++p) take(*p, true);
    }
    if (!anyDigit) return 0;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        const bool negative = *e == '-';
        if (*e == '-' || *e == '+') ++e;
        if (isDigit(*e)) {
            long long written = 0;
            for (; isDigit(*e); ++e)
                if (written < 100000000) written = written * 10 + (*e - '0');
            exponent += negative ? -written : written;
            p = e;
        }
    }
    const auto length = std::size_t(p - text);
    if (digits.empty()) {
        value = 0.0;
        return length;
    }
    if (droppedNonZero) {
        // A final 1 stands for the nonzero digits left out: it rounds the same way they do.
        digits += '1';
        --exponent;
    }
    // The number lies in [10^(magnitude - 1), 10^magnitude).
    const long long magnitude = exponent + (long long)digits.size();
    if (magnitude > 310) {
        value = HUGE_VAL;
        return length;
    }
    if (magnitude < -330) {
        value = 0.0;
        return length;
    }

    BigNumber n;
    for (char c : digits) n.multiplyAdd(10, uint32_t(c - '0'));
    if (exponent >= 0) {
        multiplyPowerOfTen(n, int(exponent));
        value = roundToDouble(n, 0, false);
        return length;
    }
    // Shift left far enough that the quotient keeps at least 56 bits.
    const int tens = int(-exponent);
    const int divisorBits = int((tens * 3322LL + 999) / 1000) + 1;
    int shift = 56 + divisorBits - n.bitLength();
    if (shift < 0) shift = 0;
    n.shiftLeft(shift);
    const bool sticky = dividePowerOfTen(n, tens);
    value = roundToDouble(n, -shift, sticky);
    return length;
}

bool formatGeneral(double value, int precision, char* buffer, std::size_t size) {
    std::string text = std::signbit(value) ? "-" : "";
    if (precision <= 0) precision = 1;
    if (std::isnan(value)) {
        text += "nan";
    } else if (std::isinf(value)) {
        text += "inf";
    } else if (value == 0.0) {
        text += "0";
    } else {
        // The exact decimal value: digits d1 d2 ... meaning 0.d1d2... * 10^point.
        int binaryExponent = 0;
        const double fraction = std::frexp(std::fabs(value), &binaryExponent);
        const auto mantissa = uint64_t(std::ldexp(fraction, 53));
        binaryExponent -= 53;
        BigNumber n;
        n.multiplyAdd(1, uint32_t(mantissa >> 32));
        n.shiftLeft(32);
        n.multiplyAdd(1, uint32_t(mantissa));
        if (binaryExponent >= 0) {
            n.shiftLeft(binaryExponent);
        } else {
            multiplyPowerOfFive(n, -binaryExponent);
        }
        const std::string exact = decimalDigits(n);
        int point = int(exact.size()) + (binaryExponent < 0 ? binaryExponent : 0);
        // Round to the precision's significant digits, ties to even.
        std::string digits = exact.substr(0, std::size_t(precision));
        if (exact.size() > std::size_t(precision)) {
            const char next = exact[std::size_t(precision)];
            const bool restNonZero = exact.find_first_not_of('0', std::size_t(precision) + 1) != std::string::npos;
            const bool up = next > '5' || (next == '5' && (restNonZero || ((digits.back() - '0') % 2) != 0));
            if (up) {
                std::size_t i = digits.size();
                while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
                if (i == 0) {
                    digits.insert(digits.begin(), '1');
                    digits.pop_back();
                    ++point;
                } else {
                    ++digits[i - 1];
                }
            }
        }
        while (digits.size() < std::size_t(precision)) digits += '0';
        const int decimalExponent = point - 1;
        std::string body;
        if (decimalExponent < precision && decimalExponent >= -4) {
            if (point <= 0) {
                body = "0." + std::string(std::size_t(-point), '0') + digits;
            } else {
                body = digits.substr(0, std::size_t(point)) + "." + digits.substr(std::size_t(point));
            }
        } else {
            body = digits.substr(0, 1) + "." + digits.substr(1);
        }
        // %g drops trailing zeros and a point left alone.
        while (body.back() == '0') body.pop_back();
        if (body.back() == '.') body.pop_back();
        text += body;
        if (!(decimalExponent < precision && decimalExponent >= -4)) {
            const int shown = decimalExponent < 0 ? -decimalExponent : decimalExponent;
            text += decimalExponent < 0 ? "e-" : "e+";
            if (shown < 10) text += '0';
            text += std::to_string(shown);
        }
    }
    if (text.size() + 1 > size) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}
