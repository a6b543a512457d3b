// main.cpp: the browser page's entry: loads the stored drive C:, installs the web backend, records
// the session for the page's Record button and calls the program's WinMain, whose message loop
// awaits the page's events until the program ends.
#include <cstdlib>
#include <sys/stat.h>

#include "platform/core/backend.h"
#include "platform/core/core.h"
#include "platform/web/webbackend.h"
#include "resources/resources.h"
#include "storage/settings.h"

int main() {
    web::WebBackend backend;
    // This C library starts with a umask that takes every permission from new files; a login
    // session's usual one lets the program read back what it wrote.
    ::umask(022);
    const std::string drive = web::mountDriveC();
    ::setenv("BRENVALE_DRIVE_C", drive.c_str(), 1);
    core::setProgramResources(&programResources);
    platform::setBackend(&backend);
    core::clearStaleTemporaries(defaultSettingsPath);
    // The whole session is recorded from its start: a recording the user starts later needs what
    // came before it to rebuild the scene it starts from. Besides the program, only the page
    // writes drive C:, and it says when.
    core::startRecording(web::pageRecording(), {defaultSettingsPath}, web::pageWrites());
    const int16_t exitCode = WinMain(nullptr, nullptr, "", SW_SHOWNORMAL);
    core::stopRecording();
    platform::setBackend(nullptr);
    return exitCode;
}
