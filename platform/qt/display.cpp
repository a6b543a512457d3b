// display.cpp: the check for a display before the toolkit starts, and the guard that turns the
// toolkit's fatal "no platform plugin could be initialized" into the program's own short message.
#include "platform/qt/display.h"

#include <cstdio>
#include <cstdlib>

#include <QtGlobal>

namespace qtbackend {
namespace {

constexpr const char* replayHint = "brenvale-replay runs sessions without one";

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

QtMessageHandler previousHandler = nullptr;

// Passes every message on, but a fatal one (the platform could not be opened) ends the program
// at once: the application is half made, so nothing is torn down.
void guardHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (previousHandler != nullptr) previousHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "brenvale: the display could not be opened; %s\n", replayHint);
    std::fflush(stderr);
    std::_Exit(exitNoDisplay);
}

} // namespace

bool displayNamed(bool chosenOnCommandLine) {
    if (chosenOnCommandLine || isSet("QT_QPA_PLATFORM")) return true;
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) return true;
    std::fprintf(stderr, "brenvale: no display found (DISPLAY and WAYLAND_DISPLAY are not set); %s\n",
                 replayHint);
    return false;
}

void armDisplayGuard() { previousHandler = qInstallMessageHandler(guardHandler); }

void disarmDisplayGuard() { qInstallMessageHandler(previousHandler); }

} // namespace qtbackend
