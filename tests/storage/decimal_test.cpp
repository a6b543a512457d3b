// decimal_test.cpp: the settings file's own decimal conversions against the standard library's
// from_chars and to_chars on this host: a table of edge cases, then seeded random round trips.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/win16.h"

namespace {

// What the standard library reads, with the same treatment of out-of-range numbers.
double referenceParse(const std::string& text, bool& found) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    found = error != std::errc::invalid_argument;
    if (error == std::errc::result_out_of_range) {
        // The standard library leaves the value alone; the settings file wants infinity or zero.
        long double approx = std::strtold(text.c_str(), nullptr);
        value = approx > 1 ? HUGE_VAL : 0.0;
    }
    return value;
}

std::string referenceFormat(double value, int precision) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    return std::string(buffer, result.ptr);
}

std::string format(double value, int precision) {
    char buffer[64];
    EXPECT_TRUE(formatGeneral(value, precision, buffer, sizeof buffer));
    return buffer;
}

void expectSameBits(double actual, double expected, const std::string& text) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << text;
        return;
    }
    uint64_t a = 0, e = 0;
    std::memcpy(&a, &actual, sizeof a);
    std::memcpy(&e, &expected, sizeof e);
    EXPECT_EQ(a, e) << '"' << text << "\" read as " << actual << ", expected " << expected;
}

} // namespace

TEST(Decimal, ParsesAsTheStandardLibraryDoes) {
    const char* cases[] = {
        "0", "0.0", "000123", "1.5", ".5", "5.", "1e3", "1E+2", "2.5e-1", "5e", "5e+", "1,5",
        "0.1", "0.3", "123456789012345678901234567890",                 // more digits than a double holds
        "9007199254740993",                                               // 2^53 + 1: a tie, to even
        "9007199254740995",                                               // a tie, to even upwards
        "1.7976931348623157e308", "1.7976931348623159e308",               // the largest double; beyond it
        "2.2250738585072014e-308", "2.2250738585072011e-308",             // the smallest normal; just below
        "4.9406564584124654e-324", "2.4703282292062327e-324",             // the smallest subnormal; its half
        "2.4703282292062328e-324",                                        // just above the half
        "1e-400", "1e400", "0.000001e-320", "1000e-330", "0.0001e400", "123456789e301",
        "inf", "INF", "infinity", "Infinity", "infinit", "nan", "NaN", "nan(123)", "in", "na",
        "", ".", "e5", "x",
        "0.100000000000000005551115123125782702118158340454101562500000000000000000000001", // just above a tie
        "0.1000000000000000055511151231257827021181583404541015625",      // exactly 0.1's double
    };
    for (const char* text : cases) {
        double value = -7.0;
        const std::size_t read = parseDecimal(text, value);
        bool found = false;
        const double expected = referenceParse(text, found);
        EXPECT_EQ(read != 0, found) << '"' << text << '"';
        if (found) expectSameBits(value, expected, text);
    }
}

TEST(Decimal, FormatsAsPercentG) {
    struct Case {
        double value;
        int precision;
        const char* text;
    } cases[] = {
        {1.0, 6, "1"},
        {0.5, 6, "0.5"},
        {-0.0, 6, "-0"},
        {0.0001, 6, "0.0001"},          // the smallest exponent written in full
        {0.00001, 6, "1e-05"},
        {123456.0, 6, "123456"},
        {999999.5, 6, "1e+06"},         // rounding carries into a new digit
        {1234567.0, 6, "1.23457e+06"},
        {0.125, 2, "0.12"},             // an exact tie goes to even
        {0.375, 2, "0.38"},
        {2.5, 1, "2"},
        {1e300, 6, "1e+300"},
        {5e-324, 6, "4.94066e-324"},
        {HUGE_VAL, 6, "inf"},
        {-HUGE_VAL, 6, "-inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(format(c.value, c.precision), c.text) << c.value;
    EXPECT_EQ(format(std::numeric_limits<double>::quiet_NaN(), 6), "nan");
    char small[4] = "xyz";
    EXPECT_FALSE(formatGeneral(1234567.0, 6, small, sizeof small)); // does not fit: left alone
    EXPECT_STREQ(small, "xyz");
}

TEST(Decimal, RandomNumbersMatchTheStandardLibrary) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    for (int i = 0; i < 20000; ++i) {
        // Any finite double by its bits, or a float widened as the zoom is.
        uint64_t bits = random();
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        if (i % 2 == 0) value = double(float(value));
        if (!std::isfinite(value)) continue;
        const int precision = 1 + int(random() % 17);
        const std::string text = format(value, precision);
        ASSERT_EQ(text, referenceFormat(value, precision)) << "precision " << precision;
        // Seventeen digits name every double exactly: the way back gives the same bits.
        const std::string exact = referenceFormat(std::fabs(value), 17);
        double back = 0.0;
        ASSERT_NE(parseDecimal(exact.c_str(), back), 0u);
        expectSameBits(back, std::fabs(value), exact);
        // Random decimal text near ties and at the edges of the range.
        std::string digits = std::to_string(random() % 1000000000000000000ull);
        digits.insert(1 + random() % digits.size(), ".");
        digits += "e" + std::to_string(int(random() % 700) - 350);
        bool found = false;
        const double expected = referenceParse(digits, found);
        ASSERT_NE(parseDecimal(digits.c_str(), back), 0u);
        expectSameBits(back, expected, digits);
    }
}
