// main.cpp: brenvale.exe's entry: reads the command line (--help, --version, --record) as UTF-16,
// opens the recording's file, installs the Win32 backend and calls the program's WinMain, whose
// message loop runs until the window is closed.
#include <string>

#include "platform/core/core.h"
#include "platform/host/wide.h"
#include "platform/win32/commandline.h"
#include "platform/win32/host.h"
#include "platform/win32/win32backend.h"
#include "resources/resources.h"
#include "storage/settings.h"

int wmain(int argc, wchar_t** wideArgv) {
    const hostfiles::Utf8Arguments arguments(argc, wideArgv);
    std::string out, err, recordFile;
    const int status = core::readCommandLine(win32backend::commandLineRules, argc, arguments.argv.data(),
                                             BRENVALE_VERSION, defaultSettingsPath, out, err, recordFile);
    if (status >= 0) {
        // Where the user who started the program reads it: its output, its console or a box.
        win32host::showText(status == 0 ? out : err, L"Brenvale", status != 0);
        return status;
    }
    // The recording's file is made before anything else, so a file that cannot be written ends
    // the program before a window opens.
    core::RecordSink recording;
    if (!recordFile.empty()) {
        std::string reason;
        recording = win32host::openRecording(recordFile, reason);
        if (!recording) {
            win32host::showText("brenvale: cannot write the recording " + recordFile + ": " + reason + "\n", L"Brenvale",
                                true);
            return core::exitUsage;
        }
    }
    win32backend::Win32Backend backend;
    core::setProgramResources(&programResources);
    platform::setBackend(&backend);
    // What killed saves left beside the settings file goes as the program starts.
    core::clearStaleTemporaries(defaultSettingsPath);
    // The settings file goes into the recording, so a replay loads what this session loaded.
    if (recording) core::startRecording(recording, {defaultSettingsPath});
    const int16_t exitCode = WinMain(nullptr, nullptr, "", SW_SHOWNORMAL);
    core::stopRecording();
    platform::setBackend(nullptr);
    return exitCode;
}
