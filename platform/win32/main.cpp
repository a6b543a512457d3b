// main.cpp: brenvale.exe's entry: reads the command line (--help, --version) as UTF-16, installs
// the Win32 backend and calls the program's WinMain, whose message loop runs until the window is
// closed.
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/host/wide.h"
#include "platform/win32/commandline.h"
#include "platform/win32/host.h"
#include "platform/win32/win32backend.h"
#include "resources/resources.h"
#include "storage/settings.h"

int wmain(int argc, wchar_t** wideArgv) {
    const std::vector<std::string> arguments = hostfiles::utf8Arguments(argc, wideArgv);
    std::vector<const char*> argv;
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    std::string out, err, recordFile;
    const int status = core::readCommandLine(win32backend::commandLineRules, argc, argv.data(), BRENVALE_VERSION,
                                             defaultSettingsPath, out, err, recordFile);
    if (status >= 0) {
        // Where the user who started the program reads it: its output, its console or a box.
        win32host::showText(status == 0 ? out : err, L"Brenvale", status != 0);
        return status;
    }
    win32backend::Win32Backend backend;
    core::setProgramResources(&programResources);
    platform::setBackend(&backend);
    // What killed saves left beside the settings file goes as the program starts.
    core::clearStaleTemporaries(defaultSettingsPath);
    const int16_t exitCode = WinMain(nullptr, nullptr, "", SW_SHOWNORMAL);
    platform::setBackend(nullptr);
    return exitCode;
}
