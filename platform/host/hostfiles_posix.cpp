// hostfiles_posix.cpp: the host's side of the file calls on POSIX systems. Drive C: is
// BRENVALE_DRIVE_C, else $XDG_DATA_HOME/brenvale. Reading opens regular files only and never
// waits on a FIFO or a device; symbolic links are followed only to files inside the drive. A save
// writes an unnamed temporary file where the host allows it, locked against other saves'
// clean-up until its name is gone, flushes it and renames it over the target.
#include "platform/core/hostfiles.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace hostfiles {
namespace {

bool unnamedAllowed = true; // false: saves use named temporaries, for tests

int fdOf(std::intptr_t handle) { return int(handle); }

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
        if (!isTemporaryOf(entry->d_name, name)) continue;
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
bool lockTemporary(const Save& f) { return ::flock(fdOf(f.handle), LOCK_EX | LOCK_NB) == 0; }

// Keeps the lock on a second descriptor of the same open file: the close of the written
// descriptor reports late write errors before the rename, and the lock lasts until the rename
// or the removal has taken the temporary name away.
bool holdLock(Save& f) {
    f.lock = ::fcntl(fdOf(f.handle), F_DUPFD_CLOEXEC, 0);
    return f.lock >= 0;
}

void closeTemporary(Save& f) {
    if (f.handle >= 0) ::close(fdOf(f.handle));
    if (f.lock >= 0) ::close(fdOf(f.lock));
    f.handle = -1;
    f.lock = -1;
}

// Opens the new file of a save in folder: an unnamed file where the host has O_TMPFILE and /proc
// (which links it in later), else a named one. A new target gets what a plain new file gets,
// 0666 less the umask; the named file is created with 0666 and the kernel applies the umask.
// The unnamed file is created with the umask applied already, which is the same mode on every
// kernel: some do not apply the umask to O_TMPFILE. Folders with default ACLs may then give it
// a stricter mode than a plain file, never a looser one. An existing target's mode is kept.
bool openTemporary(Save& f) {
    const std::string folder = folderOf(f.target);
    mode_t mask = 0;
    if (unnamedAllowed && readUmask(mask)) {
        f.handle = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666 & ~mask);
        f.unnamed = f.handle >= 0;
        if (f.unnamed && !(lockTemporary(f) && holdLock(f))) {
            closeTemporary(f);
            f.unnamed = false;
        }
    }
    for (int attempt = 0; f.handle < 0 && attempt < 100; ++attempt) {
        f.temp = folder + "/" + temporaryName(nameOf(f.target));
        f.handle = ::open(f.temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (f.handle < 0) {
            if (errno != EEXIST) break;
            continue;
        }
        // Between the create and the lock, another save's clean-up may have taken the new file
        // for a killed save's: it holds the lock then, or has removed the name, and will leave
        // nothing. This save tries another name.
        if (!lockTemporary(f) || !namesFile(AT_FDCWD, f.temp.c_str(), fdOf(f.handle))) {
            closeTemporary(f);
            continue;
        }
        if (!holdLock(f)) {
            ::unlink(f.temp.c_str());
            closeTemporary(f);
            break;
        }
    }
    if (f.handle < 0) {
        f.temp.clear();
        return false;
    }
    if (f.keepMode) ::fchmod(fdOf(f.handle), mode_t(f.mode));
    return true;
}

// Gives the unnamed file a temporary name in the target's folder, now that it is complete.
bool linkTemporary(Save& f) {
    const std::string self = "/proc/self/fd/" + std::to_string(f.handle);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = folderOf(f.target) + "/" + temporaryName(nameOf(f.target));
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            f.temp = temp;
            f.unnamed = false;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

} // namespace

const char* driveRule() {
    return "the directory named by BRENVALE_DRIVE_C, else $XDG_DATA_HOME/brenvale\n"
           "(~/.local/share/brenvale by default)";
}

const char* noDriveReason() { return "HOME is not set"; }

std::string driveRoot() {
    if (const char* dir = std::getenv("BRENVALE_DRIVE_C"); dir != nullptr && *dir != '\0') {
        if (*dir == '/') return dir;
        // Ignored, as the base directory rules ignore a relative XDG_DATA_HOME.
        reportRelativeDrive(dir);
    }
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/')
        return std::string(data) + "/brenvale";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return std::string(home) + "/.local/share/brenvale";
    return {};
}

char separator() { return '/'; }

bool hostName(std::string&) { return true; } // any bytes but "/" and NUL make a name

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::FILE* openForReading(const std::string& path) {
    const std::string named = fileInDrive(path);
    if (named.empty()) return nullptr;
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

std::filesystem::path pathOf(const std::string& utf8) { return std::filesystem::path(utf8); }

std::string utf8Of(const std::filesystem::path& path) { return path.string(); }

void setDriveFolder(const std::filesystem::path& folder) { ::setenv("BRENVALE_DRIVE_C", folder.c_str(), 1); }

bool beginSave(const std::string& path, bool create, FailStep fail, Save& save) {
    // A symbolic link stays; the file it names is the one replaced, in that file's folder, which
    // must lie in drive C:.
    const std::string target = fileInDrive(path);
    if (target.empty()) return false;
    struct stat st {};
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return false;              // a FIFO, device, folder
    if (exists && ::access(target.c_str(), W_OK) != 0) return false; // not this user's to write
    if (!exists && !create) return false;
    if (fail()) return false;
    if (!ensureDriveRoot(driveRoot())) return false;
    save = Save{};
    save.target = target;
    save.mode = st.st_mode & 07777;
    save.keepMode = exists;
    removeStaleTemporaries(target);
    return openTemporary(save);
}

bool writeSave(Save& save, const char* data, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fdOf(save.handle), data, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        count -= std::size_t(n);
    }
    return true;
}

bool finishSave(Save& save, bool written, FailStep fail) {
    bool ok = written;
    if (ok && (fail() || ::fsync(fdOf(save.handle)) != 0)) ok = false;
    if (ok && save.unnamed && (fail() || !linkTemporary(save))) ok = false;
    // The written descriptor is closed before the rename, as a late write error shows there;
    // the second descriptor keeps the lock until the temporary name is gone.
    const int fd = fdOf(save.handle);
    save.handle = -1;
    const bool closeFails = fail();
    if (::close(fd) != 0 || closeFails) ok = false;
    if (ok && (fail() || ::rename(save.temp.c_str(), save.target.c_str()) != 0)) ok = false;
    if (!ok) return false;
    save.temp.clear(); // moved: the name is gone, and the lock can go with it
    closeTemporary(save);
    return true;
}

void persistMove(const Save& save) {
    // The rename is made durable by flushing the folder that holds the file.
    if (const int dfd = ::open(folderOf(save.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Removes an unfinished save's temporary file, its lock held until the name is gone.
void discardSave(Save& save) {
    if (!save.temp.empty()) ::unlink(save.temp.c_str());
    closeTemporary(save);
    save = Save{};
}

void clearStaleTemporaries(const std::string& path) {
    if (const std::string file = fileInDrive(path); !file.empty()) removeStaleTemporaries(file);
}

void allowUnnamedTemporaries(bool allowed) { unnamedAllowed = allowed; }

void reset() { unnamedAllowed = true; }

} // namespace hostfiles
