// recorded.cpp: what the runner does for recorded sessions: the files a recording places on
// drive C: (on a drive of their own unless --drive-c names one), every presented frame as a
// numbered PNG with an index of frame to script line, and --check's report of the first failure.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/hostfiles.h"

#include "tools/replay/png.h"
#include "tools/replay/replay.h"

namespace replay {

// A script that places files gets a fresh drive C: when none was named, so a replay never
// writes over the user's own settings file.
void Session::prepareDrive() {
    if (!options.driveC.empty()) return;
    const bool placesFiles = std::any_of(script.commands.begin(), script.commands.end(),
                                         [](const Command& c) { return c.op == Op::File; });
    if (!placesFiles) return;
    std::error_code ec;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
    std::random_device random;
    for (int attempt = 0; !ec && attempt < 100 && temporaryDrive.empty(); ++attempt) {
        const std::filesystem::path folder = temporary / ("brenvale-replay-" + std::to_string(random()));
        if (std::filesystem::create_directory(folder, ec)) temporaryDrive = folder.string();
    }
    if (temporaryDrive.empty()) {
        failScript(0, "cannot make a drive C: for the script's files");
        return;
    }
    hostfiles::setDriveFolder(temporaryDrive);
}

void Session::removeTemporaryDrive() {
    if (temporaryDrive.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(temporaryDrive, ec);
    temporaryDrive.clear();
}

// Puts a `file` line's content on drive C: (or removes the file). The content goes to a new
// file moved over the name, so a link of that name is replaced, never written through.
bool Session::placeFile(const Command& c) {
    std::string host;
    if (!mapDosPath(c.text.c_str(), host)) {
        failScript(c.line, "cannot place " + c.text + ": it is not a file on drive C:");
        return false;
    }
    const std::filesystem::path target(host);
    std::error_code ec;
    if (c.absent) {
        std::filesystem::remove(target, ec);
        if (ec) failScript(c.line, "cannot remove " + c.text + ": " + ec.message());
        return !ec;
    }
    std::filesystem::create_directories(target.parent_path(), ec);
    const std::filesystem::path temporary = target.string() + ".replay-new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(c.bytes.data(), std::streamsize(c.bytes.size()));
        file.close();
        if (!file) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        failScript(c.line, "cannot place " + c.text);
        return false;
    }
    return true;
}

// After each line: the picture the backend shows is a new frame when anything was presented
// since the last one.
void Session::writeFrame() {
    if (options.framesDir.empty() || scriptFailed) return;
    const int presents = headlessBackend.presentCount();
    const raster::Surface& shown = headlessBackend.shownPicture();
    if (presents == framePresents || shown.width <= 0 || shown.height <= 0) return;
    framePresents = presents;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06zu.png", frames.size() + 1);
    std::error_code ec;
    std::filesystem::create_directories(options.framesDir, ec);
    std::string error;
    const std::string path = (std::filesystem::path(options.framesDir) / name).string();
    if (!writePng(path, shown, error)) {
        failScript(lastLine, "cannot write the frame " + path + ": " + error);
        return;
    }
    frames.emplace_back(name, lastLine);
}

// frames.json: {"frames":[{"frame":1,"file":"frame-000001.png","line":N},...]}, N the script
// line whose effects the frame shows (0: before the first line).
void Session::writeFrameIndex() {
    if (options.framesDir.empty()) return;
    Json list = Json::array({});
    for (std::size_t i = 0; i < frames.size(); ++i)
        list.items.push_back(Json::object({{"frame", Json::of(static_cast<long long>(i + 1))},
                                           {"file", Json::of(frames[i].first)},
                                           {"line", Json::of(frames[i].second)}}));
    std::error_code ec;
    std::filesystem::create_directories(options.framesDir, ec);
    const std::string path = (std::filesystem::path(options.framesDir) / "frames.json").string();
    std::ofstream index(path, std::ios::binary | std::ios::trunc);
    index << toText(Json::object({{"frames", std::move(list)}})) << '\n';
    index.close();
    if (!index) {
        scriptFailed = true;
        err << name << ": cannot write " << path << '\n';
    }
}

// --check stops at the first failed expect, snapshot or accounting check and names its line.
void Session::reportCheck(int line, const std::string& what) {
    if (!options.check || checkReported) return;
    checkReported = true;
    err << name << ':' << line << ": " << what << '\n';
}

} // namespace replay
