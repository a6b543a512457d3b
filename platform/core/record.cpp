// record.cpp: the session recorder. Every input the program receives is written as a line of the
// replay script, at the point where the core hands it over (after the backend's own mapping), so
// each backend's recording replays the same; the backend supplies only where the lines go.
#include <cstdio>
#include <filesystem>

#include "platform/core/hostfiles.h"
#include "platform/core/state.h"

namespace core::detail {
namespace {

// What the recorder last wrote of a carried file, to notice a change made outside the program.
struct CarriedFile {
    std::string dosPath;
    bool known = false;                      // a line for it was written
    bool exists = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written{};
    std::string content;
};

struct Recorder {
    RecordSink sink;
    std::vector<CarriedFile> files;
    OthersWrote othersWrote; // empty: anyone may write drive C: at any time
    bool lookAgain = true; // a carried file could not be read: it is read before the next input
    bool timeWritten = false;
    bool clientWritten = false;
};

Recorder& recorder() {
    static Recorder r;
    return r;
}

void writeLine(const std::string& line) {
    if (recorder().sink) recorder().sink(line + '\n');
}

// A quoted script string of any bytes: printable ASCII as it is, the rest as escapes, so the
// line reads back byte for byte whatever the file holds.
std::string quotedBytes(const std::string& bytes) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c >= 0x20 && c < 0x7f) {
            out += ch;
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + '"';
}

// What a carried file holds on the host now, as the program's reader finds it: a file the
// program cannot open (a link out of drive C:, a FIFO) is absent for it, and so for the replay.
// False when it could not be read.
bool readCarriedFile(const CarriedFile& f, CarriedFile& now) {
    now.dosPath = f.dosPath;
    std::string host;
    if (!mapDosPath(f.dosPath.c_str(), host)) return false;
    std::FILE* in = hostfiles::openForReading(host);
    now.exists = in != nullptr;
    if (!now.exists) return true;
    std::error_code ec;
    const std::filesystem::path path = hostfiles::pathOf(host);
    now.size = std::filesystem::file_size(path, ec);
    now.written = std::filesystem::last_write_time(path, ec);
    if (f.known && f.exists && now.size == f.size && now.written == f.written) {
        std::fclose(in);
        now.content = f.content;
        return true;
    }
    char buffer[65536];
    for (std::size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) now.content.append(buffer, n);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    return !failed;
}

// Writes a `file` line for a carried file that changed since the recorder last knew it: first
// seen, or changed or removed by another program. A file first seen absent gets its line too:
// the replay then runs on a drive of its own without it, not on whatever drive C: it finds.
// What the program saves itself is known at once (recordFileWritten): a replay's save writes
// the same bytes. False when the file could not be read: it is tried again before the next input.
bool noteCarriedFile(CarriedFile& f) {
    CarriedFile now;
    if (!readCarriedFile(f, now)) return false;
    const bool same = f.known && now.exists == f.exists && now.content == f.content;
    now.known = true;
    f = std::move(now);
    if (!same)
        writeLine("file " + quotedBytes(f.dosPath) + ' ' + (f.exists ? quotedBytes(f.content) : "absent"));
    return true;
}

void noteCarriedFiles() {
    Recorder& r = recorder();
    r.lookAgain = false;
    for (CarriedFile& f : r.files)
        if (!noteCarriedFile(f)) r.lookAgain = true;
}

// Every input line is preceded by the carried files' changes, so a replay loads what the
// session loaded. Reading them costs a good part of a key's repaint in the browser, whose page
// says when it wrote drive C:; othersWrote is asked every time, so that its answer covers the
// time since the last input.
void writeInput(const std::string& line) {
    Recorder& r = recorder();
    const bool othersWrote = !r.othersWrote || r.othersWrote();
    if (othersWrote || r.lookAgain) noteCarriedFiles();
    writeLine(line);
}

std::string hexWord(unsigned value) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), hex[value & 15]);
        value >>= 4;
    } while (value != 0);
    return "0x" + out;
}

} // namespace

bool recording() { return bool(recorder().sink); }

void recordTime(int64_t seconds) {
    if (!recording() || recorder().timeWritten) return;
    recorder().timeWritten = true;
    writeLine("time " + std::to_string(seconds));
}

void recordClient(int width, int height) {
    if (!recording() || recorder().clientWritten) return;
    recorder().clientWritten = true;
    writeLine("client " + std::to_string(width) + ' ' + std::to_string(height));
}

void recordInput(const MSG& m) {
    if (!recording()) return;
    const int x = int16_t(LOWORD(m.lParam));
    const int y = int16_t(HIWORD(m.lParam));
    const std::string point = ' ' + std::to_string(x) + ' ' + std::to_string(y);
    const unsigned character = (uint32_t(m.lParam) >> 16) & 0xff;
    switch (m.message) {
    case WM_MOUSEMOVE: writeInput("move" + point); return;
    case WM_LBUTTONDOWN: writeInput("press" + point); return;
    case WM_LBUTTONUP: writeInput("release" + point); return;
    case WM_RBUTTONDOWN: writeInput("rpress" + point); return;
    case WM_RBUTTONUP: writeInput("rrelease" + point); return;
    case WM_CHAR: writeInput("char " + std::to_string(m.wParam & 0xff)); return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        const bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
        const bool system = m.message == WM_SYSKEYDOWN || m.message == WM_SYSKEYUP;
        writeInput(std::string(down ? "keydown " : "keyup ") + hexWord(unsigned(m.wParam & 0xffff)) + ' ' +
                   std::to_string(character) + (system ? " sys" : ""));
        return;
    }
    default:
        // No backend posts other input; should one, the script says what it could not hold.
        writeLine("# not recorded: message " + hexWord(m.message));
        return;
    }
}

void recordAction(const std::string& line) {
    if (recording()) writeInput(line);
}

void recordFileWritten(const std::string& hostPath) {
    if (!recording()) return;
    for (CarriedFile& f : recorder().files) {
        std::string host;
        if (!mapDosPath(f.dosPath.c_str(), host) || host != hostPath) continue;
        CarriedFile unknown;
        unknown.dosPath = f.dosPath;
        CarriedFile now;
        if (!readCarriedFile(unknown, now)) continue;
        now.known = true;
        f = std::move(now);
    }
}

void resetRecording() { recorder() = Recorder{}; }

} // namespace core::detail

namespace core {

void startRecording(RecordSink sink, const std::vector<std::string>& carriedFiles, OthersWrote othersWrote) {
    using namespace core::detail;
    resetRecording();
    recorder().sink = std::move(sink);
    recorder().othersWrote = std::move(othersWrote);
    for (const std::string& path : carriedFiles) {
        CarriedFile f;
        f.dosPath = path;
        recorder().files.push_back(std::move(f));
    }
    // The files as the session starts go first, before the program can read them.
    noteCarriedFiles();
}

void stopRecording() { core::detail::resetRecording(); }

} // namespace core
