// json.cpp: building, printing and comparing the replay tool's JSON values.
#include "tools/replay/json.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "tools/replay/text.h"

namespace replay {

// Makes Json values through the static factories, prints them with toText and compares them with
// matches. The kind field says which of the other fields counts, while the rest keep their
// defaults. A Real may also carry its spelling in text, which print repeats as it stands and
// numbersMatch uses to choose how strict to be. Printing and comparing both call themselves for
// nested arrays and objects, so nesting costs call stack.
Json::Json() = default;
Json::~Json() = default;
Json::Json(const Json&) = default;
Json::Json(Json&&) noexcept = default;
Json& Json::operator=(const Json&) = default;
Json& Json::operator=(Json&&) noexcept = default;

Json Json::of(bool v) {
    Json j;
    j.kind = Kind::Bool;
    j.boolean = v;
    return j;
}

Json Json::of(long long v) {
    Json j;
    j.kind = Kind::Int;
    j.integer = v;
    return j;
}

// The empty spelling marks a program value, which makes print format the number itself.
Json Json::of(float v) { return number(double(v), std::string()); }

Json Json::number(double v, std::string spelling) {
    Json j;
    j.kind = Kind::Real;
    j.real = v;
    j.text = std::move(spelling);
    return j;
}

Json Json::of(std::string v) {
    Json j;
    j.kind = Kind::String;
    j.text = std::move(v);
    return j;
}

Json Json::array(std::vector<Json> items) {
    Json j;
    j.kind = Kind::Array;
    j.items = std::move(items);
    return j;
}

Json Json::object(std::vector<std::pair<std::string, Json>> members) {
    Json j;
    j.kind = Kind::Object;
    j.members = std::move(members);
    return j;
}

// Searches in order, so the first of two equal names wins. The pointer leads into this value's own
// vector and goes stale when members changes or the value dies.
const Json* Json::member(const std::string& name) const {
    for (const auto& [key, value] : members)
        if (key == name) return &value;
    return nullptr;
}

namespace {

// Appends to out and never clears it, which lets nested values write into the same string.
void print(const Json& v, std::string& out) {
    switch (v.kind) {
    case Json::Kind::Null: out += "null"; break;
    case Json::Kind::Bool: out += v.boolean ? "true" : "false"; break;
    case Json::Kind::Int: out += std::to_string(v.integer); break;
    case Json::Kind::Real:
        if (!v.text.empty()) {
            out += v.text;
        } else if (!std::isfinite(v.real)) {
            // JSON has no such numbers; a string keeps the value readable.
            out += std::isnan(v.real) ? "\"NaN\"" : (v.real > 0 ? "\"Infinity\"" : "\"-Infinity\"");
        } else {
            char buffer[32];
            // Nine digits show the float behind the double: 0.1f prints as 0.100000001. The
            // longest results, such as -1.17549435e-38, fit the buffer easily.
            std::snprintf(buffer, sizeof buffer, "%.9g", v.real);
            out += buffer;
        }
        break;
    case Json::Kind::String: out += jsonString(v.text); break;
    case Json::Kind::Array:
        out += '[';
        for (std::size_t i = 0; i < v.items.size(); ++i) {
            if (i > 0) out += ',';
            print(v.items[i], out);
        }
        out += ']';
        break;
    case Json::Kind::Object:
        out += '{';
        for (std::size_t i = 0; i < v.members.size(); ++i) {
            if (i > 0) out += ',';
            out += jsonString(v.members[i].first);
            out += ':';
            print(v.members[i].second, out);
        }
        out += '}';
        break;
    }
}

bool isNumber(const Json& v) { return v.kind == Json::Kind::Int || v.kind == Json::Kind::Real; }
double valueOf(const Json& v) { return v.kind == Json::Kind::Int ? double(v.integer) : v.real; }

// Counts mantissa digits after the leading zeros and stops at the exponent: "0.00120" gives 3 and
// "1.5e10" gives 2. Trailing zeros count, so a script can write 1.00000000 to ask for an exact
// match.
int significantDigits(const std::string& spelling) {
    int digits = 0;
    bool leading = true;
    for (char c : spelling) {
        if (c == 'e' || c == 'E') break;
        if (!std::isdigit(static_cast<unsigned char>(c))) continue;
        if (leading && c == '0') continue;
        leading = false;
        ++digits;
    }
    return digits;
}

// The two sides are not interchangeable: the spelling and the tolerance both come from expected.
bool numbersMatch(const Json& expected, const Json& actual) {
    const double e = valueOf(expected);
    // An integer field allows no tolerance, even for an expected real: 3.0 matches 3, but 3.0001
    // does not.
    if (actual.kind == Json::Kind::Int) return e == double(actual.integer);
    const double a = actual.real;
    if (expected.kind == Json::Kind::Real && significantDigits(expected.text) >= 9)
        return float(e) == float(a);
    if (e == 0) return a == 0;
    // An expected 200 accepts about 199.98 to 200.02. A NaN fails, since comparisons with it are
    // false.
    return std::fabs(a - e) <= 1e-4 * std::fabs(e);
}

} // namespace

std::string toText(const Json& value) {
    std::string out;
    print(value, out);
    return out;
}

bool matches(const Json& expected, const Json& actual) {
    // Must come before the kind test, or an expected 2 could never match a real field holding 2.0.
    if (isNumber(expected) && isNumber(actual)) return numbersMatch(expected, actual);
    if (expected.kind != actual.kind) return false;
    switch (expected.kind) {
    case Json::Kind::Null: return true;
    case Json::Kind::Bool: return expected.boolean == actual.boolean;
    case Json::Kind::String: return expected.text == actual.text;
    case Json::Kind::Array:
        if (expected.items.size() != actual.items.size()) return false;
        for (std::size_t i = 0; i < expected.items.size(); ++i)
            if (!matches(expected.items[i], actual.items[i])) return false;
        return true;
    case Json::Kind::Object:
        // Equal counts, with each expected name found below, make member order irrelevant:
        // {"a":1,"b":2} matches {"b":2,"a":1}. An extra member on the actual side fails here.
        if (expected.members.size() != actual.members.size()) return false;
        for (const auto& [key, value] : expected.members) {
            const Json* other = actual.member(key);
            if (other == nullptr || !matches(value, *other)) return false;
        }
        return true;
    default: return false;
    }
}

} // namespace replay
