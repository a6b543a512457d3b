// files.cpp: the KERNEL file calls on the mapped drive C:. Reading opens regular files only and
// never waits on a FIFO or a device; symbolic links are followed only to files inside the drive.
// Writing is crash-safe: the new text goes to a temporary file in the target's folder, unnamed
// where the host allows it, and _lclose moves it over the target only when every write succeeded
// and the data is on disk; otherwise the target stays as it was.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/state.h"

namespace {

struct OpenWrite {
    bool used = false;
    int fd = -1;
    int lockFd = -1;      // the same open file, holding its lock until the temporary name is gone
    bool unnamed = false; // an O_TMPFILE file, not yet linked into the folder
    std::string target;   // the file the save replaces, symbolic links followed
    std::string temp;     // the temporary file's name once it has one
    mode_t mode = 0;      // the mode the file gets, for a target that exists
    bool keepMode = false;
    bool failed = false;
};

std::vector<OpenWrite> openFiles(8);
int failCountdown = 0;                  // the n-th operation from now fails; 0: off
std::function<void(int)> operationHook; // called before each operation, for tests
int operationCount = 0;                 // operations since the hook was set
std::string ignoredDrive;               // the relative BRENVALE_DRIVE_C last reported
bool unnamedAllowed = true;             // false: saves use named temporaries, for tests

// Counts one file operation and tells whether the test seam makes it fail.
bool injectedFailure() {
    if (operationHook) operationHook(++operationCount);
    if (failCountdown <= 0) return false;
    return --failCountdown == 0;
}

std::string driveRoot() {
    if (const char* dir = std::getenv("BRENVALE_DRIVE_C"); dir != nullptr && *dir != '\0') {
        if (*dir == '/') return dir;
        // A relative folder would depend on where the program was started: it is ignored, as
        // the base directory rules ignore a relative XDG_DATA_HOME, and said once per value.
        if (ignoredDrive != dir) {
            ignoredDrive = dir;
            std::fprintf(stderr,
                         "brenvale: BRENVALE_DRIVE_C \"%s\" is not an absolute path; it is ignored\n", dir);
        }
    }
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/')
        return std::string(data) + "/brenvale";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return std::string(home) + "/.local/share/brenvale";
    return {};
}

// Makes the drive folder itself on first write, private to the user as data folders are; a
// missing parent is a mistake in the setting and makes the write fail.
bool ensureDriveRoot(const std::string& root) {
    if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return ::stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The file a path names once symbolic links are followed: the path itself when it is no link,
// the link's target when that does not exist yet, empty when the links go round or fail.
std::string followLinks(std::string path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? path : std::string();
        if (!S_ISLNK(st.st_mode)) return path;
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size() - 1);
        if (length <= 0) return {};
        std::string link(buffer.data(), std::size_t(length));
        path = link[0] == '/' ? link : folderOf(path) + "/" + link;
    }
    return {};
}

// Whether the folder of a file named by following links lies in the drive folder, so that a
// link cannot lead a read or a save outside drive C:. A folder that does not exist holds no
// file to read, and a save into it fails on its own (the drive folder itself is made first).
bool insideDrive(const std::string& file) {
    char* folder = ::realpath(folderOf(file).c_str(), nullptr);
    if (folder == nullptr) return errno == ENOENT;
    const std::string resolved(folder);
    std::free(folder);
    char* root = ::realpath(driveRoot().c_str(), nullptr);
    if (root == nullptr) return false;
    std::string drive(root);
    std::free(root);
    if (drive != "/") drive += '/';
    return resolved + '/' == drive || resolved.compare(0, drive.size(), drive) == 0;
}

// The file a host path of drive C: names, links followed, or empty when the links go round,
// fail or lead out of the drive folder.
std::string fileInDrive(const std::string& host) {
    std::string file = followLinks(host);
    if (file.empty() || !insideDrive(file)) return {};
    return file;
}

// The user's file creation mask, read without changing it: umask() sets the mask while it reads
// it, which races with any other thread creating files. Returns false when the host has no
// /proc to tell it.
bool readUmask(mode_t& mask) {
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr) return false;
    bool found = false;
    char line[256];
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
        unsigned value = 0;
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = mode_t(value & 0777);
            found = true;
        }
    }
    std::fclose(status);
    return found;
}

// The temporary files of a save of name: name, ".tmp" and six letters or digits.
constexpr const char* tempMark = ".tmp";
constexpr int tempLetters = 6;
constexpr char tempAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string tempName(const std::string& name) {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> letter(0, int(sizeof tempAlphabet) - 2);
    std::string result = name + tempMark;
    for (int i = 0; i < tempLetters; ++i) result += tempAlphabet[letter(generator)];
    return result;
}

bool isTempOf(const std::string& entry, const std::string& name) {
    const std::string prefix = name + tempMark;
    if (entry.size() != prefix.size() + tempLetters || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i)
        if (std::strchr(tempAlphabet, entry[i]) == nullptr) return false;
    return true;
}

// Whether name in the folder dirFd (AT_FDCWD: a full path) is still the file open as fd.
bool namesFile(int dirFd, const char* name, int fd) {
    struct stat named {}, open {};
    return ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// Removes the temporary files that earlier saves of file left beside it when they were killed:
// regular files of this user whose writer is gone. A save holds its temporary file locked from
// before it has a name until the name is gone, so a file whose lock can be taken has no writer;
// while the clean-up holds that lock no save can take the name away, so the name it checks is
// the name it removes.
void removeStaleTemporaries(const std::string& file) {
    const std::string folder = folderOf(file);
    const std::string name = nameOf(file);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTempOf(entry->d_name, name)) continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && namesFile(dirFd, entry->d_name, fd))
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Takes the lock that keeps other saves' clean-up away from this save's temporary file.
bool lockTemporary(const OpenWrite& f) { return ::flock(f.fd, LOCK_EX | LOCK_NB) == 0; }

// Keeps the lock on a second descriptor of the same open file: the close of the written
// descriptor reports late write errors before the rename, and the lock lasts until the rename
// or the removal has taken the temporary name away.
bool holdLock(OpenWrite& f) {
    f.lockFd = ::fcntl(f.fd, F_DUPFD_CLOEXEC, 0);
    return f.lockFd >= 0;
}

void closeTemporary(OpenWrite& f) {
    if (f.fd >= 0) ::close(f.fd);
    if (f.lockFd >= 0) ::close(f.lockFd);
    f.fd = -1;
    f.lockFd = -1;
}

// Opens the new file of a save in folder: an unnamed file where the host has O_TMPFILE and /proc
// (which links it in later), else a named one. A new target gets what a plain new file gets,
// 0666 less the umask; the named file is created with 0666 and the kernel applies the umask.
// The unnamed file is created with the umask applied already, which is the same mode on every
// kernel: some do not apply the umask to O_TMPFILE. Folders with default ACLs may then give it
// a stricter mode than a plain file, never a looser one. An existing target's mode is kept.
bool openTemporary(OpenWrite& f) {
    const std::string folder = folderOf(f.target);
    mode_t mask = 0;
    if (unnamedAllowed && readUmask(mask)) {
        f.fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666 & ~mask);
        f.unnamed = f.fd >= 0;
        if (f.unnamed && !(lockTemporary(f) && holdLock(f))) {
            closeTemporary(f);
            f.unnamed = false;
        }
    }
    for (int attempt = 0; f.fd < 0 && attempt < 100; ++attempt) {
        f.temp = folder + "/" + tempName(nameOf(f.target));
        f.fd = ::open(f.temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (f.fd < 0) {
            if (errno != EEXIST) break;
            continue;
        }
        // Between the create and the lock, another save's clean-up may have taken the new file
        // for a killed save's: it holds the lock then, or has removed the name, and will leave
        // nothing. This save tries another name.
        if (!lockTemporary(f) || !namesFile(AT_FDCWD, f.temp.c_str(), f.fd)) {
            closeTemporary(f);
            continue;
        }
        if (!holdLock(f)) {
            ::unlink(f.temp.c_str());
            closeTemporary(f);
            break;
        }
    }
    if (f.fd < 0) {
        f.temp.clear();
        return false;
    }
    if (f.keepMode) ::fchmod(f.fd, f.mode);
    return true;
}

// Gives the unnamed file a temporary name in the target's folder, now that it is complete.
bool linkTemporary(OpenWrite& f) {
    const std::string self = "/proc/self/fd/" + std::to_string(f.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = folderOf(f.target) + "/" + tempName(nameOf(f.target));
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            f.temp = temp;
            f.unnamed = false;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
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

// Removes an unfinished save's temporary file, its lock held until the name is gone.
void discard(OpenWrite& f) {
    if (!f.temp.empty()) ::unlink(f.temp.c_str());
    closeTemporary(f);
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

std::FILE* openDosFile(const char* dosPath) {
    std::string host;
    if (!mapDosPath(dosPath, host)) return nullptr;
    const std::string named = fileInDrive(host);
    if (named.empty()) return nullptr;
    // A load also clears what killed saves of the file left, for a user who never saves again.
    removeStaleTemporaries(named);
    // Opening a FIFO for reading would wait for a writer: the open does not wait, and only a
    // regular file is read. The links were followed above: a link put in their place now is
    // not followed.
    const int fd = ::open(named.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return nullptr;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) ::close(fd);
    return file;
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
    if (style & OF_EXIST) return (::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ? 0 : HFILE_ERROR;
    if (!(style & (OF_CREATE | OF_WRITE | OF_READWRITE))) return HFILE_ERROR; // reading uses the C library

    // A symbolic link stays; the file it names is the one replaced, in that file's folder, which
    // must lie in drive C:.
    const std::string target = fileInDrive(host);
    if (target.empty()) return HFILE_ERROR;
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return HFILE_ERROR;              // a FIFO, device, folder
    if (exists && ::access(target.c_str(), W_OK) != 0) return HFILE_ERROR; // not this user's to write
    if (!exists && !(style & OF_CREATE)) return HFILE_ERROR;
    if (injectedFailure()) return HFILE_ERROR;
    if (!ensureDriveRoot(driveRoot())) return HFILE_ERROR;

    for (std::size_t i = 0; i < openFiles.size(); ++i) {
        if (openFiles[i].used) continue;
        OpenWrite f;
        f.used = true;
        f.target = target;
        f.mode = st.st_mode & 07777;
        f.keepMode = exists;
        removeStaleTemporaries(target);
        if (!openTemporary(f)) return HFILE_ERROR;
        openFiles[i] = f;
        return HFILE(i + 1);
    }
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
    if (ok && f->unnamed && (injectedFailure() || !linkTemporary(*f))) ok = false;
    // The written descriptor is closed before the rename, as a late write error shows there;
    // the second descriptor keeps the lock until the temporary name is gone.
    const int fd = f->fd;
    f->fd = -1;
    const bool closeFails = injectedFailure();
    if (::close(fd) != 0 || closeFails) ok = false;
    if (ok && (injectedFailure() || ::rename(f->temp.c_str(), f->target.c_str()) != 0)) ok = false;
    if (!ok) {
        discard(*f);
        return HFILE_ERROR;
    }
    f->temp.clear(); // moved: the name is gone, and the lock can go with it
    closeTemporary(*f);
    if (platform::backend() != nullptr && !platform::backend()->makeDurable(f->target)) {
        *f = OpenWrite{}; // the backend has put the stored file back
        return HFILE_ERROR;
    }
    // The rename is made durable by flushing the folder that holds the file.
    if (const int dfd = ::open(folderOf(f->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    core::detail::recordFileWritten(f->target);
    *f = OpenWrite{};
    return 0;
}

namespace core {

void clearStaleTemporaries(const char* dosPath) {
    std::string host;
    if (!mapDosPath(dosPath, host)) return;
    if (const std::string file = fileInDrive(host); !file.empty())
        removeStaleTemporaries(file);
}

void failFileOperation(int n) { failCountdown = n; }

void allowUnnamedTemporaries(bool allowed) { unnamedAllowed = allowed; }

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
    unnamedAllowed = true;
}
} // namespace detail

} // namespace core
