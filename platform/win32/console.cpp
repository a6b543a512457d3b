// console.cpp: where --help and --version go. brenvale.exe is a window program, so no console
// flashes up when it starts; its text goes to the output it was given (a pipe or a file), else
// to the console it was started from, else into a message box.
#include "platform/host/winapi.h"

#include "platform/host/wide.h"
#include "platform/win32/host.h"

namespace win32host {
namespace {

bool writeTo(HANDLE out, const std::string& utf8) {
    if (out == nullptr || out == INVALID_HANDLE_VALUE || GetFileType(out) == FILE_TYPE_UNKNOWN) return false;
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode)) {
        // A console shows UTF-16 whatever its code page is.
        const std::wstring text = hostfiles::wide(utf8);
        DWORD written = 0;
        return WriteConsoleW(out, text.data(), DWORD(text.size()), &written, nullptr) != 0;
    }
    DWORD written = 0;
    return WriteFile(out, utf8.data(), DWORD(utf8.size()), &written, nullptr) != 0 && written == utf8.size();
}

// The text for a message box: the lines of a paragraph joined, since the box wraps them itself;
// blank lines and indented lines stay where they are.
std::string boxText(const std::string& text) {
    std::string result = text;
    for (std::size_t i = 0; i + 1 < result.size(); ++i) {
        if (result[i] != '\n') continue;
        const bool blankOrIndented = result[i + 1] == '\n' || result[i + 1] == ' ' || (i > 0 && result[i - 1] == '\n');
        if (!blankOrIndented) result[i] = ' ';
    }
    return result;
}

} // namespace

void showText(const std::string& utf8, const std::wstring& caption, bool error) {
    if (writeTo(GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE), utf8)) return;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, 0, nullptr);
        const bool written = writeTo(console, utf8);
        if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
        FreeConsole();
        if (written) return;
    }
    MessageBoxW(nullptr, hostfiles::wide(boxText(utf8)).c_str(), caption.c_str(),
                MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

} // namespace win32host
