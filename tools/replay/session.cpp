// session.cpp: runs a parsed script on the real program. Actions are posted as the program waits
// for input, one line per wait, so the message loop settles (queue empty, no paint pending)
// before the next line; checks and dumps run at those points and again after the window closed.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <utility>

#include "platform/core/hostfiles.h"
#include "resources/resources.h"
#include "scene/scene.h"
#include "storage/settings.h"
#include "tools/replay/events.h"
#include "tools/replay/png.h"
#include "tools/replay/replay.h"
#include "tools/replay/scenejson.h"
#include "tools/replay/text.h"

namespace replay {
namespace {

// Takes 0xffrrggbb and keeps the low byte of each shifted value: 0xff102030 >> 16 is 0xff10, which
// RGB cuts to red 0x10, so the alpha bits drop out.
Json pixelJson(uint32_t p) { return colorJson(RGB(int(p >> 16), int(p >> 8), int(p))); }

// The paths of the command line and the script are UTF-8, the snapshot names code page 1252.
std::string hostPath(const std::string& dir, const std::string& file) {
    // The name is converted first, so both halves are UTF-8 when they become paths; joining them
    // as strings would mix two encodings.
    return hostfiles::utf8Of(hostfiles::pathOf(dir) / hostfiles::pathOf(ansiToUtf8(file)));
}

} // namespace

// True for a folder, pipe, device and the like. The error_code overload keeps status() from
// throwing, and links are followed, so a link to a regular file counts as regular.
bool isOtherThanRegular(const std::string& path) {
    using std::filesystem::file_type;
    std::error_code ec;
    const file_type type = std::filesystem::status(hostfiles::pathOf(path), ec).type();
    // A missing file (not_found) and a failed query (none) give false on purpose: the later open
    // or read then reports its own error.
    return type != file_type::regular && type != file_type::not_found && type != file_type::none;
}

// Makes the parent folders, then refuses a target that exists as something other than a regular
// file. It does not create the file itself.
bool prepareOutput(const std::string& path, std::string& error) {
    std::error_code ec;
    const auto parent = hostfiles::pathOf(path).parent_path();
    // A bare name such as "a.png" has no parent, and there is then no folder to make. Folders that
    // already exist are no error.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    if (isOtherThanRegular(path)) {
        error = "it is not a regular file";
        return false;
    }
    return true;
}

// The && stops at the first step that fails, so error holds that step's message and nothing is
// written to a refused target.
bool savePicture(const std::string& path, const raster::Surface& picture, std::string& error) {
    return prepareOutput(path, error) && writePng(path, picture, error);
}

// The streams are held by reference, so they must outlive the session; the options and the name
// are its own.
Session::Session(Options o, std::string n, std::ostream& outStream, std::ostream& errStream)
    : options(std::move(o)), name(std::move(n)), out(outStream), err(errStream) {}

// Covers a session left without end(), for example by an exception out of the program: the tracer
// and the paint observer capture this and must not outlive it. The backend is reset only if it is
// still the headless one.
Session::~Session() {
    core::setGdiTracer({});
    core::setPaintObserver({});
    if (platform::backend() == &headlessBackend) platform::setBackend(nullptr);
}

// Fills the member script, whose commands must stay in place from here on, since typing points
// into them. A malformed line is a script error; a cut last line is only mentioned on the error
// stream and the rest runs.
bool Session::load(std::string_view text) {
    int line = 0;
    std::string message;
    if (!parseScript(text, script, line, message)) {
        failScript(line, message);
        return false;
    }
    if (script.incompleteLine > 0)
        err << name << ':' << script.incompleteLine << ": incomplete last line left out: " << script.incompleteError
            << '\n';
    return true;
}

// Prepares everything the program may touch before it starts, then runs the setup lines. The state
// is reset first, because the steps after it install their settings and hooks on top.
void Session::begin() {
    core::resetState();
    // The session runs the program, so it hands the program's resources over as a main() does.
    core::setProgramResources(&programResources);
    scene = Scene{};
    // The program takes only an absolute drive folder; a relative --drive-c is the caller's.
    if (!options.driveC.empty())
        hostfiles::setDriveFolder(std::filesystem::absolute(hostfiles::pathOf(options.driveC)));
    prepareDrive();
    // What killed saves left beside the settings file goes as the program starts, as in main().
    core::clearStaleTemporaries(defaultSettingsPath);
    // The recorder may ask whether someone else wrote. The callback reads scriptWrote and clears
    // it in one step, so each setting of the flag answers true once.
    if (recordSink) {
        core::OthersWrote othersWrote;
        if (recordToldOfWrites) othersWrote = [this] { return std::exchange(scriptWrote, false); };
        core::startRecording(recordSink, {defaultSettingsPath}, othersWrote);
    }
    if (options.time) headlessBackend.setTime(*options.time);
    // From here to end() every paint becomes an event in the output, unless emit() drops it in
    // check mode.
    core::setPaintObserver([this](const core::PaintRecord& p) { emit(paintEvent(p)); });
    // Boxes are stored as well as emitted: `expect boxes` and `expect box` read the stored list,
    // which is needed in check mode too.
    headlessBackend.setBoxObserver([this](const std::string& caption, const std::string& text) {
        boxes.push_back(Box{caption, text});
        emit(boxEvent(caption, text));
    });
    // This is what drives the script: the backend calls nextInput() when the program waits, and
    // false means that no more input comes.
    headlessBackend.setInputSource([this] { return nextInput(); });
    // The picture the backend keeps is read for frames, and by a snapshot or a pixel check once
    // the window has closed; without those it is not copied at all.
    headlessBackend.setKeepsPicture(!options.framesDir.empty() ||
                                    std::any_of(script.commands.begin(), script.commands.end(), [](const Command& c) {
                                        // These are the two commands that reach picture(). Another
                                        // command that reads it after the window has closed must
                                        // be added here.
                                        return c.op == Op::Snapshot || c.op == Op::ExpectPixel;
                                    }));
    // Uses the member next as its counter, so after setupCount lines it stands on the first line
    // for nextInput(): with 3 setup lines, 0 to 2 run here and next ends at 3.
    for (next = 0; next < script.setupCount; ++next) {
        const Command& c = script.commands[next];
        lastLine = c.line;
        if (c.op == Op::Client)
            headlessBackend.setClientSize(c.numbers[0], c.numbers[1]);
        else if (c.op == Op::Time) {
            // A time given on the command line wins over the recorded one.
            if (!options.time) headlessBackend.setTime(c.seconds);
        } else if (c.op == Op::File) {
            if (!placeFile(c)) return;
        } else
            setTracing(c.op == Op::GdiOn);
    }
}

// Runs after the program has returned, or straight after begin() if the setup failed. It settles
// the last line, runs what is left of the script against the last picture and menu, removes the
// hooks and chooses the exit code.
int Session::end() {
    settled();
    // nextInput() clears typing with the last key, so a pointer still set means keys were left:
    // `type "abc"` with the window gone after b ends here.
    if (!scriptFailed && !checkReported && typing != nullptr) failScript(typing->line, "the window closed while typing");
    // Checks still make sense without a window; an action does not, unless it releases something
    // held at the close. Either flag ends the loop, which is why the result of runCheck() can be
    // ignored.
    while (!scriptFailed && !checkReported && next < script.commands.size()) {
        const Command& c = script.commands[next++];
        if (!isAction(c.op))
            runCheck(c);
        else if (!releasesHeld(c))
            failScript(c.line, "the window is closed");
    }
    core::setGdiTracer({});
    core::setPaintObserver({});
    core::stopRecording();
    headlessBackend.setInputSource({});
    headlessBackend.setBoxObserver({});
    writeFrameIndex();
    removeTemporaryDrive();
    out.flush();
    // A script error outranks failed expectations and accounting faults, as a broken script says
    // nothing reliable about the program.
    if (scriptFailed) return exitScriptError;
    return expectFailed || faultFound ? exitExpectFailed : exitOk;
}

// The program has finished with a line: the accounting is checked, then the observer told.
void Session::settled() {
    checkAccounting();
    writeFrame();
    if (settledObserver) settledObserver(lastLine);
}

// Reports what the object accounting found since the last report: every fault it logged, and
// objects left live now that the program has finished with a line (a leak stays live, so it is
// reported again only when the counts change).
void Session::checkAccounting() {
    const core::GdiStats& stats = core::gdiStats();
    // The order must match liveReported, which is compared and copied element by element.
    const int live[3] = {stats.liveBrushes, stats.livePens, stats.liveDcs};
    const bool newFaults = stats.faultLog.size() > faultsReported;
    const bool anyLive = live[0] > 0 || live[1] > 0 || live[2] > 0;
    const bool liveChanged = !std::equal(std::begin(live), std::end(live), std::begin(liveReported));
    // One brush left live is reported once and then stays silent while the count is 1; a second
    // one makes it 2 and is reported again. Counts that are all zero are no leak.
    if (!newFaults && !(anyLive && liveChanged)) return;
    faultFound = true;
    // The message names just the first new fault; the event below carries all of them.
    reportCheck(lastLine, "the GDI object accounting found a fault" +
                              (newFaults ? ": " + stats.faultLog[faultsReported] : std::string()));
    const std::vector<std::string> faults(stats.faultLog.begin() + std::ptrdiff_t(faultsReported), stats.faultLog.end());
    emit(faultEvent(lastLine, faults, stats));
    // The marks move only after the report, since the lines above use faultsReported to find where
    // the new faults begin.
    faultsReported = stats.faultLog.size();
    std::copy(std::begin(live), std::end(live), std::begin(liveReported));
}

// Called at each wait. It settles the previous line, then posts the next key of a line being
// typed, or runs checks up to and including the next action. True means the program goes on, false
// that its input has ended.
bool Session::nextInput() {
    if (scriptFailed || checkReported) return false;
    settled();
    if (typing != nullptr) {
        HWND w = liveWindow();
        if (w == nullptr) return false; // end() reports the keys left
        // The index is in range: typing is set only for a line with keys and cleared below once
        // typedKeys reaches their number.
        const KeyStroke& k = typing->keys[typedKeys++];
        // Modifiers enclose the key as on a keyboard: Ctrl down, Shift down, the key down and up,
        // Shift up, Ctrl up. All are posted in one wait, so the program handles the stroke as a
        // whole.
        if (k.control) core::postKey(w, VK_CONTROL, 0, false);
        if (k.shift) core::postKey(w, VK_SHIFT, 0, false);
        core::postKey(w, k.virtualKey, k.character, k.system);
        core::postKeyUp(w, k.virtualKey, k.character, k.system);
        if (k.shift) core::postKeyUp(w, VK_SHIFT, 0, false);
        if (k.control) core::postKeyUp(w, VK_CONTROL, 0, false);
        if (typedKeys == typing->keys.size()) typing = nullptr;
        return true;
    }
    // Checks post nothing, so they run one after another within a single wait. With click, expect,
    // expect, click, the wait after the first click runs both checks and posts the second click.
    while (next < script.commands.size()) {
        const Command& c = script.commands[next++];
        // Set before the line runs, so that faults and frames found at the next settling are put
        // down to this line.
        lastLine = c.line;
        if (isAction(c.op)) return runAction(c);
        if (!runCheck(c) || checkReported) return false;
    }
    // The script has ended: the window is closed as by the system menu.
    HWND window = liveWindow();
    // closeRequested keeps this to one attempt: a program that stays open after the close gets
    // false at its next wait instead of an endless row of close messages. A `close` line in the
    // script sets it too.
    if (closeRequested || window == nullptr) return false;
    closeRequested = true;
    core::postClose(window);
    return true;
}

// Posts one action to the live window. False stops the script, after failScript() has said why, or
// because a typed line found no window.
bool Session::runAction(const Command& c) {
    HWND w = liveWindow();
    if (w == nullptr) {
        // The release is used up without posting anything, and the script goes on.
        if (releasesHeld(c)) return true;
        failScript(c.line, "the window is closed");
        return false;
    }
    // Comes after the window test, so what is noted as held is what a live window was sent.
    noteHeld(c);
    const auto& n = c.numbers;
    switch (c.op) {
    case Op::Size: core::resizeClient(w, n[0], n[1]); break;
    case Op::Move: core::postMouse(w, WM_MOUSEMOVE, n[0], n[1]); break;
    case Op::Press: core::postMouse(w, WM_LBUTTONDOWN, n[0], n[1]); break;
    case Op::Release: core::postMouse(w, WM_LBUTTONUP, n[0], n[1]); break;
    case Op::Click:
        core::postMouse(w, WM_LBUTTONDOWN, n[0], n[1]);
        core::postMouse(w, WM_LBUTTONUP, n[0], n[1]);
        break;
    case Op::RightPress: core::postMouse(w, WM_RBUTTONDOWN, n[0], n[1]); break;
    case Op::RightRelease: core::postMouse(w, WM_RBUTTONUP, n[0], n[1]); break;
    case Op::RightClick:
        core::postMouse(w, WM_RBUTTONDOWN, n[0], n[1]);
        core::postMouse(w, WM_RBUTTONUP, n[0], n[1]);
        break;
    case Op::Key:
    case Op::Type:
        // One key per wait, so each settles before the next as separate `key` lines would.
        if (!c.keys.empty()) {
            // The pointer stays valid because the command list does not change after load().
            typing = &c;
            typedKeys = 0;
            // Posts the first key in this same wait. The nested call takes the typing branch and
            // returns there, so it goes no deeper.
            return nextInput();
        }
        // An empty `type` posts nothing and counts as done.
        break;
    case Op::Char: core::postChar(w, c.keys[0].character); break;
    case Op::KeyDown: core::postKey(w, c.keys[0].virtualKey, c.keys[0].character, c.keys[0].system); break;
    case Op::KeyUp: core::postKeyUp(w, c.keys[0].virtualKey, c.keys[0].character, c.keys[0].system); break;
    case Op::Menu:
        // An item that cannot be chosen is a script error, not a failed expectation; the lookup
        // afterwards serves only to word the message.
        if (!core::chooseMenuItem(w, UINT(n[0]))) {
            const core::MenuNode* item = core::findMenuItem(w, UINT(n[0]));
            failScript(c.line, item == nullptr ? "there is no menu item " + std::to_string(n[0])
                                               : "menu item " + std::to_string(n[0]) + " is grayed");
            return false;
        }
        break;
    // Posts the identifier directly, without chooseMenuItem(), so a missing or grayed item is not
    // refused here.
    case Op::Command: PostMessage(w, WM_COMMAND, WPARAM(n[0]), 0); break;
    case Op::Expose: core::expose(w, RECT{INT16(n[0]), INT16(n[1]), INT16(n[2]), INT16(n[3])}); break;
    case Op::Close:
        // Tells nextInput() that the close has been asked for, so the end of the script does not
        // post another.
        closeRequested = true;
        core::postClose(w);
        break;
    default: break;
    }
    return true;
}

// Follows the keys and buttons the script holds down (raw key and button lines; `key` and
// `click` let go at once).
void Session::noteHeld(const Command& c) {
    // A key pressed down repeatedly is still let go by one KeyUp.
    if (c.op == Op::KeyDown) heldKeys.insert(c.keys[0].virtualKey);
    if (c.op == Op::KeyUp) heldKeys.erase(c.keys[0].virtualKey);
    if (c.op == Op::Press || c.op == Op::Release) leftHeld = c.op == Op::Press;
    if (c.op == Op::RightPress || c.op == Op::RightRelease) rightHeld = c.op == Op::RightPress;
}

// Whether an action after the window closed lets go of a key or button held when it closed
// (the F4 and Alt of Alt+F4): the release goes nowhere, as on a desktop, and is no error.
bool Session::releasesHeld(const Command& c) {
    // Each release uses up its entry. After Alt+F4 closes the window, the key-ups of F4 and Alt
    // pass once each; a second key-up of F4 is a script error.
    if (c.op == Op::KeyUp) return heldKeys.erase(c.keys[0].virtualKey) > 0;
    if (c.op == Op::Release) return std::exchange(leftHeld, false);
    if (c.op == Op::RightRelease) return std::exchange(rightHeld, false);
    return false;
}

// False means that the script cannot go on. A failed expectation still returns true: failExpect()
// has recorded it, and the callers look at checkReported to stop.
bool Session::runCheck(const Command& c) {
    switch (c.op) {
    case Op::DumpScene: {
        // The event name is put in first and the scene's members are appended, so it leads the
        // printed line.
        Json event = Json::object({{"event", Json::of("scene")}});
        for (auto& member : sceneJson().members) event.members.push_back(std::move(member));
        emit(event);
        return true;
    }
    case Op::DumpMenu: {
        const core::MenuNode* bar = menu();
        emit(Json::object({{"event", Json::of("menu")}, {"items", bar ? menuItemsJson(*bar) : Json::object({})}}));
        return true;
    }
    case Op::GdiOn:
    case Op::GdiOff: setTracing(c.op == Op::GdiOn); return true;
    case Op::File: return placeFile(c);
    case Op::Snapshot: return snapshot(c);
    case Op::ExpectField: {
        // Needs a name of its own, since lookup() returns a pointer into it that is used below.
        const Json state = sceneJson();
        const Json* actual = lookup(state, c.path);
        // A path that leads nowhere fails the check and is shown as null.
        if (actual == nullptr || !matches(c.expected, *actual))
            failExpect(c, c.text, c.expected, actual ? *actual : Json::null());
        return true;
    }
    case Op::ExpectPixel: {
        const raster::Surface& p = picture();
        const int x = c.numbers[0], y = c.numbers[1];
        // Valid positions end at width - 1 and height - 1: in a picture 640 wide, x = 640 gives
        // null instead of a read past the row.
        const Json actual = (x < p.width && y < p.height) ? pixelJson(p.at(x, y)) : Json::null();
        const Json expected = pixelJson(c.color);
        if (!matches(expected, actual))
            failExpect(c, "pixel " + std::to_string(x) + " " + std::to_string(y), expected, actual);
        return true;
    }
    case Op::ExpectMenu: {
        // Indexed by MenuState, so the order must be that of the enum.
        static const char* const words[] = {"checked", "unchecked", "grayed", "enabled"};
        const core::MenuNode* bar = menu();
        const Json items = bar ? menuItemsJson(*bar) : Json::object({});
        const Json* item = items.member(std::to_string(c.numbers[0]));
        // Checked and grayed are separate properties, and only the one asked about is compared: an
        // item that is both satisfies `checked` as well as `grayed`.
        const bool byCheck = c.menuState == MenuState::Checked || c.menuState == MenuState::Unchecked;
        Json actual;
        if (item != nullptr)
            actual = byCheck ? Json::of(item->member("checked")->boolean ? words[0] : words[1])
                             : Json::of(item->member("grayed")->boolean ? words[2] : words[3]);
        const Json expected = Json::of(words[int(c.menuState)]);
        if (!matches(expected, actual)) failExpect(c, "menu " + std::to_string(c.numbers[0]), expected, actual);
        return true;
    }
    case Op::ExpectBoxes: {
        // Counts the boxes since the previous `expect boxes`, not since the start: after two boxes
        // and a check, one more box makes the next count 1. The mark moves even if the check
        // fails.
        const auto shown = boxes.size() - boxesChecked;
        boxesChecked = boxes.size();
        if (shown != std::size_t(c.numbers[0]))
            failExpect(c, "boxes", Json::of(c.numbers[0]), Json::of(static_cast<long long>(shown)));
        return true;
    }
    case Op::ExpectBox: {
        // Counts from 1 over all boxes of the run, whatever `expect boxes` has already counted.
        const auto index = std::size_t(c.numbers[0]);
        Json actual;
        if (index <= boxes.size()) {
            const Box& b = boxes[index - 1];
            actual = Json::object({});
            // Copies only the members the script named, so a line giving just a title compares
            // just the title.
            for (const auto& [key, value] : c.expected.members)
                actual.members.emplace_back(key, Json::of(key == "title" ? b.title : b.text));
        }
        if (!matches(c.expected, actual)) failExpect(c, "box " + std::to_string(index), c.expected, actual);
        return true;
    }
    case Op::ExpectCursor: {
        // A hidden cursor reads as none whatever its shape; a visible one of any shape but SizeNS
        // reads as arrow.
        const bool sizeNs = headlessBackend.cursor() == platform::CursorShape::SizeNS;
        const Json actual = Json::of(headlessBackend.cursorHidden() ? "none" : sizeNs ? "sizens" : "arrow");
        if (!matches(Json::of(c.text), actual)) failExpect(c, "cursor", Json::of(c.text), actual);
        return true;
    }
    case Op::ExpectMenuBar: {
        // Like the boxes, activations are counted since the previous such check.
        const int shown = headlessBackend.menuBarActivations() - menuBarChecked;
        menuBarChecked = headlessBackend.menuBarActivations();
        if (shown != c.numbers[0]) failExpect(c, "menubar", Json::of(c.numbers[0]), Json::of(shown));
        return true;
    }
    default: return true;
    }
}

// Compares the picture with its golden, if there is a golden folder, and decides which files to
// write. A mismatch is a failed expectation and returns true; an empty picture, an irregular
// golden or a failed write is a script error and returns false.
bool Session::snapshot(const Command& c) {
    const raster::Surface& p = picture();
    if (p.width <= 0 || p.height <= 0) {
        failScript(c.line, "the client area is empty: there is nothing to snapshot");
        return false;
    }
    std::string error;
    const std::string target = hostPath(options.outDir, c.text);
    const std::string check = "snapshot " + c.text;
    Json expected;
    Json actual;
    bool same = true;
    // The path the picture itself goes to: the target by default, the target plus ".actual.png" on
    // a mismatch, and empty for no write at all.
    std::string write = target;
    if (!options.goldenDir.empty()) {
        raster::Surface golden;
        const std::string goldenFile = hostPath(options.goldenDir, c.text);
        // A missing golden passes this test and fails in readPng() below, so it counts as a
        // mismatch rather than a script error.
        if (isOtherThanRegular(goldenFile)) {
            failScript(c.line, "the golden " + goldenFile + " is not a regular file");
            return false;
        }
        // On a mismatch the picture goes beside its name, never over it: the output folder may
        // be the golden folder itself.
        if (!readPng(goldenFile, golden, error)) {
            same = false;
            expected = Json::of("golden " + c.text);
            actual = Json::of(error);
        } else if (PictureDiff d = comparePictures(p, golden); d.differing > 0) {
            same = false;
            expected = Json::object({{"width", Json::of(golden.width)}, {"height", Json::of(golden.height)}});
            actual = Json::object({{"width", Json::of(p.width)},
                                   {"height", Json::of(p.height)},
                                   {"differing", Json::of(static_cast<long long>(d.differing))},
                                   {"first", Json::array({Json::of(d.firstX), Json::of(d.firstY)})}});
            // For a.png this writes a.png.diff.png here and a.png.actual.png below.
            if (!savePicture(target + ".diff.png", d.picture, error)) {
                failScript(c.line, "cannot write " + target + ".diff.png: " + error);
                return false;
            }
        }
        if (!same) write = target + ".actual.png";
    }
    // A check writes pictures only where they differ: the golden may lie in the output folder.
    if (options.check && same) write.clear();
    if (!write.empty() && !savePicture(write, p, error)) {
        failScript(c.line, "cannot write " + write + ": " + error);
        return false;
    }
    // Emitted after the write has succeeded and before any failure, so a reader sees the snapshot
    // first.
    emit(Json::object({{"event", Json::of("snapshot")},
                       {"file", Json::of(c.text)},
                       {"width", Json::of(p.width)},
                       {"height", Json::of(p.height)}}));
    if (!same) failExpect(c, check, expected, actual);
    return true;
}

// Prints in check mode too, and sets the flag that makes nextInput() end the input and end() skip
// the remaining lines.
void Session::failScript(int line, const std::string& message) {
    scriptFailed = true;
    err << name << ':' << line << ": " << message << '\n';
}

// The message is built before the event, because the event moves both values away.
void Session::failExpect(const Command& c, const std::string& check, Json expected, Json actual) {
    expectFailed = true;
    reportCheck(c.line, check + ": expected " + toText(expected) + ", got " + toText(actual));
    emit(Json::object({{"event", Json::of("expect")},
                       {"line", Json::of(c.line)},
                       {"ok", Json::of(false)},
                       {"check", Json::of(check)},
                       {"expected", std::move(expected)},
                       {"actual", std::move(actual)}}));
}

void Session::emit(const Json& event) {
    if (options.check) return; // a check prints only its failure, on the error stream
    out << toText(event) << '\n';
    // Flushed line by line, so the events so far are out even if the program under test crashes.
    out.flush();
}

// The backend may still hold the handle of a window that is gone, so isWindow() decides.
HWND Session::liveWindow() const {
    HWND w = headlessBackend.window();
    return core::isWindow(w) ? w : nullptr;
}

// Prefers the live window's surface. Without a window, or if it has no surface, the picture kept
// by the backend stands in, which begin() must have asked for.
const raster::Surface& Session::picture() const {
    if (HWND w = liveWindow())
        if (const raster::Surface* s = core::surface(w)) return *s;
    return headlessBackend.shownPicture();
}

// Can be null when there is no menu; the callers then show an empty object.
const core::MenuNode* Session::menu() const {
    if (HWND w = liveWindow()) return core::menuBar(w);
    return headlessBackend.shownMenu();
}

void Session::setTracing(bool on) {
    if (on)
        core::setGdiTracer([this](const core::GdiCall& call) { emit(gdiEvent(call)); });
    else
        core::setGdiTracer({});
}

// A script that does not parse returns before begin(), so there is nothing to undo. Once begin()
// has run, end() follows even if the setup failed, to remove hooks and the temporary drive.
int Session::run(std::string_view text, Program program) {
    if (!load(text)) return exitScriptError;
    begin();
    if (!scriptFailed) {
        // The backend is installed just for the call, so the checks in end() run after the program
        // has let go of it.
        platform::setBackend(&headlessBackend);
        program(nullptr, nullptr, "", SW_SHOWNORMAL);
        platform::setBackend(nullptr);
    }
    return end();
}

int runScript(const Options& options, const std::string& name, std::string_view text, std::ostream& out,
              std::ostream& err, Program program) {
    // Sessions share headlessBackend and the core hooks, so two must not run at the same time.
    Session session(options, name, out, err);
    return session.run(text, program);
}

} // namespace replay
