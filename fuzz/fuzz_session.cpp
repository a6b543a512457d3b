// fuzz_session.cpp: a libFuzzer target for whole sessions. Each input is a replay script, run in
// process on the real program and the headless backend; after every line the object accounting
// must be clean and the Scene within its invariants. Inputs beyond the bounds below are skipped,
// so each run stays short; a few runs open the window at a large size of the fuzzer's choosing.
// Snapshots and the drive C: live in a temporary folder emptied after every input.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "scene/scene.h"
#include "tools/replay/replay.h"

namespace {

constexpr std::size_t maxCommands = 200;
constexpr int maxClientSide = 2000;
constexpr std::size_t maxKeyStrokes = 200; // all `key`, `type` and `char` strokes together
// Each step (an action, or one key of a `type` line) may repaint the whole client area, so the
// largest client area a script reaches times its steps is bounded too: the default window can
// take every step the caps allow, a 2000 x 2000 one ten (about a second under the sanitizers).
constexpr long long maxPixelSteps = 40'000'000;
// One input in largeWindowShare, picked by its bytes (so a finding replays alike), opens the
// window at a size the bytes also choose, each side 1 to 4096 (the script language's limit):
// the draw list's bands turn to 16 rows above 2048 px of width, which scripts within
// maxClientSide never reach. The height is lowered where the script's steps would take the
// picture beyond maxPixelSteps.
constexpr uint32_t largeWindowShare = 16;
constexpr int largestSide = 4096;

std::filesystem::path workDirectory;

void removeWork() {
    std::error_code ignored;
    std::filesystem::remove_all(workDirectory, ignored);
}

// Whether a parsed script stays within the bounds that keep one run short; steps is set to the
// number of its steps.
bool withinBounds(const replay::ParsedScript& script, long long& steps) {
    if (script.commands.size() > maxCommands) return false;
    std::size_t strokes = 0;
    steps = 0;
    long long largestArea = 460 * 230;
    for (const replay::Command& c : script.commands) {
        strokes += c.keys.size();
        if (replay::isAction(c.op)) steps += std::max<long long>(1, static_cast<long long>(c.keys.size()));
        const bool sized = c.op == replay::Op::Client || c.op == replay::Op::Size;
        if (!sized) continue;
        if (c.numbers[0] > maxClientSide || c.numbers[1] > maxClientSide) return false;
        largestArea = std::max(largestArea, static_cast<long long>(c.numbers[0]) * c.numbers[1]);
    }
    return strokes <= maxKeyStrokes && largestArea * steps <= maxPixelSteps;
}

// The `client` line that opens this input's window at a large size, or empty for the usual
// size: FNV-1a of the bytes picks the input and the two sides.
std::string largeWindowLine(std::string_view text, long long steps) {
    uint32_t hash = 2166136261u;
    for (char c : text) hash = (hash ^ uint8_t(c)) * 16777619u;
    if (hash % largeWindowShare != 0) return {};
    const long long width = 1 + (hash >> 4) % largestSide;
    long long height = 1 + (hash >> 16) % largestSide;
    // The first paint is a step of its own.
    height = std::max(1LL, std::min(height, maxPixelSteps / (width * (steps + 1))));
    return "client " + std::to_string(width) + " " + std::to_string(height) + "\n";
}

bool isFlag(int16_t v) { return v == 0 || v == 1; }

// The first invariant of the Scene that does not hold, or null.
const char* brokenInvariant() {
    const Scene& s = scene;
    if (!(s.perspective >= 2.0f && s.perspective <= 40.0f)) return "perspective outside 2..40";
    if (s.lastSetIndex < -1 || s.lastSetIndex >= MaxBuildingSets) return "lastSetIndex outside -1..99";
    if (s.selectedSet < 0 || s.selectedSet >= MaxBuildingSets) return "selectedSet outside the table";
    for (int i = 0; i <= s.lastSetIndex; ++i)
        if (s.buildingSets[i].buildingCount < 1 || s.buildingSets[i].buildingCount > 3)
            return "a set's buildingCount outside 1..3";
    if (s.editParameter < 0 || s.editParameter > 3) return "editParameter outside 0..3";
    if (s.hoverPart < -1 || s.hoverPart > 4) return "hoverPart outside -1..4";
    if (s.sunSize < 1 || s.sunSize > 2) return "sunSize outside 1..2";
    const int16_t flags[] = {s.draggingHorizon, s.backgroundDirty, s.randomTallFloors, s.sizeCursorShown,
                             s.showStreets, s.showBackground, s.showLake, s.showSun, s.omitTallBuilding};
    for (int16_t f : flags)
        if (!isFlag(f)) return "a flag that is neither 0 nor 1";
    return nullptr;
}

void fail(int line, const char* what) {
    std::fprintf(stderr, "fuzz_session: after line %d: %s\n", line, what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "brenvale-fuzz-session-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "fuzz_session: cannot make a work folder\n");
        std::abort();
    }
    workDirectory = pattern;
    std::atexit(removeWork);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    replay::ParsedScript parsed;
    int errorLine = 0;
    std::string error;
    long long steps = 0;
    if (!replay::parseScript(text, parsed, errorLine, error) || !withinBounds(parsed, steps)) return 0;
    // A leading `client` line of the script's own comes after this one and wins.
    const std::string script = largeWindowLine(text, steps) + std::string(text);

    replay::Options options;
    options.driveC = (workDirectory / "drive").string();
    options.outDir = (workDirectory / "out").string();
    options.time = 1000000;
    std::filesystem::create_directories(options.driveC);
    std::ostream discard(nullptr); // the events are not needed, only the checks
    {
        replay::Session session(options, "input", discard, discard);
        session.setSettledObserver([&session](int line) {
            if (session.accountingFailed()) fail(line, "the object accounting found a fault");
            if (const char* broken = brokenInvariant()) fail(line, broken);
        });
        session.run(script);
    }
    // Every input starts from an empty drive C: and leaves no file behind.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(workDirectory, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    return 0;
}
