// main.cpp: the desktop program's entry: reads the command line (--help, --version, --record),
// opens the recording's file and checks for a display before the toolkit starts, then makes the
// QApplication, installs the Qt backend and calls the program's WinMain, whose message loop runs
// until the window is closed.
#include <iostream>
#include <unistd.h>

#include <QApplication>

#include "platform/core/core.h"
#include "platform/core/firstframe.h"
#include "platform/qt/commandline.h"
#include "platform/qt/display.h"
#include "platform/qt/qtbackend.h"
#include "platform/qt/recording.h"
#include "resources/resources.h"
#include "storage/settings.h"

int main(int argc, char** argv) {
    core::ignoreFileSizeSignal();
    std::string out, err, recordFile;
    const int status = core::readCommandLine(qtbackend::commandLineRules, argc, argv, BRENVALE_VERSION,
                                             defaultSettingsPath, out, err, recordFile);
    if (status >= 0) {
        std::cout << out;
        std::cerr << err;
        return status;
    }
    // The recording's file is made before anything else, so a file that cannot be written ends
    // the program before a window opens.
    int recordFd = -1;
    if (!recordFile.empty()) {
        std::string reason;
        recordFd = qtbackend::openRecordingFile(recordFile, reason);
        if (recordFd < 0) {
            std::cerr << "brenvale: cannot write the recording " << recordFile << ": " << reason << '\n';
            return core::exitUsage;
        }
    }
    if (!qtbackend::displayNamed(qtbackend::displayChosen(argc, argv))) return qtbackend::exitNoDisplay;

    qtbackend::armDisplayGuard();
    QApplication application(argc, argv);
    qtbackend::disarmDisplayGuard();
    QApplication::setApplicationName(QStringLiteral("brenvale"));
    QApplication::setApplicationVersion(QStringLiteral(BRENVALE_VERSION));
    // The desktop file and the AppStream metainfo carry the program's id.
    QApplication::setDesktopFileName(QStringLiteral("org.brenvale.Brenvale"));

    qtbackend::QtBackend backend;
    if (const std::string file = core::firstFrameFile(); !file.empty()) {
        backend.setFirstFrameHook([file] {
            core::reportFirstFrame(file);
            core::postClose(core::mainWindow());
        });
    }
    core::setProgramResources(&programResources);
    platform::setBackend(&backend);
    core::clearStaleTemporaries(defaultSettingsPath);
    // The settings file goes into the recording, so a replay loads what this session loaded.
    if (recordFd >= 0) core::startRecording(qtbackend::recordingFileSink(recordFd, recordFile), {defaultSettingsPath});
    const int16_t exitCode = WinMain(nullptr, nullptr, "", SW_SHOWNORMAL);
    core::stopRecording();
    if (recordFd >= 0) ::close(recordFd);
    platform::setBackend(nullptr);
    // Windows closed by the program are deleted here, while the application still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return exitCode;
}
