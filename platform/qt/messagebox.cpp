// messagebox.cpp: the desktop backend's modal message box: plain text and an OK button, modal to
// the program's window. It runs a loop of the same kind as the wait for input and lets the main
// window paint meanwhile.
#include <QCoreApplication>
#include <QEventLoop>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

#include "platform/core/core.h"
#include "platform/qt/qtbackend.h"
#include "platform/qt/text.h"
#include "platform/qt/window.h"

namespace qtbackend {

MainWindow* QtBackend::ownerWindow(HWND owner) const {
    if (MainWindow* w = windowOf(owner)) return w;
    // A box without an owner (the file error box when no window has the focus) is still modal to
    // the program's window: the program's loop is not running while it is open.
    if (MainWindow* w = windowOf(core::mainWindow())) return w;
    return nullptr;
}

void QtBackend::messageBox(HWND owner, const std::string& text, const std::string& caption) {
    MainWindow* parent = ownerWindow(owner);
    QMessageBox box(parent);
    box.setWindowTitle(fromAnsi(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(messageText(text));
    box.setIcon(QMessageBox::NoIcon);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    ok->setIcon(QIcon()); // some styles put an icon on dialog buttons
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    box.show();
    while (box.isVisible()) {
        core::dispatchPendingPaints();
        if (deliverWaitingInput()) continue;
        if (!box.isVisible()) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

} // namespace qtbackend
