// script.h: the replay script language: one action or check per line, blank-separated tokens,
// strings in double quotes, "#" at the start of a token begins a comment. Parsing checks every
// line before anything runs, so a malformed script runs nothing (but for a cut last line).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/replay/json.h"
#include "tools/replay/keys.h"
#include "tools/replay/scenejson.h"

namespace replay {

enum class Op {
    // Setup, before the program starts.
    Client, Time,
    // User actions.
    Size, Move, Press, Release, Click, RightPress, RightRelease, RightClick,
    Key, Type, Char, KeyDown, KeyUp, Menu, Command, Expose, Close,
    // A file placed on drive C:, in the setup or between actions.
    File,
    // Output and checks.
    Snapshot, DumpScene, DumpMenu, GdiOn, GdiOff,
    ExpectField, ExpectPixel, ExpectMenu, ExpectBoxes, ExpectBox, ExpectCursor, ExpectMenuBar,
};

// The menu item states `expect menu` checks.
enum class MenuState { Checked, Unchecked, Grayed, Enabled };

struct Command {
    int line = 0;
    Op op = Op::DumpScene;
    std::vector<int> numbers;       // coordinates, sizes, identifiers, counts, as written
    std::vector<KeyStroke> keys;    // Key, Type, Char (a Char has one stroke with no key),
                                    // KeyDown, KeyUp (one stroke as written)
    std::string text;               // Snapshot: the file; ExpectField: the path as written;
                                    // ExpectCursor: arrow, sizens or none; File: the DOS path
    std::string bytes;              // File: the content
    bool absent = false;            // File: the file is removed
    int64_t seconds = 0;            // Time
    FieldPath path;                 // ExpectField
    Json expected;                  // ExpectField: the value; ExpectBox: {title?, text?}
    uint32_t color = 0;             // ExpectPixel: 0xffrrggbb
    MenuState menuState = MenuState::Checked;
};

// Whether a command is a user action (so it needs the window and ends the wait for input).
bool isAction(Op op);

struct ParsedScript {
    std::vector<Command> commands;
    std::size_t setupCount = 0; // the leading `client`, `time`, `file` and `gdi` lines, which run before WinMain
    int incompleteLine = 0;     // a last line with no newline that did not parse, left out (0: none)
    std::string incompleteError; // why it did not parse
};

// Parses one line. Returns false with an error message for a malformed line; a blank or comment
// line gives true and no command.
bool parseLine(std::string_view line, int lineNumber, std::vector<Command>& commands, std::string& error);

// Parses a whole script. On the first malformed line returns false with its number and message,
// except for a last line with no newline (a recording cut short), which is left out and named in
// the script's incompleteLine and incompleteError.
bool parseScript(std::string_view text, ParsedScript& script, int& errorLine, std::string& error);

// The largest client area a script may ask for, each way.
constexpr int maxClientSize = 4096;

} // namespace replay
