// hostfiles_win32.cpp: drive C: on Windows, through the wide-character API with "\\?\" paths, so
// long and non-ASCII names work. Drive C: is %APPDATA%\Brenvale (or BRENVALE_DRIVE_C), never the
// root of a real drive. A save writes a temporary file in the target's folder, flushes it to disk
// and, still holding it open, renames it over the target through its handle; a replace refused
// because someone has the target open for a moment (another copy, a virus scanner) is retried for
// a bounded time. Symbolic links and junctions are followed only to files inside the drive folder.
#include "platform/core/hostfiles.h"

#include <cstring>
#include <vector>

#include <fcntl.h>
#include <io.h>

#include "platform/host/winapi.h"

#include "platform/core/ansi.h"
#include "platform/core/devicenames.h"
#include "platform/host/wide.h"

namespace hostfiles {
namespace {

// The text a system call writes into a buffer: call(buffer, size) returns the length it wrote,
// the size it needs when the buffer is too small (which counts the terminating zero) or 0 when it
// fails. The buffer grows until the text fits; empty when the call fails.
template <typename Call>
std::wstring grownText(Call call) {
    std::wstring text(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = call(text.data(), DWORD(text.size()));
        if (n == 0) return {};
        if (n < text.size()) {
            text.resize(n);
            return text;
        }
        text.resize(n);
    }
}

// The full path of p, with "." and ".." resolved and "/" made "\\", as the system's own path
// clean-up would make it; p itself when the system cannot tell.
std::wstring fullPath(const std::wstring& p) {
    const std::wstring full =
        grownText([&](wchar_t* buffer, DWORD size) { return GetFullPathNameW(p.c_str(), size, buffer, nullptr); });
    return full.empty() ? p : full;
}

// The path as the system calls take it: "\\?\C:\..." or "\\?\UNC\server\...", which lifts the
// MAX_PATH limit and passes every name through as it is. That also turns off the system's clean-up
// of the path, so the path is made full first.
std::wstring systemPath(const std::string& path) {
    const std::wstring given = wide(path);
    if (given.rfind(L"\\\\?\\", 0) == 0) return given;
    const std::wstring w = fullPath(given);
    if (w.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + w.substr(2);
    return L"\\\\?\\" + w;
}

// A refused replace or a file someone holds without sharing it is tried again for up to about
// two seconds: another copy of the program, an indexer or a virus scanner has it open for a moment.
template <typename Try>
bool retried(Try attempt, bool (*passing)(DWORD error)) {
    DWORD wait = 1;
    for (DWORD waited = 0;; waited += wait, wait = wait < 32 ? wait * 2 : 32) {
        if (attempt()) return true;
        if (!passing(GetLastError()) || waited >= 2000) return false;
        Sleep(wait);
    }
}

bool sharingRefused(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

// A rename over a file that is open elsewhere is refused as access denied.
bool replaceRefused(DWORD error) { return error == ERROR_ACCESS_DENIED || sharingRefused(error); }

std::wstring environment(const wchar_t* name) {
    const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return {};
    std::wstring value(n, L'\0');
    const DWORD got = GetEnvironmentVariableW(name, value.data(), n);
    value.resize(got < n ? got : 0);
    return value;
}

// A folder given by its full path: a drive letter and a separator, or a server share.
bool isAbsolute(const std::wstring& p) {
    const bool letter = p.size() >= 3 && ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z')) &&
                        p[1] == L':' && (p[2] == L'\\' || p[2] == L'/');
    const bool share = p.size() >= 3 && (p[0] == L'\\' || p[0] == L'/') && (p[1] == L'\\' || p[1] == L'/');
    return letter || share;
}

// One separator, no trailing one: the folder a name is appended to.
std::wstring folderPath(std::wstring p) {
    for (wchar_t& c : p)
        if (c == L'/') c = L'\\';
    while (p.size() > 3 && p.back() == L'\\') p.pop_back();
    return p;
}

std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('\\')); }

std::string nameOf(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

// Removes the temporary files that earlier saves of name left when they were killed. A save
// still running holds its file open without sharing it for deletion, so its file stays.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(systemPath(folder + "\\" + name + ".tmp*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        const std::string entry = utf8(found.cFileName);
        if (isTemporaryOf(entry, name)) DeleteFileW(systemPath(folder + "\\" + entry).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Makes the drive folder itself on first write; a missing parent makes the write fail.
bool ensureFolder(const std::string& root) {
    const std::wstring path = systemPath(root);
    if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Opens an existing file shared every way, waiting a moment for one who holds it unshared.
HANDLE openShared(const std::string& path, DWORD access) {
    const std::wstring name = systemPath(path);
    HANDLE h = INVALID_HANDLE_VALUE;
    retried(
        [&] {
            h = CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            return h != INVALID_HANDLE_VALUE;
        },
        sharingRefused);
    return h;
}

// Whether this user may open the existing file for writing (its attributes and rights).
bool mayWrite(const std::string& path) {
    const HANDLE h = openShared(path, GENERIC_WRITE);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

// Renames the open file h over target, which it replaces. The name goes to the system as the
// native path "\\??\C:\...", which the rename takes as it is.
bool renameOver(HANDLE h, const std::string& target) {
    std::wstring name = systemPath(target);
    name[1] = L'?'; // "\\?\" becomes "\??\"
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = DWORD(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.data(), name.size() * sizeof(wchar_t));
    return retried([&] { return SetFileInformationByHandle(h, FileRenameInfo, info, DWORD(buffer.size())) != 0; },
                   replaceRefused);
}

HANDLE handleOf(const Save& save) { return reinterpret_cast<HANDLE>(save.handle); }

// The full path the system gives an open file or folder ("\\?\C:\..."), with symbolic links
// and junctions followed; empty when it cannot tell.
std::wstring finalPath(HANDLE h) {
    return grownText([&](wchar_t* buffer, DWORD size) {
        return GetFinalPathNameByHandleW(h, buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    });
}

// The final path of an existing file or folder, by its name.
std::wstring finalPathOf(const std::string& path) {
    const HANDLE h = CreateFileW(systemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::wstring result = finalPath(h);
    CloseHandle(h);
    return result;
}

// Whether a final path lies in the drive folder once that too is followed to its final path,
// so that a link cannot lead a read or a save outside drive C:. Case does not tell Windows
// names apart.
bool insideDrive(const std::wstring& file) {
    std::wstring root = finalPathOf(driveRoot());
    if (root.empty()) return false;
    if (root.back() != L'\\') root += L'\\';
    return file.size() > root.size() &&
           CompareStringOrdinal(file.data(), int(root.size()), root.data(), int(root.size()), TRUE) == CSTR_EQUAL;
}

bool isLink(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(systemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Whether an open file whose final path is file may be used as drive C:'s: it lies in the drive
// folder once links are followed. A file the system cannot name back (file empty) is taken as its
// name says, unless that name is a link, which linked() tells; it is asked only then.
template <typename Linked>
bool openedInDrive(const std::wstring& file, Linked linked) {
    return file.empty() ? !linked() : insideDrive(file);
}

// The file a save of path replaces: path itself, or where a link named path leads, so that the
// link stays; empty when that lies outside the drive folder. The name's attributes are read once,
// so that every step takes the same answer to whether it is a link.
std::string saveTarget(const std::string& path) {
    const std::wstring name = systemPath(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return path;
    const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const HANDLE h = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return link ? std::string() : path; // a link to nothing
    const std::wstring file = finalPath(h);
    const bool inside = openedInDrive(file, [link] { return link; });
    CloseHandle(h);
    if (!inside) return {};
    return link && !file.empty() ? utf8(file) : path;
}

} // namespace

const char* driveRule() { return "the folder named by BRENVALE_DRIVE_C, else %APPDATA%\\Brenvale"; }

const char* noDriveReason() { return "APPDATA is not set"; }

std::string driveRoot() {
    const std::wstring dir = environment(L"BRENVALE_DRIVE_C");
    if (!dir.empty()) {
        if (isAbsolute(dir)) return utf8(folderPath(dir));
        reportRelativeDrive(utf8(dir));
    }
    // The user's roaming application data, as programs keep their settings there.
    const std::wstring appData = environment(L"APPDATA");
    if (isAbsolute(appData)) return utf8(folderPath(appData)) + "\\Brenvale";
    return {};
}

char separator() { return '\\'; }

bool hostName(std::string& component) {
    if (!core::windowsKeepsName(component)) return false;
    component = core::ansiToUtf8(component);
    return true;
}

bool isRegularFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(systemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

std::FILE* openForReading(const std::string& path) {
    // Shared every way, so that a save of another copy can replace the file meanwhile.
    const HANDLE h = openShared(path, GENERIC_READ);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !openedInDrive(finalPath(h), [&] { return isLink(path); })) {
        CloseHandle(h);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "rb");
    if (file == nullptr) _close(fd);
    return file;
}

void clearStaleTemporaries(const std::string& path) { removeStaleTemporaries(folderOf(path), nameOf(path)); }

std::filesystem::path pathOf(const std::string& utf8) { return std::filesystem::path(wide(utf8)); }

std::string utf8Of(const std::filesystem::path& path) { return utf8(path.wstring()); }

void setDriveFolder(const std::filesystem::path& folder) {
    SetEnvironmentVariableW(L"BRENVALE_DRIVE_C", folder.wstring().c_str());
}

bool beginSave(const std::string& requested, bool create, FailStep fail, Save& save) {
    // A symbolic link stays; the file it names is the one replaced, in that file's folder, which
    // must lie in drive C:.
    const std::string path = saveTarget(requested);
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(systemPath(path).c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) return false;
    if (exists && ((attributes & FILE_ATTRIBUTE_READONLY) || !mayWrite(path))) return false;
    if (!exists && !create) return false;
    if (fail()) return false;
    if (!ensureFolder(driveRoot())) return false;
    save = Save{};
    save.target = path;
    const std::string folder = folderOf(path);
    removeStaleTemporaries(folder, nameOf(path));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = folder + "\\" + temporaryName(nameOf(path));
        // Not shared for deletion: no clean-up of another copy deletes it while it is open, which it
        // stays until it has replaced the target. Shared for reading and writing, since once it
        // is the target others open it so (to load it, or to check it before their save).
        const HANDLE h = CreateFileW(systemPath(temp).c_str(), GENERIC_WRITE | DELETE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                     nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            save.handle = reinterpret_cast<std::intptr_t>(h);
            save.temp = temp;
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    return false;
}

bool writeSave(Save& save, const char* data, std::size_t count) {
    while (count > 0) {
        const DWORD chunk = count > 0x40000000u ? 0x40000000u : DWORD(count);
        DWORD written = 0;
        if (!WriteFile(handleOf(save), data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        count -= written;
    }
    return true;
}

bool finishSave(Save& save, bool written, FailStep fail) {
    const HANDLE h = handleOf(save);
    bool ok = written && !fail() && FlushFileBuffers(h);
    // The test seam's close comes before the rename: the file is closed only once it has
    // replaced the target, so that no clean-up can delete it between the two.
    if (fail()) ok = false;
    const bool renamed = ok && !fail() && renameOver(h, save.target);
    CloseHandle(h);
    save.handle = -1;
    if (renamed) save.temp.clear(); // the temporary file is the target now
    return renamed;
}

void persistMove(const Save&) {
    // The file's data was flushed before the rename, which the file system keeps in its journal.
}

void discardSave(Save& save) {
    if (save.handle != -1) CloseHandle(handleOf(save));
    if (!save.temp.empty()) DeleteFileW(systemPath(save.temp).c_str());
    save = Save{};
}

void allowUnnamedTemporaries(bool) {} // Windows has no unnamed files

void reset() {}

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), n, nullptr, nullptr);
    return result;
}

Utf8Arguments::Utf8Arguments(int argc, const wchar_t* const* wideArgv) {
    for (int i = 0; i < argc; ++i) text.push_back(utf8(wideArgv[i]));
    for (const std::string& a : text) argv.push_back(a.c_str());
}

std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring result(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), result.data(), n);
    return result;
}

} // namespace hostfiles
