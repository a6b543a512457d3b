// files.cpp: the KERNEL file calls on the mapped drive C:. Writing is crash-safe: a file opened
// for writing goes to a new file beside the target, and _lclose flushes it and moves it over the
// target only when every write succeeded; otherwise the target stays as it was.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/state.h"

namespace {

struct OpenWrite {
    bool used = false;
    int fd = -1;
    std::string target;
    std::string temp;
    bool failed = false;
};

std::vector<OpenWrite> openFiles(8);
int failCountdown = 0; // the n-th operation from now fails; 0: off

// Counts one file operation and tells whether the test seam makes it fail.
bool injectedFailure() {
    if (failCountdown <= 0) return false;
    return --failCountdown == 0;
}

std::string driveRoot() {
    if (const char* dir = std::getenv("BRENVALE_DRIVE_C"); dir != nullptr && *dir != '\0') return dir;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/')
        return std::string(data) + "/brenvale";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return std::string(home) + "/.local/share/brenvale";
    return {};
}

// Makes the drive directory itself (not any directory below it) on first write.
bool ensureDriveRoot(const std::string& root) {
    std::string path;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = root.find('/', pos + 1);
        path = root.substr(0, pos);
        if (path.empty()) continue;
        if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeAll(int fd, const char* data, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, data, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        count -= std::size_t(n);
    }
    return true;
}

void discard(OpenWrite& f) {
    if (f.fd >= 0) ::close(f.fd);
    if (!f.temp.empty()) ::unlink(f.temp.c_str());
    f = OpenWrite{};
}

OpenWrite* fileOf(HFILE h) {
    if (h < 1 || h > HFILE(openFiles.size())) return nullptr;
    OpenWrite& f = openFiles[std::size_t(h - 1)];
    return f.used ? &f : nullptr;
}

} // namespace

bool mapDosPath(const char* dosPath, std::string& hostPath) {
    if (dosPath == nullptr || *dosPath == '\0') return false;
    std::string p(dosPath);
    if (p[0] == '/') return false; // a host path, not a DOS one
    if (p.size() >= 2 && p[1] == ':') {
        if (p[0] != 'c' && p[0] != 'C') return false;
        p.erase(0, 2);
    }
    const std::string root = driveRoot();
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
        result += '/';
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

HFILE OpenFile(const char* path, OFSTRUCT* info, UINT style) {
    if (info != nullptr) {
        *info = OFSTRUCT{};
        info->cBytes = BYTE(sizeof(OFSTRUCT));
        if (path != nullptr) std::strncpy(info->szPathName, path, sizeof info->szPathName - 1);
    }
    std::string host;
    if (!mapDosPath(path, host)) return HFILE_ERROR;
    struct stat st {};
    const bool exists = ::stat(host.c_str(), &st) == 0;
    if (style & OF_EXIST) return (exists && S_ISREG(st.st_mode)) ? 0 : HFILE_ERROR;
    if (!(style & (OF_CREATE | OF_WRITE | OF_READWRITE))) return HFILE_ERROR; // reading uses the C library
    if (exists && (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))) return HFILE_ERROR; // read-only
    if (!exists && !(style & OF_CREATE)) return HFILE_ERROR;
    if (injectedFailure()) return HFILE_ERROR;

    const std::string root = driveRoot();
    if (!ensureDriveRoot(root)) return HFILE_ERROR;
    std::vector<char> pattern(host.begin(), host.end());
    const std::string suffix = ".tmpXXXXXX";
    pattern.insert(pattern.end(), suffix.begin(), suffix.end());
    pattern.push_back('\0');
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return HFILE_ERROR;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~mask));

    for (std::size_t i = 0; i < openFiles.size(); ++i) {
        if (openFiles[i].used) continue;
        openFiles[i] = OpenWrite{true, fd, host, pattern.data(), false};
        return HFILE(i + 1);
    }
    ::close(fd);
    ::unlink(pattern.data());
    return HFILE_ERROR;
}

UINT _lwrite(HFILE file, const char* buffer, UINT count) {
    OpenWrite* f = fileOf(file);
    if (f == nullptr || buffer == nullptr) return 0xFFFF;
    if (f->failed) return 0xFFFF;
    if (injectedFailure() || !writeAll(f->fd, buffer, count)) {
        f->failed = true;
        return 0xFFFF;
    }
    return count;
}

HFILE _lclose(HFILE file) {
    OpenWrite* f = fileOf(file);
    if (f == nullptr) return HFILE_ERROR;
    bool ok = !f->failed;
    if (ok && (injectedFailure() || ::fsync(f->fd) != 0)) ok = false;
    const int fd = f->fd;
    f->fd = -1;
    const bool closeFails = injectedFailure();
    if (::close(fd) != 0 || closeFails) ok = false;
    if (ok && (injectedFailure() || ::rename(f->temp.c_str(), f->target.c_str()) != 0)) ok = false;
    if (ok && platform::backend() != nullptr && !platform::backend()->makeDurable(f->target)) {
        f->temp.clear(); // moved already: the backend has put the stored file back
        ok = false;
    }
    if (!ok) {
        discard(*f);
        return HFILE_ERROR;
    }
    // The rename is made durable by flushing the directory that holds the file.
    const std::string dir = f->target.substr(0, f->target.rfind('/'));
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    *f = OpenWrite{};
    return 0;
}

namespace core {

void failFileOperation(int n) { failCountdown = n; }

namespace detail {
void resetFiles() {
    for (auto& f : openFiles)
        if (f.used) discard(f);
    failCountdown = 0;
}
} // namespace detail

} // namespace core
