// replay.h: brenvale-replay as a library: the command line, the session that feeds a parsed
// script to the real program through the headless backend and prints what happens as JSON Lines,
// and runScript, which does all of it in one call (for tests).
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "platform/headless/headless.h"
#include "tools/replay/json.h"
#include "tools/replay/script.h"

namespace replay {

constexpr int exitOk = 0;
constexpr int exitExpectFailed = 1;
constexpr int exitScriptError = 2;

struct Options {
    std::string driveC;             // empty: BRENVALE_DRIVE_C is left as it is
    std::optional<int64_t> time;    // the calendar time the program sees; none: the real time
    std::string outDir = ".";       // where snapshots go
    std::string goldenDir;          // empty: snapshots are not compared
    std::string script;             // the script file, "-" for standard input
};

// Parses the command line. Returns -1 to go on, else the exit status (0 after --help, 2 after
// a usage error, which is printed to err).
int parseArguments(int argc, const char* const* argv, Options& options, std::ostream& out, std::ostream& err);

// Reads the script file (or standard input) into text. Scripts over 64 MiB are refused.
bool readScript(const std::string& path, std::string& text, std::ostream& err);

class Session {
public:
    // name is how messages call the script (its path, or "stdin").
    Session(Options options, std::string name, std::ostream& out, std::ostream& err);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Parses the script; false after printing "name:LINE: message" for the first malformed line.
    bool load(std::string_view text);
    // Forgets any earlier session in this process, sets BRENVALE_DRIVE_C, installs the paint
    // and box reports and runs the setup lines (`client`, `gdi`). Then install backend() and
    // call WinMain: the backend takes the script's lines as the program waits for input.
    void begin();
    headless::HeadlessBackend& backend() { return headlessBackend; }
    // After WinMain has returned: runs the lines left after the window closed and returns the
    // exit status.
    int end();

private:
    bool nextInput();
    bool runAction(const Command& c);
    bool runCheck(const Command& c);
    bool snapshot(const Command& c);
    void failScript(int line, const std::string& message);
    void failExpect(const Command& c, const std::string& check, Json expected, Json actual);
    void emit(const Json& event);
    HWND liveWindow() const;
    const raster::Surface& picture() const;
    const core::MenuNode* menu() const;
    void setTracing(bool on);

    Options options;
    std::string name;
    std::ostream& out;
    std::ostream& err;
    headless::HeadlessBackend headlessBackend;
    ParsedScript script;
    std::size_t next = 0;
    bool scriptFailed = false;
    bool expectFailed = false;
    bool closeRequested = false;
    const Command* typing = nullptr; // a `key` or `type` line whose keys are being pressed
    std::size_t typedKeys = 0;
    struct Box {
        std::string title;
        std::string text;
    };
    std::vector<Box> boxes;
    std::size_t boxesChecked = 0;
    int menuBarChecked = 0;
};

// Runs a whole script on the real program and returns the exit status.
int runScript(const Options& options, const std::string& name, std::string_view text, std::ostream& out,
              std::ostream& err);

} // namespace replay
