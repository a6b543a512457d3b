// window.cpp: the main window and its client widget. Mouse positions are floored to client
// pixels; moves and releases outside the client area are dropped, since the original desktop does
// not capture the mouse during a drag. Keys, TAB included, go to the program and never move the
// focus; toolkit shortcuts are kept from firing so that Alt reaches the program too.
#include "platform/qt/window.h"

#include <cmath>

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/qt/text.h"
#include "platform/qt/keymap.h"
#include "platform/qt/qtbackend.h"

namespace qtbackend {
namespace {

QIcon iconOf(HICON icon) {
    QIcon result;
    const IconResource* resource = core::iconResource(icon);
    if (resource == nullptr) return result;
    for (int i = 0; i < resource->count; ++i) {
        const IconImage& image = resource->images[i];
        QPixmap pixmap;
        if (pixmap.loadFromData(image.png, uint(image.length), "PNG")) result.addPixmap(pixmap);
    }
    return result;
}

bool isInputEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

} // namespace

ClientWidget::ClientWidget(QtBackend& backend, HWND window, QSize size, QWidget* parent)
    : QWidget(parent), backend_(backend), window_(window), size_(size) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

bool ClientWidget::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override sends the key here as a key press instead of to a shortcut
        // (the menu bar's own Alt+letter shortcuts among them).
        event->accept();
        return true;
    }
    if (isInputEvent(event->type())) {
        event->accept();
        // A mouse event outside the client area (delivered by the toolkit's implicit grab during
        // a drag) does not reach the program, and does not wait for it either.
        int x = 0, y = 0;
        const bool mouse = event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease;
        if (!mouse || clientPoint(static_cast<QMouseEvent*>(event), x, y)) backend_.input(this, event);
        return true;
    }
    return QWidget::event(event);
}

void ClientWidget::post(QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        postKey(event);
    } else {
        postMouse(event);
    }
}

bool ClientWidget::clientPoint(const QMouseEvent* event, int& x, int& y) const {
    const QPointF p = event->position();
    x = int(std::floor(p.x()));
    y = int(std::floor(p.y()));
    return x >= 0 && y >= 0 && x < width() && y < height();
}

void ClientWidget::postMouse(QEvent* event) {
    const auto* e = static_cast<QMouseEvent*>(event);
    int x = 0, y = 0;
    clientPoint(e, x, y);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the class asks for no double clicks: a second press
        if (e->button() == Qt::LeftButton) core::postMouse(window_, WM_LBUTTONDOWN, x, y);
        if (e->button() == Qt::RightButton) core::postMouse(window_, WM_RBUTTONDOWN, x, y);
        return;
    case QEvent::MouseButtonRelease:
        if (e->button() == Qt::LeftButton) core::postMouse(window_, WM_LBUTTONUP, x, y);
        if (e->button() == Qt::RightButton) core::postMouse(window_, WM_RBUTTONUP, x, y);
        return;
    case QEvent::MouseMove:
        core::postMouse(window_, WM_MOUSEMOVE, x, y);
        return;
    default:
        return;
    }
}

void ClientWidget::postKey(QEvent* event) {
    const auto* e = static_cast<QKeyEvent*>(event);
    KeyCode code;
    if (!translateKey(e->key(), e->modifiers(), e->text(), code)) return;
    if (event->type() == QEvent::KeyPress) {
        core::postKey(window_, code.virtualKey, code.character, isSystemKey(e->key(), e->modifiers()));
        return;
    }
    // A held key repeats its press only, as on the original desktop.
    if (e->isAutoRepeat()) return;
    // Alt's release is a system key whatever the modifiers say by then; the core opens the menu
    // bar only when no other key came between its press and its release.
    const bool system = isSystemKey(e->key(), e->modifiers()) || e->key() == Qt::Key_Alt;
    core::postKeyUp(window_, code.virtualKey, code.character, system);
}

void ClientWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    const raster::Surface* surface = core::surface(window_);
    QRect shown;
    if (surface != nullptr && surface->width > 0 && surface->height > 0) {
        const QImage image(reinterpret_cast<const uchar*>(surface->pixels.data()), surface->width,
                           surface->height, qsizetype(surface->width) * 4, QImage::Format_RGB32);
        shown = area.intersected(QRect(0, 0, surface->width, surface->height));
        // One surface pixel per logical pixel; on a scaled screen the painter scales by nearest
        // neighbour (no smooth transform), so the picture stays crisp.
        if (!shown.isEmpty()) painter.drawImage(shown, image, shown);
    }
    // A part of the widget the surface does not cover yet (during a resize) shows white.
    const QRegion rest = QRegion(area).subtracted(QRegion(shown));
    for (const QRect& r : rest) painter.fillRect(r, Qt::white);
    backend_.framePainted();
    if (!painted_) {
        painted_ = true;
        // The icon is decoded after the first frame, which does not need it.
        QTimer::singleShot(0, window(), [main = static_cast<MainWindow*>(window())] { main->showIcon(); });
    }
}

void ClientWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!opening_) core::resizeClient(window_, width(), height());
}

MainWindow::MainWindow(QtBackend& backend, HWND window, const platform::WindowRequest& request)
    : window_(window), icon_(request.icon) {
    setWindowTitle(fromAnsi(request.title));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (request.menu != nullptr) {
        bar_ = new QMenuBar(this);
        menus_.build(bar_, window, *request.menu);
        layout->setMenuBar(bar_);
    }
    client_ = new ClientWidget(backend, window, QSize(request.clientWidth, request.clientHeight), this);
    layout->addWidget(client_);
    setFocusProxy(client_);
}

void MainWindow::showIcon() {
    const QIcon icon = iconOf(icon_);
    if (!icon.isNull()) setWindowIcon(icon);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The program decides: the system menu's Close goes to it, and DefWindowProc destroys the
    // window, which closes this one.
    event->ignore();
    core::postClose(window_);
}

} // namespace qtbackend
