// recording.cpp: the file behind brenvale.exe --record FILE. The file is made (or emptied) before
// the window opens; each line of the recording goes to it with one WriteFile as it comes (more
// only if the system takes part of it), so a killed program leaves whole lines.
#include "platform/host/winapi.h"

#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/host/wide.h"
#include "platform/win32/host.h"

namespace win32host {
namespace {

// The system's words for the last error, as UTF-8.
std::string lastErrorText() {
    wchar_t buffer[512];
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(),
                                   0, buffer, DWORD(std::size(buffer)), nullptr);
    std::wstring text(buffer, n);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.')) text.pop_back();
    return text.empty() ? "error " + std::to_string(GetLastError()) : hostfiles::utf8(text);
}

// The open file, closed when the last copy of the sink goes.
struct RecordingFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::string path;
    bool failed = false;
    ~RecordingFile() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

} // namespace

std::function<void(const std::string&)> openRecording(const std::string& path, std::string& reason) {
    auto file = std::make_shared<RecordingFile>();
    file->path = path;
    // Readable while it grows, so the recording can be watched or copied during the session.
    file->handle = CreateFileW(hostfiles::wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file->handle == INVALID_HANDLE_VALUE) {
        reason = lastErrorText();
        return {};
    }
    return [file](const std::string& line) {
        if (file->failed) return;
        std::size_t done = 0;
        while (done < line.size()) {
            DWORD written = 0;
            if (!WriteFile(file->handle, line.data() + done, DWORD(line.size() - done), &written, nullptr) ||
                written == 0) {
                file->failed = true;
                std::cerr << "brenvale: cannot write the recording " << file->path << ": " << lastErrorText()
                          << "; recording stopped\n";
                return;
            }
            done += written;
        }
    };
}

} // namespace win32host
