// script.cpp: the lexer and parser of replay scripts. Every argument is range-checked here, so
// running a parsed script never meets a malformed value.
#include "tools/replay/script.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/devicenames.h"
#include "tools/replay/text.h"

namespace replay {
namespace {

// A carriage return counts as a blank, so a line of a CRLF script reads like one that ends in a
// bare newline. The newline itself is not listed: parseScript has already split the text at it.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Gives -1 for anything but a hex digit; callers test the sign before they use the value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the tokens of one line.
class Lexer {
public:
    // Only a view is kept, so the line's text must outlive the lexer.
    explicit Lexer(std::string_view line) : s(line) {}

    // True at the end of the line or at a comment.
    bool atEnd() {
        while (pos < s.size() && isBlank(s[pos])) ++pos;
        // A "#" starts a comment only where a token could start. Inside a bare word it is an
        // ordinary byte: "a#b" is one token, while "a #b" is "a" and a comment.
        return pos >= s.size() || s[pos] == '#';
    }

    // Skips blanks first, so pos is left on the character returned, and a skip() right after steps
    // over that character.
    char peek() { return atEnd() ? '\0' : s[pos]; }
    // Checks no bounds: call it only once peek has shown that a character is there.
    void skip() { ++pos; }

    // The next token: a quoted string (its escapes resolved, its UTF-8 turned into
    // Windows-1252) or a run of non-blank bytes ending at a blank or one of stops.
    bool token(std::string& out, std::string& error, std::string_view stops = {}) {
        out.clear();
        if (atEnd()) {
            error = "missing argument";
            return false;
        }
        // Stops do not apply inside quotes, and the closing quote ends the token even with no
        // blank after it: "a""b" reads as two tokens.
        if (s[pos] == '"') return quotedString(out, error);
        const std::size_t start = pos;
        while (pos < s.size() && !isBlank(s[pos]) && stops.find(s[pos]) == stops.npos) ++pos;
        // The byte that ended the run is not consumed, so a caller that gave stops finds its ","
        // or "]" with the next peek.
        return utf8ToAnsi(s.substr(start, pos - start), out, error);
    }

    // A run of non-blank bytes, "#" included (for colours).
    std::string rawWord() {
        // Called only to move past blanks. Its result is ignored because it would report a
        // colour's leading "#" as a comment; at the end of the line the word comes back empty.
        atEnd();
        std::string out;
        while (pos < s.size() && !isBlank(s[pos])) out += s[pos++];
        return out;
    }

private:
    bool quotedString(std::string& out, std::string& error) {
        ++pos;
        std::string run; // UTF-8 not yet converted
        // Converts the plain bytes gathered so far and appends them to out. They are converted as
        // a run because one UTF-8 character may take several bytes. What an escape yields goes
        // straight to out, so \xE9 is the Windows-1252 byte E9 and never passes through the
        // conversion.
        const auto flush = [&]() {
            std::string ansi;
            if (!utf8ToAnsi(run, ansi, error)) return false;
            out += ansi;
            run.clear();
            return true;
        };
        while (pos < s.size()) {
            const char c = s[pos++];
            if (c == '"') return flush();
            if (c != '\\') {
                run += c;
                continue;
            }
            // A backslash that ends the line has nothing to escape, so the string is reported as
            // unterminated.
            if (pos >= s.size()) break;
            const char e = s[pos++];
            // The text before the escape has to reach out first, or the escape's byte would land
            // ahead of it.
            if (!flush()) return false;
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b': out += '\b'; break;
            case 'x': {
                // Each digit is looked at only if the line still has it; a missing digit and a
                // wrong one both give -1. In "\x4" the second place holds the closing quote, which
                // is refused.
                const int hi = pos < s.size() ? hexDigit(s[pos]) : -1;
                const int lo = pos + 1 < s.size() ? hexDigit(s[pos + 1]) : -1;
                if (hi < 0 || lo < 0) {
                    error = "\\x needs two hex digits";
                    return false;
                }
                // Exactly two digits are taken: \x41B gives 4 * 16 + 1 = 65, the letter A, and
                // then a plain B.
                out += char(hi * 16 + lo);
                pos += 2;
                break;
            }
            default:
                error = "unknown escape " + quoted(std::string("\\") + e) + " in a string";
                return false;
            }
        }
        error = "unterminated string";
        return false;
    }

    std::string_view s;
    std::size_t pos = 0;
};

// The next token, named what in the message when it is missing.
bool argument(Lexer& lex, std::string& out, const char* what, std::string& error) {
    // Tested before token so that the message can name the argument. A quoted empty string is not
    // missing: it passes as an empty value.
    if (lex.atEnd()) {
        error = std::string("missing ") + what;
        return false;
    }
    return lex.token(out, error);
}

// A whole number, decimal or 0x hex, within min..max.
bool number(Lexer& lex, const char* what, long long min, long long max, int& value, std::string& error) {
    std::string t;
    if (!argument(lex, t, what, error)) return false;
    long long v = 0;
    // The prefix needs at least one character after it: a bare "0x" is read as decimal, stops at
    // the x and is refused as no number.
    const bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    const char* first = t.data() + (hex ? 2 : 0);
    const char* last = t.data() + t.size();
    const auto [end, ec] = std::from_chars(first, last, v, hex ? 16 : 10);
    // The whole token must be used up, so "12a" and an empty string fail here. from_chars takes a
    // minus sign itself, which would let "0x-5" through but for the last test. A number too large
    // for long long still has all its digits consumed, so it gets past this to the range message.
    if (end != last || first == last || (hex && *first == '-')) {
        error = std::string("expected a number for ") + what + ", got " + quoted(t);
        return false;
    }
    // from_chars leaves v untouched when the value overflows, so v would still be 0 and could look
    // in range; ec has to be tested as well.
    if (ec == std::errc::result_out_of_range || v < min || v > max) {
        error = std::string(what) + " out of range (" + std::to_string(min) + " to " + std::to_string(max) +
                "): " + quoted(t);
        return false;
    }
    // The range test is what keeps this cast from losing bits, so a caller's min and max must
    // themselves fit in an int.
    value = int(v);
    return true;
}

// Reads one number per name, all with the same bounds, and appends them to c.numbers in the order
// of names: for X and Y, numbers[0] is X. After a failure the numbers already read stay in c,
// which parseLine then drops.
bool numbers(Lexer& lex, std::initializer_list<const char*> names, long long min, long long max,
             Command& c, std::string& error) {
    for (const char* name : names) {
        int v = 0;
        if (!number(lex, name, min, max, v, error)) return false;
        c.numbers.push_back(v);
    }
    return true;
}

// One of the given words.
bool choice(Lexer& lex, std::initializer_list<const char*> words, int& index, std::string& error) {
    std::string t;
    std::string list;
    int i = 0;
    // A failed read does not return at once: the loop still builds the list of words, and the
    // message below replaces the lexer's. index is set only on a match.
    const bool got = lex.token(t, error);
    for (const char* w : words) {
        if (got && t == w) {
            index = i;
            return true;
        }
        // Builds the list as a sentence has it: for three words the separators are none, ", " and
        // " or ", which gives "arrow, sizens or none".
        list += (i == 0 ? "" : i + 1 == int(words.size()) ? " or " : ", ") + std::string(w);
        ++i;
    }
    error = "expected " + list + (got ? ", got " + quoted(t) : std::string());
    return false;
}

// An expected value: a number, a string, null, true, false, or [ ... ] of those.
bool literal(Lexer& lex, Json& out, std::string& error, int depth = 0) {
    if (lex.atEnd()) {
        error = "missing the expected value";
        return false;
    }
    // Quotes decide the type: "5" and "null" in quotes are strings, bare they are a number and
    // null.
    if (lex.peek() == '"') {
        std::string t;
        if (!lex.token(t, error)) return false;
        out = Json::of(std::move(t));
        return true;
    }
    if (lex.peek() == '[') {
        // Bounds the recursion: the outermost "[" is at depth 0, so four brackets may nest and a
        // fifth, at depth 4, is refused.
        if (depth >= 4) {
            error = "the value nests too deep";
            return false;
        }
        lex.skip();
        out = Json::array({});
        // Commas are skipped like blanks, however many there are, so [1,2], [1 2] and [1,,2] all
        // give two items.
        for (;;) {
            while (lex.peek() == ',') lex.skip();
            if (lex.atEnd()) {
                error = "missing ] in the expected value";
                return false;
            }
            if (lex.peek() == ']') {
                lex.skip();
                return true;
            }
            Json item;
            if (!literal(lex, item, error, depth + 1)) return false;
            out.items.push_back(std::move(item));
        }
    }
    std::string t;
    // Stopping at "," and "]" lets [1,2] split without blanks. Outside an array the stops apply
    // too: for 5] the value is 5, and parseLine then refuses the "]" left over.
    if (!lex.token(t, error, ",]")) return false;
    if (t == "null") {
        out = Json::null();
        return true;
    }
    if (t == "true" || t == "false") {
        out = Json::of(t == "true");
        return true;
    }
    const char* last = t.data() + t.size();
    // Whole numbers are tried first so that they stay exact. A fraction, an exponent or a value
    // beyond long long fails this test and is read as a double below.
    long long i = 0;
    if (const auto r = std::from_chars(t.data(), last, i); r.ptr == last && r.ec == std::errc()) {
        out = Json::of(i);
        return true;
    }
    double d = 0;
    // from_chars also reads inf and nan, which isfinite keeps out. The token's own spelling is
    // handed on along with the value.
    if (const auto r = std::from_chars(t.data(), last, d); r.ptr == last && r.ec == std::errc() && std::isfinite(d)) {
        out = Json::number(d, t);
        return true;
    }
    error = "expected a number, a string, null, true, false or [...], got " + quoted(t);
    return false;
}

// A snapshot file is written under --out by the same rule on every host: a relative path of
// "/"-separated names, none empty, "." or "..", none with a drive or stream (":"), a "\\", a
// character Windows file names cannot hold, or a trailing dot or blank (Windows drops those), and
// none a device name such as con or lpt1.
bool snapshotPath(const std::string& file, std::string& error) {
    bool ok = !file.empty() && file[0] != '/';
    bool device = false;
    std::size_t start = 0;
    // With <= a path that ends in "/" gets one more pass over its empty last part: for "a/" start
    // reaches 2, the size. Without the slash, start ends up one past the size and the loop stops.
    while (ok && start <= file.size()) {
        std::size_t end = file.find('/', start);
        if (end == file.npos) end = file.size();
        const std::string part = file.substr(start, end - start);
        device = core::isDeviceName(part);
        ok = part != "." && part != ".." && core::windowsKeepsName(part);
        // The cast matters where char is signed: a byte such as E9 would be negative there and be
        // taken for a control character.
        for (char c : part) ok = ok && uint8_t(c) >= 0x20 && c != '\\' && c != ':';
        start = end + 1;
    }
    if (device)
        error = "the snapshot file must not name a device (con, nul, com1, ...), got " + quoted(file);
    else if (!ok)
        error = "the snapshot file must be a relative path inside the output folder, got " + quoted(file);
    return ok;
}

// Looks the name up while parsing, so an unknown key stops the script before the program starts.
bool keyStroke(Lexer& lex, Command& c, std::string& error) {
    std::string name;
    if (!argument(lex, name, "the key name", error)) return false;
    const auto k = keyByName(name);
    if (!k) {
        error = "unknown key " + quoted(name);
        return false;
    }
    c.keys.push_back(*k);
    return true;
}

// Turns the text into one keystroke per byte; the lexer has already made it Windows-1252, where a
// byte is a character. One character without a key refuses the whole line, and an empty string
// gives a line with no keys.
bool typedText(Lexer& lex, Command& c, std::string& error) {
    std::string text;
    if (!argument(lex, text, "the text", error)) return false;
    for (char ch : text) {
        const auto k = keyForCharacter(uint8_t(ch));
        if (!k) {
            error = "no key types the character " + quoted(std::string(1, ch));
            return false;
        }
        c.keys.push_back(*k);
    }
    return true;
}

// Reads the raw word because token would take the "#" for a comment.
bool pixelColor(Lexer& lex, Command& c, std::string& error) {
    const std::string t = lex.rawWord();
    bool ok = t.size() == 7 && t[0] == '#';
    uint32_t v = 0;
    // A bad digit ends the loop; v is then meaningless, but the function returns before using it.
    for (std::size_t i = 1; ok && i < 7; ++i) {
        ok = hexDigit(t[i]) >= 0;
        v = v * 16 + uint32_t(hexDigit(t[i]));
    }
    if (!ok) {
        error = "expected a colour #rrggbb, got " + quoted(t);
        return false;
    }
    // The top byte is set to ff whatever the script says: #ff8000 becomes ffff8000.
    c.color = 0xff000000u | v;
    return true;
}

// Takes title and text in either order, each at most once, and stores in c.expected only those
// given, so an absent member means it was not asked for. Boxes are numbered from 1.
bool boxCheck(Lexer& lex, Command& c, std::string& error) {
    if (!numbers(lex, {"the box number"}, 1, std::numeric_limits<int>::max(), c, error)) return false;
    c.expected = Json::object({});
    while (!lex.atEnd()) {
        int which = 0;
        if (!choice(lex, {"title", "text"}, which, error)) return false;
        const char* key = which == 0 ? "title" : "text";
        std::string value;
        if (!argument(lex, value, key, error)) return false;
        if (c.expected.member(key) != nullptr) {
            error = std::string(key) + " given twice";
            return false;
        }
        c.expected.members.emplace_back(key, Json::of(std::move(value)));
    }
    if (c.expected.members.empty()) {
        error = "expect box needs a title, a text or both";
        return false;
    }
    return true;
}

// The first word picks the kind of check, and any word not listed here is taken as a field path. A
// Scene field with the name of one of these kinds could therefore not be reached by that name.
bool expectation(Lexer& lex, Command& c, std::string& error) {
    std::string what;
    if (!argument(lex, what, "what to expect", error)) return false;
    constexpr long long coordinateMax = 32767;
    constexpr long long countMax = std::numeric_limits<int>::max();
    if (what == "pixel") {
        c.op = Op::ExpectPixel;
        return numbers(lex, {"X", "Y"}, 0, coordinateMax, c, error) && pixelColor(lex, c, error);
    }
    if (what == "menu") {
        c.op = Op::ExpectMenu;
        int state = 0;
        if (!numbers(lex, {"ID"}, 0, 65535, c, error) ||
            !choice(lex, {"checked", "unchecked", "grayed", "enabled"}, state, error))
            return false;
        // The index of the word becomes the enum value, so the word list above and MenuState must
        // keep the same order.
        c.menuState = MenuState(state);
        return true;
    }
    if (what == "boxes") {
        c.op = Op::ExpectBoxes;
        return numbers(lex, {"N"}, 0, countMax, c, error);
    }
    if (what == "box") {
        c.op = Op::ExpectBox;
        return boxCheck(lex, c, error);
    }
    if (what == "menubar") {
        c.op = Op::ExpectMenuBar;
        return numbers(lex, {"N"}, 0, countMax, c, error);
    }
    if (what == "cursor") {
        c.op = Op::ExpectCursor;
        int shape = 0;
        if (!choice(lex, {"arrow", "sizens", "none"}, shape, error)) return false;
        c.text = shape == 0 ? "arrow" : shape == 1 ? "sizens" : "none";
        return true;
    }
    c.op = Op::ExpectField;
    c.text = what;
    // The value is read only once the path has passed, so a misspelt field is reported before a
    // bad value.
    return parseFieldPath(what, c.path, error) && literal(lex, c.expected, error);
}

// The lines a recording adds to what a user writes: the session's clock, raw key messages as the
// program got them, and a file placed on drive C:.
bool recordedLine(const std::string& name, Lexer& lex, Command& c, std::string& error) {
    if (name == "time") {
        c.op = Op::Time;
        std::string t;
        if (!argument(lex, t, "SECONDS", error)) return false;
        // Parsed here instead of with number, which narrows to int: 4000000000 seconds would not
        // fit. Only decimal is taken, and a negative count is allowed.
        long long v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || end != t.data() + t.size() || t.empty()) {
            error = "expected a whole number of seconds, got " + quoted(t);
            return false;
        }
        c.seconds = v;
        return true;
    }
    if (name == "keydown" || name == "keyup") {
        c.op = name == "keydown" ? Op::KeyDown : Op::KeyUp;
        int key = 0;
        int character = 0;
        if (!number(lex, "VK", 0, 65535, key, error) || !number(lex, "CHAR", 0, 255, character, error))
            return false;
        bool system = false;
        // The optional last word marks the stroke as a system key; anything else in its place is
        // refused.
        if (!lex.atEnd()) {
            int which = 0;
            if (!choice(lex, {"sys"}, which, error)) return false;
            system = true;
        }
        c.keys.push_back(KeyStroke{WORD(key), uint8_t(character), system});
        return true;
    }
    // name == "file"
    c.op = Op::File;
    if (!argument(lex, c.text, "the DOS path", error)) return false;
    // The program's paths end at a NUL: cut there, the line would place another file.
    if (c.text.find('\0') != c.text.npos) {
        error = "the DOS path " + quoted(c.text) + " holds a NUL byte";
        return false;
    }
    if (lex.atEnd()) {
        error = "missing the content (a string, or absent)";
        return false;
    }
    // Has to be looked at before token, which removes the quotes. "absent" in quotes is a file
    // with those six letters, while the bare word asks for removal.
    const bool quotedContent = lex.peek() == '"';
    if (!lex.token(c.bytes, error)) return false;
    if (!quotedContent) {
        if (c.bytes != "absent") {
            error = "expected the content as a string, or absent, got " + quoted(c.bytes);
            return false;
        }
        // The word itself must not stay behind as content. From here on the absent flag alone
        // tells a removal from a file placed with an empty string, since bytes is empty for both.
        c.bytes.clear();
        c.absent = true;
    }
    return true;
}

struct Syntax {
    const char* name;
    Op op;
};

// Commands that take just a point and share its range; a new one of that shape needs only an entry
// here.
constexpr Syntax pointCommands[] = {
    {"move", Op::Move},          {"press", Op::Press},
    {"release", Op::Release},    {"click", Op::Click},
    {"rpress", Op::RightPress},  {"rrelease", Op::RightRelease},
    {"rclick", Op::RightClick},
};

// Sets c.op from the command's name and reads that command's operands into c. It does not look at
// what follows them: parseLine refuses leftovers.
bool arguments(const std::string& name, Lexer& lex, Command& c, std::string& error) {
    constexpr long long i16min = -32768, i16max = 32767;
    for (const Syntax& p : pointCommands) {
        if (name == p.name) {
            c.op = p.op;
            return numbers(lex, {"X", "Y"}, i16min, i16max, c, error);
        }
    }
    if (name == "client" || name == "size") {
        c.op = name == "client" ? Op::Client : Op::Size;
        return numbers(lex, {"W", "H"}, 0, maxClientSize, c, error);
    }
    if (name == "key") {
        c.op = Op::Key;
        return keyStroke(lex, c, error);
    }
    if (name == "type") {
        c.op = Op::Type;
        return typedText(lex, c, error);
    }
    if (name == "char") {
        c.op = Op::Char;
        int code = 0;
        if (!number(lex, "CODE", 0, 255, code, error)) return false;
        // No key goes with a bare character, so the stroke carries 0 in its place.
        c.keys.push_back(KeyStroke{0, uint8_t(code), false});
        return true;
    }
    if (name == "menu" || name == "command") {
        c.op = name == "menu" ? Op::Menu : Op::Command;
        return numbers(lex, {"ID"}, 0, 65535, c, error);
    }
    if (name == "expose") {
        c.op = Op::Expose;
        return numbers(lex, {"L", "T", "R", "B"}, i16min, i16max, c, error);
    }
    if (name == "close") {
        c.op = Op::Close;
        return true;
    }
    if (name == "snapshot") {
        c.op = Op::Snapshot;
        if (!argument(lex, c.text, "the snapshot file", error)) return false;
        return snapshotPath(c.text, error);
    }
    if (name == "dump") {
        int which = 0;
        if (!choice(lex, {"scene", "menu"}, which, error)) return false;
        c.op = which == 0 ? Op::DumpScene : Op::DumpMenu;
        return true;
    }
    if (name == "gdi") {
        int which = 0;
        if (!choice(lex, {"on", "off"}, which, error)) return false;
        c.op = which == 0 ? Op::GdiOn : Op::GdiOff;
        return true;
    }
    if (name == "expect") return expectation(lex, c, error);
    // These names must match the ones recordedLine handles: it takes whatever is not a time or key
    // line for a file line.
    if (name == "time" || name == "keydown" || name == "keyup" || name == "file")
        return recordedLine(name, lex, c, error);
    error = "unknown command " + quoted(name);
    return false;
}

} // namespace

// Relies on the order of the Op enum: a new action has to be declared between Size and Close, and
// a new check or setup op outside that range.
bool isAction(Op op) { return op >= Op::Size && op <= Op::Close; }

// Appends at most one command, and only after the whole line has parsed. parseScript depends on
// this when it drops a cut last line and keeps the commands before it.
bool parseLine(std::string_view line, int lineNumber, std::vector<Command>& commands, std::string& error) {
    Lexer lex(line);
    // A blank line or one with only a comment succeeds and adds nothing; it still counts in the
    // line numbers.
    if (lex.atEnd()) return true;
    std::string name;
    if (!lex.token(name, error)) return false;
    Command c;
    c.line = lineNumber;
    if (!arguments(name, lex, c, error)) return false;
    // A comment after the arguments is fine, since atEnd is true at its "#".
    if (!lex.atEnd()) {
        std::string extra;
        // The leftover may itself fail to read, such as an opening quote with no end; then the
        // message does without its text.
        error = lex.token(extra, error) ? "unexpected " + quoted(extra) + " after the arguments"
                                        : "unexpected text after the arguments";
        return false;
    }
    commands.push_back(std::move(c));
    return true;
}

bool parseScript(std::string_view text, ParsedScript& script, int& errorLine, std::string& error) {
    script = ParsedScript{};
    int lineNumber = 0;
    std::size_t start = 0;
    // Text that ends in a newline leaves start at the size, so no empty line is parsed after it.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == text.npos) end = text.size();
        ++lineNumber;
        if (!parseLine(text.substr(start, end - start), lineNumber, script.commands, error)) {
            // A recording cut inside its last line (a full disk, a file-size limit) plays up to
            // that line: a last line with no newline that does not parse is left out.
            if (end == text.size()) {
                // The parse still goes on to the checks below and can succeed; only these two
                // fields tell that a line was dropped. A mistyped last line without a newline is
                // treated the same way.
                script.incompleteLine = lineNumber;
                script.incompleteError = error;
                break;
            }
            errorLine = lineNumber;
            return false;
        }
        start = end + 1;
    }
    auto& commands = script.commands;
    // The setup is the unbroken run of these ops at the start; the first other command ends it.
    // File and gdi lines may come again later, client and time may not.
    const auto isSetup = [](Op op) {
        return op == Op::Client || op == Op::Time || op == Op::File || op == Op::GdiOn || op == Op::GdiOff;
    };
    while (script.setupCount < commands.size() && isSetup(commands[script.setupCount].op)) ++script.setupCount;
    bool clientSeen = false;
    bool timeSeen = false;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const Op op = commands[i].op;
        if (op != Op::Client && op != Op::Time) continue;
        const char* what = op == Op::Client ? "client" : "time";
        // A reference, so setting seen below marks the flag of the op at hand.
        bool& seen = op == Op::Client ? clientSeen : timeSeen;
        // Set before the tests so that both failures can use it. It is written for accepted
        // scripts too, so it means something only when false is returned.
        errorLine = commands[i].line;
        // Tested before the duplicate check: in client, key, client the setup count is 1 and the
        // second client is at index 2, so the message is about its place and not about its being
        // given twice.
        if (i >= script.setupCount) {
            error = std::string(what) + " must come before the first action or check";
            return false;
        }
        if (seen) {
            error = std::string(what) + " given twice";
            return false;
        }
        seen = true;
    }
    return true;
}

} // namespace replay
