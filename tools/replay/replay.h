// replay.h: brenvale-replay as a library: the command line, the session that feeds a parsed
// script to the real program through the headless backend and prints what happens as JSON Lines,
// and runScript, which does all of it in one call (for tests).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <ostream>
#include <string>

#include "platform/headless/headlessbackend.h"
#include "tools/replay/json.h"
#include "tools/replay/script.h"

namespace replay {

constexpr int exitOk = 0;
constexpr int exitExpectFailed = 1; // an expect failed, or the object accounting found a fault
constexpr int exitScriptError = 2;

// The program a session runs: WinMain, or a test's own program of the same shape.
using Program = int16_t (*)(HINSTANCE, HINSTANCE, const char*, int16_t);

struct Options {
    std::string driveC;             // empty: BRENVALE_DRIVE_C is left as it is
    std::optional<int64_t> time;    // the calendar time the program sees; none: the real time
    std::string outDir = ".";       // where snapshots go
    std::string goldenDir;          // empty: snapshots are not compared
    std::string script;             // the script file, "-" for standard input
    std::string framesDir;          // empty: no frames; else every presented frame goes there
    bool check = false;             // stop at the first failed check and say where on err
};

// Parses the command line. Returns -1 to go on, else the exit status (0 after --help, 2 after
// a usage error, which is printed to err).
int parseArguments(int argc, const char* const* argv, Options& options, std::ostream& out, std::ostream& err);

// Reads the script file (or standard input) into text. Scripts over 64 MiB are refused.
bool readScript(const std::string& path, std::string& text, std::ostream& err);

// Whether path names something other than a regular file (a link is followed): libpng would
// open a FIFO and wait for a writer or a reader that never comes, or read a device without end.
bool isOtherThanRegular(const std::string& path);

// Makes the folders on the way to an output file at path and refuses a path that names anything
// but a regular file. False with a reason.
bool prepareOutput(const std::string& path, std::string& error);
// Writes picture as a PNG file at path, prepared as above. False with a reason.
bool savePicture(const std::string& path, const raster::Surface& picture, std::string& error);

class Session {
public:
    // name is how messages call the script (its path, or "stdin").
    Session(Options options, std::string name, std::ostream& out, std::ostream& err);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs the script on the program with the headless backend installed and returns the exit
    // status: parses it (a malformed line runs nothing: "name:LINE: message" and status 2),
    // forgets any earlier session in this process, sets BRENVALE_DRIVE_C, runs the setup lines
    // (`client`, `gdi`) and calls the program, whose waits for input take the script's lines;
    // after it has returned, runs the lines left.
    int run(std::string_view text, Program program = WinMain);
    // Whether the object accounting found a fault, or objects left live, after a line.
    bool accountingFailed() const { return faultFound; }
    // Called each time the program has finished with a line (and once after the window closed),
    // after the accounting check, with that line's number (0 before the first).
    void setSettledObserver(std::function<void(int line)> observer) { settledObserver = std::move(observer); }
    // Records what the program receives in this session, as a front end's --record does, to sink
    // (for tests: a recorded replay must replay the same). With toldOfWrites the recorder reads
    // the carried files again only after the script's file lines, as the browser's recorder does
    // after the page's writes: nothing but the program may write drive C: besides them then.
    void setRecordSink(core::RecordSink sink, bool toldOfWrites = false) {
        recordSink = std::move(sink);
        recordToldOfWrites = toldOfWrites;
    }

private:
    bool load(std::string_view text);
    void begin();
    int end();
    bool nextInput();
    void settled();
    void checkAccounting();
    bool runAction(const Command& c);
    void noteHeld(const Command& c);
    bool releasesHeld(const Command& c);
    bool runCheck(const Command& c);
    bool snapshot(const Command& c);
    void failScript(int line, const std::string& message);
    void failExpect(const Command& c, const std::string& check, Json expected, Json actual);
    void emit(const Json& event);
    HWND liveWindow() const;
    const raster::Surface& picture() const;
    const core::MenuNode* menu() const;
    void setTracing(bool on);
    // Recorded sessions (recorded.cpp): drive C:'s files, the frames, the first failed check.
    void prepareDrive();
    void removeTemporaryDrive();
    bool placeFile(const Command& c);
    void writeFrame();
    void writeFrameIndex();
    void reportCheck(int line, const std::string& what);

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
    std::set<WORD> heldKeys;         // keys a `keydown` holds down
    bool leftHeld = false;           // a `press` holds the left button down
    bool rightHeld = false;
    std::size_t typedKeys = 0;
    struct Box {
        std::string title;
        std::string text;
    };
    std::vector<Box> boxes;
    std::size_t boxesChecked = 0;
    int menuBarChecked = 0;
    int lastLine = 0;            // the line whose effects the program is working through
    std::size_t faultsReported = 0;
    int liveReported[3] = {0, 0, 0}; // brushes, pens and DCs live at the last fault event
    bool faultFound = false;
    std::function<void(int)> settledObserver;
    core::RecordSink recordSink;
    bool recordToldOfWrites = false;
    bool scriptWrote = false; // a file line ran since the recorder last asked
    std::filesystem::path temporaryDrive; // the session's own drive C: without --drive-c, removed at the end
    int framePresents = -1;       // the backend's present count at the last frame
    std::vector<std::pair<std::string, int>> frames; // file, script line
    bool checkReported = false;   // --check: a failed check was reported, the run stops
};

// Runs a whole script on the program (the real one unless told) and returns the exit status.
int runScript(const Options& options, const std::string& name, std::string_view text, std::ostream& out,
              std::ostream& err, Program program = WinMain);

} // namespace replay
