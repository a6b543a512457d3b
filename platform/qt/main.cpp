// main.cpp: the desktop program's entry: makes the QApplication, installs the Qt backend and
// calls the program's WinMain, whose message loop runs until the window is closed.
#include <QApplication>

#include "platform/core/core.h"
#include "platform/qt/firstframe.h"
#include "platform/qt/qtbackend.h"
#include "resources/resources.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brenvale"));
    QApplication::setDesktopFileName(QStringLiteral("brenvale"));

    qtbackend::QtBackend backend;
    if (const int fd = qtbackend::firstFrameFd(); fd >= 0) {
        backend.setFirstFrameHook([fd] {
            qtbackend::reportFirstFrame(fd);
            core::postClose(core::mainWindow());
        });
    }
    core::setProgramResources(&programResources);
    platform::setBackend(&backend);
    const int16_t exitCode = WinMain(nullptr, nullptr, "", SW_SHOWNORMAL);
    platform::setBackend(nullptr);
    // Windows closed by the program are deleted here, while the application still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return exitCode;
}
