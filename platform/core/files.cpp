// files.cpp: the KERNEL file calls on the mapped drive C:: DOS paths, the table of files open for
// writing and the test seam, over the host's side in hostfiles.h (one POSIX file, one Win32 file
// in platform/host). Writing is crash-safe: the new text goes to a temporary file in the target's
// folder, and _lclose moves it over the target only when every write succeeded and the data is on
// disk; otherwise the target stays as it was.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/hostfiles.h"
#include "platform/core/state.h"

namespace {

struct OpenWrite {
    bool used = false;
    bool failed = false;
    hostfiles::Save save;
};

std::vector<OpenWrite> openFiles(8);
int failCountdown = 0;                  // the n-th operation from now fails; 0: off
std::function<void(int)> operationHook; // called before each operation, for tests
int operationCount = 0;                 // operations since the hook was set
std::string ignoredDrive;               // the relative BRENVALE_DRIVE_C last reported

// Counts one file operation and tells whether the test seam makes it fail.
bool injectedFailure() {
    if (operationHook) operationHook(++operationCount);
    if (failCountdown <= 0) return false;
    return --failCountdown == 0;
}

// Removes an unfinished save's temporary file.
void discard(OpenWrite& f) {
    hostfiles::discardSave(f.save);
    f = OpenWrite{};
}

OpenWrite* fileOf(HFILE h) {
    if (h < 1 || h > HFILE(openFiles.size())) return nullptr;
    OpenWrite& f = openFiles[std::size_t(h - 1)];
    return f.used ? &f : nullptr;
}

constexpr const char* tempMark = ".tmp";
constexpr int tempLetters = 6;
constexpr char tempAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

} // namespace

namespace hostfiles {

void reportRelativeDrive(const std::string& value) {
    if (ignoredDrive == value) return;
    ignoredDrive = value;
    std::fprintf(stderr, "brenvale: BRENVALE_DRIVE_C \"%s\" is not an absolute path; it is ignored\n",
                 value.c_str());
}

std::string temporaryName(const std::string& name) {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> letter(0, int(sizeof tempAlphabet) - 2);
    std::string result = name + tempMark;
    for (int i = 0; i < tempLetters; ++i) result += tempAlphabet[letter(generator)];
    return result;
}

bool isTemporaryOf(const std::string& entry, const std::string& name) {
    const std::string prefix = name + tempMark;
    if (entry.size() != prefix.size() + tempLetters || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i)
        if (std::strchr(tempAlphabet, entry[i]) == nullptr) return false;
    return true;
}

} // namespace hostfiles

bool mapDosPath(const char* dosPath, std::string& hostPath) {
    if (dosPath == nullptr || *dosPath == '\0') return false;
    std::string p(dosPath);
    if (p[0] == '/') return false; // a host path, not a DOS one
    if (p.size() >= 2 && p[1] == ':') {
        if (p[0] != 'c' && p[0] != 'C') return false;
        p.erase(0, 2);
    }
    const std::string root = hostfiles::driveRoot();
    if (root.empty()) return false;
    std::string result = root;
    std::string component;
    bool any = false;
    auto flush = [&]() -> bool {
        if (component.empty() || component == ".") {
            component.clear();
            return true;
        }
        if (component == "..") return false;
        for (char& c : component)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a'); // DOS names ignore case
        if (!hostfiles::hostName(component)) return false;
        result += hostfiles::separator();
        result += component;
        component.clear();
        any = true;
        return true;
    };
    for (char c : p) {
        if (c == '\\' || c == '/') {
            if (!flush()) return false;
        } else if (c == ':' || static_cast<unsigned char>(c) < 32) {
            return false;
        } else {
            component += c;
        }
    }
    if (!flush() || !any) return false;
    hostPath = result;
    return true;
}

std::FILE* openDosFile(const char* dosPath) {
    std::string host;
    if (!mapDosPath(dosPath, host)) return nullptr;
    // A load also clears what killed saves of the file left, for a user who never saves again.
    hostfiles::clearStaleTemporaries(host);
    return hostfiles::openForReading(host);
}

HFILE OpenFile(const char* path, OFSTRUCT* info, UINT style) {
    if (info != nullptr) {
        *info = OFSTRUCT{};
        info->cBytes = BYTE(sizeof(OFSTRUCT));
        if (path != nullptr) std::strncpy(info->szPathName, path, sizeof info->szPathName - 1);
    }
    std::string host;
    if (!mapDosPath(path, host)) return HFILE_ERROR;
    if (style & OF_EXIST) return hostfiles::isRegularFile(host) ? 0 : HFILE_ERROR;
    if (!(style & (OF_CREATE | OF_WRITE | OF_READWRITE))) return HFILE_ERROR; // reading uses the C library
    for (std::size_t i = 0; i < openFiles.size(); ++i) {
        if (openFiles[i].used) continue;
        OpenWrite f;
        if (!hostfiles::beginSave(host, (style & OF_CREATE) != 0, injectedFailure, f.save)) return HFILE_ERROR;
        f.used = true;
        openFiles[i] = f;
        return HFILE(i + 1);
    }
    return HFILE_ERROR;
}

UINT _lwrite(HFILE file, const char* buffer, UINT count) {
    OpenWrite* f = fileOf(file);
    if (f == nullptr || buffer == nullptr) return 0xFFFF;
    if (f->failed) return 0xFFFF;
    if (injectedFailure() || !hostfiles::writeSave(f->save, buffer, count)) {
        f->failed = true;
        return 0xFFFF;
    }
    return count;
}

HFILE _lclose(HFILE file) {
    OpenWrite* f = fileOf(file);
    if (f == nullptr) return HFILE_ERROR;
    if (!hostfiles::finishSave(f->save, !f->failed, injectedFailure)) {
        discard(*f);
        return HFILE_ERROR;
    }
    if (platform::backend() != nullptr && !platform::backend()->makeDurable(f->save.target)) {
        *f = OpenWrite{}; // the backend has put the stored file back
        return HFILE_ERROR;
    }
    hostfiles::persistMove(f->save);
    core::detail::recordFileWritten(f->save.target);
    *f = OpenWrite{};
    return 0;
}

namespace core {

void clearStaleTemporaries(const char* dosPath) {
    std::string host;
    if (mapDosPath(dosPath, host)) hostfiles::clearStaleTemporaries(host);
}

void ignoreFileSizeSignal() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void failFileOperation(int n) { failCountdown = n; }

void allowUnnamedTemporaries(bool allowed) { hostfiles::allowUnnamedTemporaries(allowed); }

void setFileOperationHook(std::function<void(int)> hook) {
    operationHook = std::move(hook);
    operationCount = 0;
}

namespace detail {
void resetFiles() {
    for (auto& f : openFiles)
        if (f.used) discard(f);
    failCountdown = 0;
    operationHook = {};
    operationCount = 0;
    ignoredDrive.clear();
    hostfiles::reset();
}
} // namespace detail

} // namespace core
