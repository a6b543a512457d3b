// qtbackend.cpp: the backend's side of the program's loop. Waiting for input processes Qt events
// until one of them gives the core work; input that comes while the core is busy waits its turn.
// The message box is messagebox.cpp's, the window and its painting window.cpp's.
#include "platform/qt/qtbackend.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTimer>

#include "platform/core/core.h"
#include "platform/qt/text.h"
#include "platform/qt/window.h"

namespace qtbackend {
namespace {

bool isKeyEvent(const QEvent* event) {
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
}

// Where a key goes that waited for the core: an open menu or message box has the keyboard then,
// as does the menu bar in its keyboard mode; otherwise the client.
QWidget* keyboardTarget(ClientWidget* client) {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus->window() == client->window()) return focus;
    return client;
}

} // namespace

QtBackend::QtBackend() = default;

QtBackend::~QtBackend() {
    waiting_.clear();
    windows_.clear();
}

MainWindow* QtBackend::windowOf(HWND window) const {
    for (const auto& w : windows_)
        if (w->handle() == window) return w.get();
    return nullptr;
}

void QtBackend::openWindow(HWND window, const platform::WindowRequest& request, int& width, int& height) {
    auto w = std::make_unique<MainWindow>(*this, window, request);
    ClientWidget* client = w->client();
    client->setOpening(true);
    // The size asked for, even where the toolkit would keep a new window within two thirds of
    // the screen.
    w->resize(w->sizeHint());
    w->show();
    client->setFocus();
    client->setOpening(false);
    width = client->width();
    height = client->height();
    windows_.push_back(std::move(w));
}

void QtBackend::closeWindow(HWND window) {
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
        if ((*it)->handle() != window) continue;
        MainWindow* w = it->release();
        windows_.erase(it);
        w->hide();
        // The window may be the receiver of the Qt event being handled further up the stack.
        w->deleteLater();
        return;
    }
}

void QtBackend::input(ClientWidget* client, QEvent* event) {
    if (waiting_.empty() && !core::hasPendingWork()) {
        client->post(event);
        return;
    }
    // A move behind a waiting move replaces it: the program sees where the mouse is now, as the
    // original desktop keeps only the latest position of a pending move.
    if (event->type() == QEvent::MouseMove && !waiting_.empty() && waiting_.back().client == client &&
        waiting_.back().event->type() == QEvent::MouseMove) {
        waiting_.back().event.reset(event->clone());
        return;
    }
    waiting_.push_back(WaitingInput{client, std::unique_ptr<QEvent>(event->clone())});
}

bool QtBackend::deliverWaitingInput() {
    if (waiting_.empty()) return false;
    WaitingInput next = std::move(waiting_.front());
    waiting_.pop_front();
    ClientWidget* client = next.client.data();
    if (client == nullptr) return true;
    if (isKeyEvent(next.event.get())) {
        QWidget* target = keyboardTarget(client);
        if (target == client) {
            client->post(next.event.get());
        } else {
            QApplication::sendEvent(target, next.event.get());
        }
    } else if (QApplication::activePopupWidget() == nullptr && QApplication::activeModalWidget() == nullptr) {
        client->post(next.event.get());
    }
    // A mouse event that waited while a menu or a box opened was meant for a window that is now
    // covered or disabled: it is dropped.
    return true;
}

bool QtBackend::waitForInput() {
    return core::waitForWork([this] {
        if (deliverWaitingInput()) return true;
        if (windows_.empty()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        return true;
    });
}

void QtBackend::present(HWND window, const RECT& rect) {
    MainWindow* w = windowOf(window);
    if (w == nullptr) return;
    presented_ = true;
    w->client()->update(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
}

void QtBackend::setCursor(HWND window, platform::CursorShape shape, bool none) {
    MainWindow* w = windowOf(window);
    if (w == nullptr) return;
    if (none) {
        w->client()->unsetCursor();
    } else {
        w->client()->setCursor(shape == platform::CursorShape::SizeNS ? Qt::SizeVerCursor : Qt::ArrowCursor);
    }
}

void QtBackend::menuChanged(HWND window, UINT id) {
    if (MainWindow* w = windowOf(window)) w->menus().sync(id);
}

void QtBackend::activateMenuBar(HWND window, char mnemonic) {
    MainWindow* w = windowOf(window);
    if (w == nullptr || w->menuBar() == nullptr) return;
    if (mnemonic == 0) {
        w->menus().enterKeyboardMode(w);
        return;
    }
    // Alt and a letter opens the popup with that "&" letter; another letter does nothing.
    if (QAction* title = w->menus().titleWithMnemonic(mnemonic)) w->menuBar()->setActiveAction(title);
}

bool QtBackend::hasFocus(HWND window) {
    MainWindow* w = windowOf(window);
    return w != nullptr && w->isActiveWindow();
}


void QtBackend::setFirstFrameHook(std::function<void()> hook) { firstFrameHook_ = std::move(hook); }

void QtBackend::framePainted() {
    if (!presented_ || !firstFrameHook_) return;
    // The hook runs once the frame has been flushed to the screen, after this paint returns.
    QTimer::singleShot(0, std::exchange(firstFrameHook_, nullptr));
}

} // namespace qtbackend
