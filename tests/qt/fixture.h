// fixture.h: a program window on the Qt backend for the tests: a window class with a recording
// window procedure and the program's menu, a message pump that runs until the core is idle, and
// helpers that send the client widget mouse and key events as the toolkit delivers them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/core/core.h"
#include "platform/qt/qtbackend.h"
#include "platform/qt/window.h"

namespace qttest {

struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int x() const { return int16_t(LOWORD(lParam)); }
    int y() const { return int16_t(HIWORD(lParam)); }
};

// What the window procedure saw, and how it paints: the paint fills the update area with the
// colour paintColor, so a test can tell painted pixels from erased ones.
struct Recorder {
    std::vector<Message> messages;
    COLORREF paintColor = RGB(0, 0, 255);
    bool paintPattern = false; // a fine pattern of 1-pixel cells instead
    std::function<void(const Message&)> onMessage; // runs inside the window procedure
    std::vector<Message> of(UINT message) const;
};
Recorder& recorder();

class QtWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the program's loop until no message is queued, no paint pending and no input waiting.
    void pump();
    // The messages the window procedure got since the last call, the mouse and key ones only.
    std::vector<Message> takeInput();

    void mouse(QEvent::Type type, Qt::MouseButton button, QPointF position, Qt::MouseButtons held = {});
    // A key press (with the shortcut override the toolkit sends first) and, if release, its release.
    void key(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text, bool release = true);
    void keyRelease(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);

    qtbackend::QtBackend backend;
    HWND window = nullptr;
    qtbackend::MainWindow* main = nullptr;
    qtbackend::ClientWidget* client = nullptr;
};

} // namespace qttest
