// window.h: the program's main window on the desktop: a top-level widget with the menu bar above
// the client widget, which shows the core's surface 1:1 in logical pixels and turns mouse and key
// events into the program's input.
#pragma once

#include <QWidget>

#include "platform/core/core.h"
#include "platform/qt/menubar.h"

class QMenuBar;
class QMouseEvent;

namespace qtbackend {

class QtBackend;

class ClientWidget final : public QWidget {
public:
    ClientWidget(QtBackend& backend, HWND window, QSize size, QWidget* parent);

    QSize sizeHint() const override { return size_; }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

    // Posts one mouse or key event to the core at once.
    void post(QEvent* event);

    // While the window is being opened its size is not yet the program's.
    void setOpening(bool opening) { opening_ = opening; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The event's position in client pixels (floored); false when it lies outside the client area.
    bool clientPoint(const QMouseEvent* event, int& x, int& y) const;
    void postMouse(QEvent* event);
    void postKey(QEvent* event);

    QtBackend& backend_;
    HWND window_;
    QSize size_;
    bool opening_ = false;
    bool painted_ = false;
};

class MainWindow final : public QWidget {
public:
    MainWindow(QtBackend& backend, HWND window, const platform::WindowRequest& request);

    ClientWidget* client() const { return client_; }
    QMenuBar* menuBar() const { return bar_; }
    const MenuBarModel& menus() const { return menus_; }
    HWND handle() const { return window_; }

    // Sets the window icon from the class's icon resource (PNG images decoded now).
    void showIcon();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    HWND window_;
    HICON icon_;
    ClientWidget* client_ = nullptr;
    QMenuBar* bar_ = nullptr;
    MenuBarModel menus_;
};

} // namespace qtbackend
