// recorded.cpp: what the runner does for recorded sessions: a drive C: of the session's own
// unless --drive-c names one, the files a recording places there, every presented frame as a
// numbered PNG with an index of frame to script line, and --check's report of the first failure.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/hostfiles.h"

#include "tools/replay/replay.h"

namespace replay {

namespace {

namespace fs = std::filesystem;

// Copies one file of the user's drive C: as the program would read it: a regular file, or a link
// that leads to one inside the drive; nothing is opened that could wait (a FIFO, a device).
// False only when the copy could not be written; a file the program could not read is left out.
bool copyDriveFile(const fs::path& from, const fs::path& to) {
    std::FILE* in = hostfiles::openForReading(hostfiles::utf8Of(from));
    if (in == nullptr) return true;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    char buffer[65536];
    std::size_t n = 0;
    while (out && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) out.write(buffer, std::streamsize(n));
    const bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    out.close();
    std::error_code ignored;
    if (readFailed) fs::remove(to, ignored);
    return bool(out);
}

// Copies the user's drive C: (the folder the program would use) into copy: its folders and the
// files the program could read. Links to folders are not followed, and the copy itself is left
// out when the temporary folder lies inside the drive, so the copy stays inside the drive and
// ends. A drive that is not there gives an empty copy.
bool copyUsersDrive(const std::string& root, const fs::path& copy, std::string& error) {
    std::error_code ec;
    const fs::path drive = hostfiles::pathOf(root);
    if (root.empty() || !fs::is_directory(fs::symlink_status(drive, ec))) return true;
    fs::recursive_directory_iterator it(drive, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path target = copy / it->path().lexically_relative(drive);
        const fs::file_type type = it->symlink_status(ec).type();
        if (ec) break;
        if (type == fs::file_type::directory) {
            std::error_code notSame;
            if (fs::equivalent(it->path(), copy, notSame)) {
                it.disable_recursion_pending();
                continue;
            }
            fs::create_directory(target, ec);
        } else if ((type == fs::file_type::regular || type == fs::file_type::symlink) &&
                   !copyDriveFile(it->path(), target)) {
            error = "cannot copy " + hostfiles::utf8Of(it->path());
            return false;
        }
    }
    if (ec) error = "cannot copy drive C: " + root + ": " + ec.message();
    return !ec;
}

} // namespace

// Without --drive-c a session runs on a drive C: of its own, so a replay never writes over the
// user's files: an empty one for a script that places files, else a copy of the user's drive C:
// (a load still finds the user's scene). It is removed at the end.
void Session::prepareDrive() {
    if (!options.driveC.empty()) return;
    const bool placesFiles = std::any_of(script.commands.begin(), script.commands.end(),
                                         [](const Command& c) { return c.op == Op::File; });
    std::error_code ec;
    // The program ignores a relative drive folder and would fall back on the user's own: a
    // relative TMPDIR is taken from the current folder.
    const fs::path temporary = fs::absolute(fs::temp_directory_path(ec), ec);
    std::random_device random;
    for (int attempt = 0; !ec && attempt < 100 && temporaryDrive.empty(); ++attempt) {
        const fs::path folder = temporary / ("brenvale-replay-" + std::to_string(random()));
        if (fs::create_directory(folder, ec)) temporaryDrive = folder;
    }
    if (temporaryDrive.empty()) {
        failScript(0, "cannot make a drive C: for the session");
        return;
    }
    // The copy holds the user's settings: it is the user's alone, as the drive folder is.
    fs::permissions(temporaryDrive, fs::perms::owner_all, ec);
    std::string error;
    if (!placesFiles && !copyUsersDrive(hostfiles::driveRoot(), temporaryDrive, error)) {
        failScript(0, error);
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

namespace {

// Whether folder (made or not) lies in drive C: once the links on its way are followed: the
// program reads and writes nothing through a folder link that leads out of the drive. False with
// ec set when the host could not tell (a path too long, a folder it may not look into).
bool insideDrive(const fs::path& folder, std::error_code& ec) {
    std::string root = hostfiles::utf8Of(fs::weakly_canonical(hostfiles::pathOf(hostfiles::driveRoot()), ec));
    if (ec || root.empty()) return false;
    std::string resolved = hostfiles::utf8Of(fs::weakly_canonical(folder, ec));
    if (ec) return false;
    if (root.back() != hostfiles::separator()) root += hostfiles::separator();
    if (resolved.back() != hostfiles::separator()) resolved += hostfiles::separator();
    return resolved.compare(0, root.size(), root) == 0;
}

// A DOS path as the messages show it: a long one is cut.
std::string shownPath(const std::string& dosPath) {
    return dosPath.size() <= 60 ? dosPath : dosPath.substr(0, 40) + "...";
}

} // namespace

// Puts a `file` line's content on drive C: (or removes the file). The content goes to a new
// file moved over the name, so a link of that name is replaced, never written through; a folder
// on the way that leads out of the drive is refused, as the program refuses it.
bool Session::placeFile(const Command& c) {
    const auto fail = [&](const std::string& why) {
        failScript(c.line, "cannot " + std::string(c.absent ? "remove " : "place ") + shownPath(c.text) + ": " + why);
        return false;
    };
    scriptWrote = true;
    std::string host;
    if (!mapDosPath(c.text.c_str(), host)) return fail("it is not a file on drive C:");
    const fs::path target = hostfiles::pathOf(host);
    const fs::path folder = target.parent_path();
    const char* const leavesDrive = "a folder on its way leads out of drive C:";
    std::error_code ec;
    if (!insideDrive(folder, ec)) return fail(ec ? ec.message() : leavesDrive);
    if (c.absent) {
        fs::remove(target, ec);
        return ec ? fail(ec.message()) : true;
    }
    fs::create_directories(folder, ec);
    if (ec) return fail(ec.message());
    if (!insideDrive(folder, ec)) return fail(ec ? ec.message() : leavesDrive);
    // A short name beside the target, so a name near the host's limit fails at the move, which
    // says why.
    const fs::path temporary = folder / ".brenvale-replay-new";
    {
        errno = 0;
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) ec = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
        file.write(c.bytes.data(), std::streamsize(c.bytes.size()));
        file.close();
        if (!file && !ec) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) fs::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return fail(ec.message());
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
    std::string error;
    const std::string path = hostfiles::utf8Of(hostfiles::pathOf(options.framesDir) / name);
    if (!savePicture(path, shown, error)) {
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
    const std::string path = hostfiles::utf8Of(hostfiles::pathOf(options.framesDir) / "frames.json");
    // As for the frames: a FIFO of that name would hold the runner for good.
    std::string error;
    const bool ready = prepareOutput(path, error);
    std::ofstream index;
    if (ready) index.open(hostfiles::pathOf(path), std::ios::binary | std::ios::trunc);
    index << toText(Json::object({{"frames", std::move(list)}})) << '\n';
    index.close();
    if (!index) {
        scriptFailed = true;
        err << name << ": cannot write " << path << (ready ? "" : ": " + error) << '\n';
    }
}

// --check stops at the first failed expect, snapshot or accounting check and names its line.
void Session::reportCheck(int line, const std::string& what) {
    if (!options.check || checkReported) return;
    checkReported = true;
    err << name << ':' << line << ": " << what << '\n';
}

} // namespace replay
