// qtbackend.h: the desktop backend: the program's window on Qt 6 Widgets.
// Implements platform::Backend: opens the main window, waits for Qt input and posts it to the
// core, shows the surface, runs the modal message boxes, the cursor and the menu bar's state.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <QPointer>

#include "platform/core/backend.h"

class QEvent;
class QWidget;

namespace qtbackend {

class ClientWidget;
class MainWindow;

class QtBackend final : public platform::Backend {
public:
    QtBackend();
    ~QtBackend() override;
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    void openWindow(HWND window, const platform::WindowRequest& request, int& width, int& height) override;
    void closeWindow(HWND window) override;
    bool waitForInput() override;
    void present(HWND window, const RECT& rect) override;
    void messageBox(HWND owner, const std::string& text, const std::string& caption) override;
    void setCursor(HWND window, platform::CursorShape shape, bool none) override;
    void menuChanged(HWND window, UINT id) override;
    void activateMenuBar(HWND window, char mnemonic) override;
    bool hasFocus(HWND window) override;

    // The Qt window of a program window, or null.
    MainWindow* windowOf(HWND window) const;

    // Input from a client widget. The program handles each input event completely, paints
    // included, before it sees the next one: an event that arrives while the core still has work
    // waits here and is delivered once the core is idle, to whatever then has the keyboard (an
    // open menu, a message box) or to the client.
    void input(ClientWidget* client, QEvent* event);

    // Delivers the oldest input that waited, if any; returns false when none waited.
    bool deliverWaitingInput();

    // Called once, after the first frame the program presented is on the screen.
    void setFirstFrameHook(std::function<void()> hook);
    void framePainted();

private:
    struct WaitingInput {
        QPointer<ClientWidget> client;
        std::unique_ptr<QEvent> event;
    };

    MainWindow* ownerWindow(HWND owner) const;

    std::vector<std::unique_ptr<MainWindow>> windows_;
    std::deque<WaitingInput> waiting_;
    std::function<void()> firstFrameHook_;
    bool presented_ = false;
};

} // namespace qtbackend
