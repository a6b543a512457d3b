// display.cpp: the check for a display before the toolkit starts, and the guard that turns the
// toolkit's fatal "no platform plugin could be initialized", and the warnings that led to it,
// into the program's own short message.
#include "platform/qt/display.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QString>
#include <QtGlobal>

namespace qtbackend {
namespace {

constexpr const char* replayHint = "brenvale-replay runs sessions without one";

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

QtMessageHandler previousHandler = nullptr;

// A message the toolkit gave while the guard was armed, kept with copies of its context.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};
std::vector<HeldMessage> heldMessages;

// Holds every message back until the platform is open: a fatal one (it could not be opened)
// ends the program at once with the program's line alone, in place of the toolkit's reasons
// ("could not connect to display"); the application is half made, so nothing is torn down.
void guardHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, context.file != nullptr ? context.file : "",
                                context.function != nullptr ? context.function : "",
                                context.category != nullptr ? context.category : "", context.line, message});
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

// The platform is open: what the toolkit said on the way is shown after all.
void disarmDisplayGuard() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& m : heldMessages) {
        const QMessageLogContext context(m.file.empty() ? nullptr : m.file.c_str(), m.line,
                                         m.function.empty() ? nullptr : m.function.c_str(),
                                         m.category.empty() ? nullptr : m.category.c_str());
        if (previousHandler != nullptr) previousHandler(m.type, context, m.text);
    }
    heldMessages.clear();
}

} // namespace qtbackend
