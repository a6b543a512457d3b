// json.h: the small JSON value the replay tool prints its events with and compares `expect`
// values against. Strings hold the program's 8-bit text and become UTF-8 only when printed.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace replay {

struct Json {
    enum class Kind { Null, Bool, Int, Real, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    long long integer = 0;
    double real = 0;
    // String: the text. Real: the number as a script wrote it (empty for a program value,
    // which prints with the 9 significant digits that make a float round-trip).
    std::string text;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    // Made in json.cpp, where Json is complete: clang's C++20 library cannot instantiate
    // vectors of a pair holding a type that is still being defined.
    Json();
    ~Json();
    Json(const Json&);
    Json(Json&&) noexcept;
    Json& operator=(const Json&);
    Json& operator=(Json&&) noexcept;

    static Json null() { return Json{}; }
    static Json of(bool v);
    static Json of(int v) { return of(static_cast<long long>(v)); }
    static Json of(long long v);
    static Json of(float v);
    static Json number(double v, std::string spelling);
    static Json of(std::string v);
    static Json of(const char* v) { return of(std::string(v)); }
    static Json array(std::vector<Json> items);
    static Json object(std::vector<std::pair<std::string, Json>> members);

    // The member called name, or null when there is none (or this is no object).
    const Json* member(const std::string& name) const;
};

// One line of JSON, no blanks.
std::string toText(const Json& value);

// Whether an expected value (as a script gives it) matches an actual one. Integers match
// exactly. A real matches a float field within a relative 1e-4, or exactly when the script
// writes it with 9 or more significant digits; zero matches only zero.
bool matches(const Json& expected, const Json& actual);

} // namespace replay
