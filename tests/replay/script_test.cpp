// script_test.cpp: the replay script language without running the program: the parser's good
// and bad lines, the key-name table, Windows-1252 text in JSON, and the matching of expected values.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tools/replay/json.h"
#include "tools/replay/keys.h"
#include "tools/replay/script.h"
#include "tools/replay/text.h"

namespace {

using replay::Command;
using replay::Op;

// One line that must parse, with the Op and the numbers it must give. The numbers are just those
// that end up in Command::numbers: a line whose values go to other fields, such as time, keydown
// or file, has an empty list here. edge names the case when a check fails.
struct GoodLine {
    const char* line;
    Op op;
    std::vector<int> numbers;
    const char* edge;
};

// Checks the op, the numbers and the line number of each command. The values kept elsewhere
// (seconds, keys, text, expected) are not looked at here, so "time -5" passes on its op alone;
// KeepsTheValuesOfArguments covers those fields.
TEST(ScriptParser, AcceptsEveryKindOfLine) {
    // The cases sit on the limits where an off-by-one would show: 0 and 4096 for a size, -32768
    // and 32767 for a coordinate, 65535 for a command. Hex and decimal are both read, so "0x10 3"
    // gives 16 and 3.
    const GoodLine cases[] = {
        {"size 640 480", Op::Size, {640, 480}, "plain numbers"},
        {"size 0 4096", Op::Size, {0, 4096}, "size at both limits"},
        {"move -32768 32767", Op::Move, {-32768, 32767}, "coordinates at the 16-bit limits"},
        {"click 0x10 3", Op::Click, {16, 3}, "hex number"},
        {"\t rclick 1 2   # a comment", Op::RightClick, {1, 2}, "blanks and a trailing comment"},
        {"press 1 2\r", Op::Press, {1, 2}, "CR of a CR LF line"},
        {"release 1 2", Op::Release, {1, 2}, "release"},
        {"rpress 1 2", Op::RightPress, {1, 2}, "right press"},
        {"rrelease 1 2", Op::RightRelease, {1, 2}, "right release"},
        {"expose 0 0 10 10", Op::Expose, {0, 0, 10, 10}, "expose"},
        {"menu 303", Op::Menu, {303}, "menu"},
        {"command 65535", Op::Command, {65535}, "command at the WPARAM limit"},
        {"close", Op::Close, {}, "close"},
        {"dump scene", Op::DumpScene, {}, "dump scene"},
        {"dump menu", Op::DumpMenu, {}, "dump menu"},
        {"gdi on", Op::GdiOn, {}, "gdi on"},
        {"gdi off", Op::GdiOff, {}, "gdi off"},
        {"expect horizonY 55", Op::ExpectField, {}, "a scene field"},
        {"expect buildingSets[99].x -3", Op::ExpectField, {}, "an indexed field, last entry"},
        {"expect clientRect [0, 0,460 ,230]", Op::ExpectField, {}, "an array value"},
        {"expect streetBands[1][0] [60,70]", Op::ExpectField, {}, "a row of a constant table"},
        {"expect savedCursor null", Op::ExpectField, {}, "null"},
        {"expect textBuffer \"a \\\"b\\\"\"", Op::ExpectField, {}, "a string with escapes"},
        {"expect pixel 3 4 #00ff80", Op::ExpectPixel, {3, 4}, "a pixel: # is no comment here"},
        {"expect menu 303 grayed", Op::ExpectMenu, {303}, "a menu state"},
        {"expect boxes 0", Op::ExpectBoxes, {0}, "boxes"},
        {"expect box 2 text \"x\" title \"y\"", Op::ExpectBox, {2}, "a box, fields in any order"},
        {"expect cursor sizens", Op::ExpectCursor, {}, "cursor"},
        {"expect menubar 1", Op::ExpectMenuBar, {1}, "menu bar activations"},
        {"snapshot out/a.png", Op::Snapshot, {}, "a snapshot in a subfolder"},
        {"snapshot con2/com10.png", Op::Snapshot, {}, "names that only start like devices"},
        {"time -5", Op::Time, {}, "a recorded clock before 1970"},
        {"keydown 0x41 97", Op::KeyDown, {}, "a raw key press"},
        {"keyup 0x79 0 sys", Op::KeyUp, {}, "a raw system key release"},
        {"file \"c:\\\\brenvale.dat\" \"a\\r\\n\\x00\"", Op::File, {}, "a placed file with any bytes"},
        {"file \"c:\\\\brenvale.dat\" absent", Op::File, {}, "a removed file"},
    };
    // The vector must be new for each case, because parseLine appends to what it is given and the
    // checks read commands[0].
    for (const GoodLine& c : cases) {
        std::vector<Command> commands;
        std::string error;
        // ASSERT stops the test here, as a failed parse leaves nothing at commands[0]. The 7 is an
        // arbitrary line number that must come back in Command::line.
        ASSERT_TRUE(replay::parseLine(c.line, 7, commands, error)) << c.edge << ": " << error;
        ASSERT_EQ(commands.size(), 1u) << c.edge;
        EXPECT_EQ(commands[0].op, c.op) << c.edge;
        EXPECT_EQ(commands[0].numbers, c.numbers) << c.edge;
        EXPECT_EQ(commands[0].line, 7) << c.edge;
    }
}

// Both loops append to the same vector, so a command's index is its place in the two lists taken
// together: 0 to 4 from the first, 5 to 9 from the second. A line added in the middle shifts the
// indices below it.
TEST(ScriptParser, KeepsTheValuesOfArguments) {
    std::vector<Command> commands;
    std::string error;
    // The doubled backslashes leave escapes for the script parser to read, while \xc3\xa9 is
    // turned into two raw bytes by the C++ compiler. The script thus sees an escape in "\xb4\t"
    // but UTF-8 text in the snapshot name.
    for (const char* line : {"expect pixel 3 4 #00ff80", "type \"a+\\n\"", "char 0x41",
                             "expect textBuffer \"\\xb4\\t\"", "snapshot \"caf\xc3\xa9.png\""})
        ASSERT_TRUE(replay::parseLine(line, 1, commands, error)) << line << ": " << error;
    // The colour is held as alpha, red, green, blue from the top byte down, with alpha set to ff:
    // #00ff80 becomes ff 00 ff 80.
    EXPECT_EQ(commands[0].color, 0xff00ff80u);
    // The string holds a, + and the escape \n, which counts as one character, hence three keys and
    // not four.
    ASSERT_EQ(commands[1].keys.size(), 3u);
    // 0xBB is the key that + shares with =, so the virtual key alone does not tell the two apart.
    EXPECT_EQ(commands[1].keys[1].virtualKey, 0xBB);
    EXPECT_EQ(commands[1].keys[2].virtualKey, VK_RETURN);
    EXPECT_EQ(commands[2].keys[0].character, 0x41);
    // A \xHH escape gives its byte as it stands and is not decoded as UTF-8, so B4 stays one byte.
    EXPECT_EQ(commands[3].expected.text, "\xb4\t");
    EXPECT_EQ(commands[4].text, "caf\xe9.png") << "UTF-8 becomes Windows-1252";
    for (const char* line : {"time 9007199254740993", "keydown 0x79 0 sys", "keyup 0x43 99",
                             "file \"c:\\\\b.dat\" \"1\\r\\n\\xff\"", "file \"c:\\\\b.dat\" absent"})
        ASSERT_TRUE(replay::parseLine(line, 1, commands, error)) << line << ": " << error;
    // The value is 2 to the 53rd plus 1, which a double cannot hold: parsing it through floating
    // point would give a number ending in 992.
    EXPECT_EQ(commands[5].seconds, 9007199254740993LL) << "a clock beyond an int";
    EXPECT_EQ(commands[6].keys[0].virtualKey, VK_F10);
    // The system flag comes from the word sys at the end of the line. The keyup line below has no
    // such word and must leave it false.
    EXPECT_TRUE(commands[6].keys[0].system);
    EXPECT_EQ(commands[7].keys[0].character, 99);
    EXPECT_FALSE(commands[7].keys[0].system);
    EXPECT_EQ(commands[8].text, "c:\\b.dat");
    // FF can be written only as an escape: the same byte placed raw in a string is rejected as
    // invalid UTF-8, as a case of RejectsMalformedLinesWithAMessage shows.
    EXPECT_EQ(commands[8].bytes, "1\r\n\xff");
    // The flag tells a file that is placed from one that is removed, so it must be false when the
    // line gives a content.
    EXPECT_FALSE(commands[8].absent);
    EXPECT_TRUE(commands[9].absent);
}

// Every escape the README lists gives its byte, and `type` presses the key of each: \b is
// Backspace, as the table of lines says.
TEST(ScriptParser, StringEscapesGiveTheirBytesAndKeys) {
    // One escape with the byte it stands for in a string and the key it presses in a type line.
    // The two differ for \n: the string keeps byte 10, while the key is Enter, whose character is
    // 13.
    struct Case {
        const char* escape;
        char byte;
        UINT virtualKey;
        uint8_t character; // what the key gives: Enter gives CR for either line end
    } cases[] = {
        {"\\\"", '"', 0xDE, '"'},       {"\\\\", '\\', 0xDC, '\\'},     {"\\n", '\n', VK_RETURN, 13},
        {"\\r", '\r', VK_RETURN, 13},   {"\\t", '\t', VK_TAB, 9},        {"\\b", '\b', VK_BACK, 8},
        {"\\x08", '\b', VK_BACK, 8},    {"\\x1b", '\x1b', VK_ESCAPE, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escape);
        std::vector<Command> commands;
        std::string error;
        // The leading a checks that the escape is added to the text before it and does not replace
        // it.
        ASSERT_TRUE(replay::parseLine(std::string("expect textBuffer \"a") + c.escape + "\"", 1, commands, error))
            << error;
        EXPECT_EQ(commands[0].expected.text, std::string("a") + c.byte);
        // This goes into the same vector as the expect line above, so the type command is
        // commands[1].
        ASSERT_TRUE(replay::parseLine(std::string("type \"") + c.escape + "\"", 1, commands, error)) << error;
        ASSERT_EQ(commands[1].keys.size(), 1u);
        EXPECT_EQ(commands[1].keys[0].virtualKey, c.virtualKey);
        EXPECT_EQ(commands[1].keys[0].character, c.character);
    }
}

// A true result does not mean that a command was added: blank lines and comments succeed and leave
// the vector as it was, so a caller has to look at its size. A lone "\r" is what remains of an
// empty line that ended in CR LF.
TEST(ScriptParser, BlankAndCommentLinesGiveNoCommand) {
    for (const char* line : {"", "   ", "# a comment", "  #size 1 2", "\r"}) {
        std::vector<Command> commands;
        std::string error;
        EXPECT_TRUE(replay::parseLine(line, 1, commands, error)) << line;
        EXPECT_TRUE(commands.empty()) << line;
    }
}

// A line that must fail and the exact message for it. line is a std::string because one case holds
// a NUL byte, where a const char* would end too early.
struct BadLine {
    std::string line;
    const char* message;
};

// The messages are compared whole, so a change of wording in the parser has to be made here too.
TEST(ScriptParser, RejectsMalformedLinesWithAMessage) {
    // Messages quote the bad word with a backslash doubled and unprintable bytes as \xHH, and
    // shorten a long one with dots. A number too big for an integer type is reported as out of
    // range, not as something other than a number. C0 AF is an overlong UTF-8 form and fails at
    // its first byte, while F0 9F 98 80 is valid UTF-8 whose character Windows-1252 lacks.
    const BadLine cases[] = {
        {"jump 1 2", "unknown command \"jump\""},
        {"size 10", "missing H"},
        {"size 10 x", "expected a number for H, got \"x\""},
        {"size 4097 10", "W out of range (0 to 4096): \"4097\""},
        {"size -1 10", "W out of range (0 to 4096): \"-1\""},
        {"move 99999999999999999999 0", "X out of range (-32768 to 32767): \"99999999999999999999\""},
        {"move 0x-5 0", "expected a number for X, got \"0x-5\""},
        {"size 1 2 3", "unexpected \"3\" after the arguments"},
        {"close now", "unexpected \"now\" after the arguments"},
        {"key", "missing the key name"},
        {"key NOPE", "unknown key \"NOPE\""},
        {"type \"abc", "unterminated string"},
        {"type \"abc\\", "unterminated string"},
        {"type \"a\\qb\"", "unknown escape \"\\\\q\" in a string"},
        {"type \"\\x4\"", "\\x needs two hex digits"},
        {"type \"\xc3\xa9\"", "no key types the character \"\\xE9\""},
        {"type \"\xff\"", "the text is not valid UTF-8 at byte 0xFF (write other bytes as \\xHH)"},
        {"type \"\xc0\xaf\"", "the text is not valid UTF-8 at byte 0xC0 (write other bytes as \\xHH)"},
        {"type \"\xf0\x9f\x98\x80\"", "the character U+1F600 has no Windows-1252 code"},
        {"char 256", "CODE out of range (0 to 255): \"256\""},
        {"menu 65536", "ID out of range (0 to 65535): \"65536\""},
        {"dump all", "expected scene or menu, got \"all\""},
        {"gdi", "expected on or off"},
        {"expect", "missing what to expect"},
        {"expect nothing 1", "no field nothing in the scene"},
        {"expect buildingSets[100].x 1", "buildingSets index 100 out of range (0 to 99)"},
        {"expect buildingSets[1] 3", "buildingSets[1] is a record: name one of its fields"},
        {"expect buildingSets[1].z 3", "no field buildingSets[1].z in the scene"},
        {"expect horizonY[0] 3", "horizonY is not a table"},
        {"expect sideFloors[x] 3", "bad index in field \"sideFloors[x]\""},
        {"expect horizonY", "missing the expected value"},
        {"expect horizonY abc", "expected a number, a string, null, true, false or [...], got \"abc\""},
        {"expect clientRect [1, 2", "missing ] in the expected value"},
        {"expect horizonY [[[[[1]]]]]", "the value nests too deep"},
        {"expect pixel 1 2 red", "expected a colour #rrggbb, got \"red\""},
        {"expect pixel 1 2 #12345g", "expected a colour #rrggbb, got \"#12345g\""},
        {"expect pixel -1 2 #123456", "X out of range (0 to 32767): \"-1\""},
        {"expect menu 303 on", "expected checked, unchecked, grayed or enabled, got \"on\""},
        {"expect box 0 title \"x\"", "the box number out of range (1 to 2147483647): \"0\""},
        {"expect box 1", "expect box needs a title, a text or both"},
        {"expect box 1 title \"a\" title \"b\"", "title given twice"},
        {"expect cursor hand", "expected arrow, sizens or none, got \"hand\""},
        {"snapshot", "missing the snapshot file"},
        {"snapshot ../x.png", "the snapshot file must be a relative path inside the output folder, got \"../x.png\""},
        {"snapshot /abs/x.png", "the snapshot file must be a relative path inside the output folder, got \"/abs/x.png\""},
        {"snapshot a//b.png", "the snapshot file must be a relative path inside the output folder, got \"a//b.png\""},
        {"snapshot a/", "the snapshot file must be a relative path inside the output folder, got \"a/\""},
        // The same rule on every host: no drive, stream or Windows-only separator, nothing Windows
        // would store under another name, no device in any folder or with any extension.
        {"snapshot Z:/elsewhere/x.png", "the snapshot file must be a relative path inside the output folder, got \"Z:/elsewhere/x.png\""},
        {"snapshot C:x2.png", "the snapshot file must be a relative path inside the output folder, got \"C:x2.png\""},
        {"snapshot x.png:stream", "the snapshot file must be a relative path inside the output folder, got \"x.png:stream\""},
        {"snapshot a\\b.png", "the snapshot file must be a relative path inside the output folder, got \"a\\\\b.png\""},
        {"snapshot what?.png", "the snapshot file must be a relative path inside the output folder, got \"what?.png\""},
        {"snapshot x.png.", "the snapshot file must be a relative path inside the output folder, got \"x.png.\""},
        {"snapshot \"sub /x.png\"", "the snapshot file must be a relative path inside the output folder, got \"sub /x.png\""},
        {"snapshot con.png", "the snapshot file must not name a device (con, nul, com1, ...), got \"con.png\""},
        {"snapshot aux/x.png", "the snapshot file must not name a device (con, nul, com1, ...), got \"aux/x.png\""},
        {"snapshot nul", "the snapshot file must not name a device (con, nul, com1, ...), got \"nul\""},
        {"snapshot LPT9.tar.png", "the snapshot file must not name a device (con, nul, com1, ...), got \"LPT9.tar.png\""},
        {"snapshot \"COM\xc2\xb9.png\"", "the snapshot file must not name a device (con, nul, com1, ...), got \"COM\\xB9.png\""},
        {std::string("size \0 1", 8), "expected a number for W, got \"\\x00\""},
        {"\x01\x02", "unknown command \"\\x01\\x02\""},
        {"wheel 0 120", "unknown command \"wheel\""},
        {"time", "missing SECONDS"},
        {"time 1.5", "expected a whole number of seconds, got \"1.5\""},
        {"keydown 0x41", "missing CHAR"},
        {"keydown 0x10000 0", "VK out of range (0 to 65535): \"0x10000\""},
        {"keyup 0x41 256", "CHAR out of range (0 to 255): \"256\""},
        {"keydown 0x41 97 alt", "expected sys, got \"alt\""},
        {"keydown 0x41 97 sys sys", "unexpected \"sys\" after the arguments"},
        {"file", "missing the DOS path"},
        {"file \"c:\\\\a\"", "missing the content (a string, or absent)"},
        {"file \"c:\\\\a\" gone", "expected the content as a string, or absent, got \"gone\""},
        {"file \"c:\\\\a\\x00b.dat\" \"1\"", "the DOS path \"c:\\\\a\\x00b.dat\" holds a NUL byte"},
        {std::string(100, 'z'), "unknown command \"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz...\""},
    };
    for (const BadLine& c : cases) {
        std::vector<Command> commands;
        std::string error;
        EXPECT_FALSE(replay::parseLine(c.line, 1, commands, error)) << c.line;
        EXPECT_EQ(error, c.message) << c.line;
        // A line that fails must add nothing, even when the fault comes after arguments that were
        // already read, as in "size 1 2 3".
        EXPECT_TRUE(commands.empty()) << c.line;
    }
}

// parseScript gives the line number through its third argument, and that number counts every line
// of the text, including blank ones and comments.
TEST(ScriptParser, ScriptErrorsNameTheirLine) {
    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"\n\n# fine\nbogus\nsize 1 1", 4, "unknown command \"bogus\""},
        {"key a\nclient 100 100", 2, "client must come before the first action or check"},
        {"dump scene\nclient 100 100", 2, "client must come before the first action or check"},
        {"client 1 1\ngdi on\nclient 2 2", 3, "client given twice"},
        {"key a\ntime 5", 2, "time must come before the first action or check"},
        {"time 1\nclient 2 2\ntime 3", 3, "time given twice"},
    };
    for (const Case& c : cases) {
        replay::ParsedScript script;
        int line = 0;
        std::string error;
        EXPECT_FALSE(replay::parseScript(c.script, script, line, error)) << c.script;
        EXPECT_EQ(line, c.line) << c.script;
        EXPECT_EQ(error, c.message) << c.script;
    }
}

// A recording cut inside its last line (a full disk, a file-size limit) keeps the lines before
// it: a last line with no newline that does not parse is left out and named; one that parses,
// or a malformed line that ends in a newline, is what it always was.
TEST(ScriptParser, AnUnendedLastLineThatDoesNotParseIsLeftOut) {
    // One script with the number of commands that survive and, when its last line was dropped,
    // that line's number and the parser's message for it.
    struct Case {
        const char* script;
        std::size_t commands;   // parsed
        int incompleteLine;     // 0: none left out
        const char* message;    // why it was left out
    };
    const Case cases[] = {
        {"move 1 1\nclick 60", 1, 2, "missing Y"},
        {"move 1 1\nfile \"c:\\\\brenvale.dat\" \"1\\r\\n2", 1, 2, "unterminated string"},
        {"move 1 1\ntype \"ab\\x4", 1, 2, "\\x needs two hex digits"},
        {"move 1 1\nke", 1, 2, "unknown command \"ke\""},
        {"click 60", 0, 1, "missing Y"},
        {"move 1 1\nclick 60 15", 2, 0, ""},
        {"move 1 1\nclick 60 15\r", 2, 0, ""},
        {"move 1 1\n# a comm", 1, 0, ""},
    };
    for (const Case& c : cases) {
        replay::ParsedScript script;
        int line = 0;
        std::string error;
        // Success covers the scripts with a dropped line too, so a caller learns of the loss only
        // from incompleteLine and incompleteError.
        EXPECT_TRUE(replay::parseScript(c.script, script, line, error)) << c.script << ": " << error;
        EXPECT_EQ(script.commands.size(), c.commands) << c.script;
        EXPECT_EQ(script.incompleteLine, c.incompleteLine) << c.script;
        EXPECT_EQ(script.incompleteError, c.message) << c.script;
    }
    // Ended by a newline, the same line is a script error.
    replay::ParsedScript script;
    int line = 0;
    std::string error;
    EXPECT_FALSE(replay::parseScript("move 1 1\nclick 60\n", script, line, error));
    EXPECT_EQ(line, 2);
    EXPECT_EQ(error, "missing Y");
}

// setupCount is the length of the run of setup commands at the start of commands, ending at the
// first action or check.
TEST(ScriptParser, SetupLinesAreTheLeadingClientAndGdiLines) {
    replay::ParsedScript script;
    int line = 0;
    std::string error;
    ASSERT_TRUE(replay::parseScript("# setup\ngdi on\r\nclient 10 20\nkey a\ngdi off\n", script, line, error)) << error;
    // gdi on and client make 2. The gdi off after the key is the same kind of command but comes
    // too late to count.
    EXPECT_EQ(script.setupCount, 2u);
    ASSERT_EQ(script.commands.size(), 4u);
    // The client line is the second command but the third line, because the comment above it has a
    // number too.
    EXPECT_EQ(script.commands[1].line, 3);
    // The same script object is used again, so parseScript has to clear the commands of the
    // earlier parse; otherwise the four from above would still be there.
    ASSERT_TRUE(replay::parseScript("", script, line, error));
    EXPECT_TRUE(script.commands.empty());
    // A recording's head: the files, the clock and the client size.
    ASSERT_TRUE(replay::parseScript("file \"c:\\\\a\" \"x\"\ntime 5\nclient 9 9\nmove 1 1\nfile \"c:\\\\a\" absent\n",
                                    script, line, error)) << error;
    // file, time and client make 3. The last file line is allowed after the move but is not part
    // of the setup.
    EXPECT_EQ(script.setupCount, 3u);
}

// A key name with what it must resolve to. A character of 0 means that the key gives no character.
// system is true for F10 and for Alt (VK_MENU), the keys Windows reports with WM_SYSKEYDOWN.
struct KeyCase {
    const char* name;
    WORD virtualKey;
    uint8_t character;
    bool system;
};

TEST(KeyNames, GiveTheUsKeyboardsCodes) {
    // Names work in either case, but a single letter keeps its own: a and A share 0x41 and differ
    // in their character. A hex code names only the key, so it gives the unshifted character: 0x41
    // gives a, and 0xbb gives = rather than +.
    const KeyCase cases[] = {
        {"a", 0x41, 'a', false},       {"A", 0x41, 'A', false},      {"z", 0x5A, 'z', false},
        {"5", 0x35, '5', false},       {"+", 0xBB, '+', false},      {"=", 0xBB, '=', false},
        {"-", 0xBD, '-', false},       {"?", 0xBF, '?', false},      {"!", 0x31, '!', false},
        {"\"", 0xDE, '"', false},      {"~", 0xC0, '~', false},      {"F1", VK_F1, 0, false},
        {"f12", VK_F12, 0, false},     {"F10", VK_F10, 0, true},     {"TAB", VK_TAB, 9, false},
        {"tab", VK_TAB, 9, false},     {"BACK", VK_BACK, 8, false},  {"RETURN", VK_RETURN, 13, false},
        {"ESCAPE", VK_ESCAPE, 27, false}, {"SPACE", VK_SPACE, ' ', false}, {"SHIFT", VK_SHIFT, 0, false},
        {"DELETE", VK_DELETE, 0, false}, {"LEFT", VK_LEFT, 0, false}, {"RIGHT", VK_RIGHT, 0, false},
        {"UP", VK_UP, 0, false},       {"DOWN", VK_DOWN, 0, false},  {"0x41", 0x41, 'a', false},
        {"0xbb", 0xBB, '=', false},    {"0x79", VK_F10, 0, true},    {"0x12", VK_MENU, 0, true},
        {"0x70", VK_F1, 0, false},     {"0x2E", VK_DELETE, 0, false},
    };
    for (const KeyCase& c : cases) {
        const auto k = replay::keyByName(c.name);
        // An unknown name gives an empty optional, so this must stop the test before k is
        // dereferenced.
        ASSERT_TRUE(k.has_value()) << c.name;
        EXPECT_EQ(k->virtualKey, c.virtualKey) << c.name;
        EXPECT_EQ(k->character, c.character) << c.name;
        EXPECT_EQ(k->system, c.system) << c.name;
    }
    // These lie just outside the accepted names: F0 and F13 around F1 to F12, F01 with a leading
    // zero, and 0x0 and 0x100 on either side of the one-byte codes. The space character is named
    // SPACE, not " ".
    for (const char* bad : {"", "F0", "F13", "F01", "Fx", "0x", "0x0", "0x100", "0xg1", "ab", " ", "\x7f", "\xe9"})
        EXPECT_FALSE(replay::keyByName(bad).has_value()) << '"' << bad << '"';
}

// With Ctrl alone held, a letter gives its place in the alphabet, so ctrl+a is 1 and ctrl+z is 26,
// whether the key is named by letter or by hex code. The other keys in the table give 0, even
// BACK, which gives 8 without Ctrl.
TEST(KeyNames, CtrlHeldGivesTheControlCharacters) {
    const struct {
        const char* name;
        WORD virtualKey;
        uint8_t character;
        bool shift;
    } cases[] = {
        {"ctrl+z", 0x5A, 26, false},       {"CTRL+Z", 0x5A, 26, false},     {"Ctrl+y", 0x59, 25, false},
        {"ctrl+a", 0x41, 1, false},        {"ctrl+0x5A", 0x5A, 26, false},  {"ctrl+shift+z", 0x5A, 25, true},
        {"ctrl+Shift+Y", 0x59, 25, true},  {"ctrl+shift+a", 0x41, 1, true}, {"ctrl+F5", VK_F5, 0, false},
        {"ctrl+5", 0x35, 0, false},        {"ctrl+BACK", VK_BACK, 0, false},
    };
    for (const auto& c : cases) {
        const auto k = replay::keyByName(c.name);
        ASSERT_TRUE(k.has_value()) << c.name;
        EXPECT_EQ(k->virtualKey, c.virtualKey) << c.name;
        EXPECT_EQ(k->character, c.character) << c.name;
        EXPECT_TRUE(k->control) << c.name;
        EXPECT_EQ(k->shift, c.shift) << c.name;
    }
    EXPECT_FALSE(replay::keyByName("z")->control);
    // shift+ is accepted only after ctrl+, each prefix at most once, and a key must follow. SHIFT
    // is a valid key name alone but not as the key held with Ctrl.
    for (const char* bad : {"ctrl+", "ctrl+shift+", "shift+z", "ctrl+ctrl+z", "ctrl+SHIFT", "ctrl+zz", "ctrl z"})
        EXPECT_FALSE(replay::keyByName(bad).has_value()) << '"' << bad << '"';
}

// keyForCharacter goes the other way from keyByName, from a character to the key that types it.
// The character that comes back can differ from the one asked for: '\n' gives Enter with 13.
TEST(KeyNames, TypeUsesTheKeyOfEachCharacter) {
    EXPECT_EQ(replay::keyForCharacter('\n')->virtualKey, VK_RETURN);
    EXPECT_EQ(replay::keyForCharacter('\n')->character, 13);
    EXPECT_EQ(replay::keyForCharacter('\b')->virtualKey, VK_BACK);
    EXPECT_EQ(replay::keyForCharacter(27)->virtualKey, VK_ESCAPE);
    EXPECT_EQ(replay::keyForCharacter(' ')->virtualKey, VK_SPACE);
    EXPECT_EQ(replay::keyForCharacter('h')->virtualKey, 0x48);
    // Character 1 has no key although ctrl+a produces it, as only plain or shifted keys are used
    // for typing. The cast in the message prints the code as a number, where a uint8_t would print
    // as a raw character.
    for (uint8_t bad : {uint8_t(0), uint8_t(1), uint8_t(0x7f), uint8_t(0xe9), uint8_t(0xb4)})
        EXPECT_FALSE(replay::keyForCharacter(bad).has_value()) << int(bad);
}

TEST(JsonText, EscapesAndConvertsWindows1252) {
    // ansi is a std::string so that a case can hold a NUL byte, which needs the length given
    // explicitly.
    struct Case {
        std::string ansi;
        const char* json;
        const char* edge;
    };
    const Case cases[] = {
        {"plain", "\"plain\"", "nothing to escape"},
        {"a\"b\\c", "\"a\\\"b\\\\c\"", "quote and backslash"},
        {"\n\t\r\b\f", "\"\\n\\t\\r\\b\\f\"", "the named control characters"},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\"", "other control characters and DEL"},
        {std::string("a\0b", 3), "\"a\\u0000b\"", "a NUL byte"},
        {"\x80", "\"\xe2\x82\xac\"", "the euro sign of 0x80"},
        {"\xb4", "\"\xc2\xb4\"", "the acute accent the file error box uses"},
        {"\xe9", "\"\xc3\xa9\"", "a Latin-1 letter"},
        {"\x81\x9d", "\"\\u0081\\u009d\"", "unassigned bytes keep their code point, escaped"},
    };
    for (const Case& c : cases) EXPECT_EQ(replay::jsonString(c.ansi), c.json) << c.edge;
}

// The trip back works only if each byte has a code point of its own. That includes the bytes
// Windows-1252 leaves unassigned, such as 0x81, which are carried as U+0081.
TEST(JsonText, EveryByteSurvivesTheWayToUtf8AndBack) {
    std::string all;
    // The counter is an int because an 8-bit one would wrap to 0 after 255 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b) all += char(b);
    std::string back, error;
    ASSERT_TRUE(replay::utf8ToAnsi(replay::ansiToUtf8(all), back, error)) << error;
    EXPECT_EQ(back, all);
}

TEST(ExpectedValues, MatchByKind) {
    using replay::Json;
    // The order matters: matches takes the expected value first, and the tolerance depends on how
    // that one was written. Json::number takes the value together with its text for this reason.
    struct Case {
        Json expected;
        Json actual;
        bool ok;
        const char* edge;
    };
    // Against the float 2, 2.0001 is off by 0.00005 of the value and passes, while 2.001 is off by
    // 0.0005 and fails. Nine written digits ask for the exact float, so 2.57500030 fails although
    // it is far closer than that; its last zero is what makes it nine digits. A relative tolerance
    // around zero has no width, so 0.0 does not match 0.00001.
    const Case cases[] = {
        {Json::of(55), Json::of(55), true, "equal integers"},
        {Json::of(55), Json::of(56), false, "different integers"},
        {Json::number(55.5, "55.5"), Json::of(55), false, "a fraction never matches an integer"},
        {Json::of(2), Json::of(2.0f), true, "an integer against a float"},
        {Json::number(2.0001, "2.0001"), Json::of(2.0f), true, "within the relative tolerance"},
        {Json::number(2.001, "2.001"), Json::of(2.0f), false, "outside the tolerance"},
        {Json::number(2.57500005, "2.57500005"), Json::of(2.575f), true, "nine digits: exact and equal"},
        {Json::number(2.5750003, "2.57500030"), Json::of(2.575f), false, "nine digits: exact, one step off"},
        {Json::number(0, "0.0"), Json::of(0.00001f), false, "zero matches only zero"},
        {Json::of("a"), Json::of("a"), true, "equal strings"},
        {Json::of("a"), Json::of("A"), false, "strings are case-sensitive"},
        {Json::null(), Json::null(), true, "null"},
        {Json::null(), Json::of(0), false, "null is not zero"},
        {Json::array({Json::of(1), Json::of(2)}), Json::array({Json::of(1), Json::of(2)}), true, "arrays"},
        {Json::array({Json::of(1)}), Json::array({Json::of(1), Json::of(2)}), false, "array lengths differ"},
    };
    for (const Case& c : cases) EXPECT_EQ(replay::matches(c.expected, c.actual), c.ok) << c.edge;
}

// Failure messages and dumps can be pasted back into a script only if numbers keep their value,
// which is what the float cases check.
TEST(ExpectedValues, PrintAsTheyWereWrittenAndFloatsRoundTrip) {
    using replay::Json;
    // The text given with the number is printed, not the value, so the trailing zero stays.
    EXPECT_EQ(replay::toText(Json::number(1.50, "1.50")), "1.50");
    // Nine significant digits are enough to tell any two floats apart, so this text reads back as
    // the same float. Zeros at the end are dropped, which is why 1.0f prints as 1.
    EXPECT_EQ(replay::toText(Json::of(2.575f)), "2.57500005");
    EXPECT_EQ(replay::toText(Json::of(0.1f)), "0.100000001");
    EXPECT_EQ(replay::toText(Json::of(1.0f)), "1");
    // JSON has no number for infinity, so it is printed as a string, quotes included.
    EXPECT_EQ(replay::toText(Json::of(std::numeric_limits<float>::infinity())), "\"Infinity\"");
    // Objects and arrays print without blanks, and a bool stays true rather than turning into the
    // number 1.
    EXPECT_EQ(replay::toText(Json::object({{"a", Json::array({Json::null(), Json::of(true)})}})),
              "{\"a\":[null,true]}");
}

} // namespace
