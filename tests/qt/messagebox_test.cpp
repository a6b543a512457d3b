// messagebox_test.cpp: MessageBox on the desktop: a modal Qt box with the caption as its title,
// the text converted from Windows ANSI, no icon, one OK button without an icon, closed by Enter;
// the main window keeps painting while it is open.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "tests/qt/fixture.h"

namespace qttest {
namespace {

using Box = QtWindowTest;

TEST_F(Box, isModalWithCaptionTextAndOneOk) {
    bool inspected = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        inspected = true;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("file error"));
        EXPECT_EQ(box->text(), QStringLiteral("the file \u00b4c:\\brenvale.dat\u00b4 could not\nbe opened"));
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_TRUE(box->iconPixmap().isNull());
        EXPECT_EQ(box->parentWidget(), main);
        EXPECT_NE(box->windowModality(), Qt::NonModal);
        ASSERT_EQ(box->buttons().size(), 1);
        QAbstractButton* ok = box->buttons().front();
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_TRUE(ok->icon().isNull());
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(MessageBox(window, "the file \xB4" "c:\\brenvale.dat\xB4 could not\r\nbe opened", "file error", MB_OK), IDOK);
    EXPECT_TRUE(inspected);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Box, withoutOwnerIsStillModalToTheWindow) {
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->parentWidget(), main);
        QTest::keyClick(box, Qt::Key_Enter);
    });
    MessageBox(nullptr, "text", "caption", MB_OK);
}

TEST_F(Box, mainWindowPaintsWhileItIsOpen) {
    InvalidateRect(window, nullptr, TRUE);
    std::size_t paintsWhileOpen = 0;
    QTimer::singleShot(0, [&] {
        paintsWhileOpen = recorder().of(WM_PAINT).size();
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
    });
    MessageBox(window, "text", "caption", MB_OK);
    EXPECT_EQ(paintsWhileOpen, 1u);
}

TEST_F(Box, enterTypedAheadClosesIt) {
    // F1 and Enter arrive together: the program opens a box for F1, and the Enter that waited
    // behind it closes the box instead of reaching the program.
    bool shown = false;
    recorder().onMessage = [&](const Message& m) {
        if (m.message != WM_KEYDOWN || m.wParam != VK_F1) return;
        MessageBox(window, "help", "Help", MB_OK);
        shown = true;
    };
    // Only a safety net, so that a failure ends instead of waiting for a key forever.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    guard.start(10000);
    key(Qt::Key_F1, Qt::NoModifier, QString());
    key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    pump();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(guard.isActive()) << "the box stayed open";
    ASSERT_EQ(recorder().of(WM_KEYDOWN).size(), 1u) << "Enter went to the program, not the box";
}

} // namespace
} // namespace qttest
