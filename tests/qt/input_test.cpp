// input_test.cpp: mouse and key events sent to the client widget reach the window procedure as
// the program's messages, with client coordinates floored and the virtual-key codes and
// characters of the original keyboard; input that arrives while the program is busy waits.
#include <QMenu>
#include <QMenuBar>

#include "resources/commandids.h"
#include "tests/qt/fixture.h"

namespace qttest {
namespace {

using Mouse = QtWindowTest;

struct MouseCase {
    const char* edge;
    QEvent::Type type;
    Qt::MouseButton button;
    QPointF position;
    UINT expected; // 0: nothing reaches the program
    int x;
    int y;
};

// The edge rows mark out a client area of 460 by 230: 459.9 floors to 459 and is inside, 460 is
// outside. Flooring matters below zero, where cutting off the fraction would turn -0.25 into 0 and
// let the move in.
const MouseCase mouseCases[] = {
    {"left press", QEvent::MouseButtonPress, Qt::LeftButton, {10, 20}, WM_LBUTTONDOWN, 10, 20},
    {"fractions are floored, not rounded", QEvent::MouseButtonPress, Qt::LeftButton, {10.75, 20.5}, WM_LBUTTONDOWN, 10, 20},
    {"right press", QEvent::MouseButtonPress, Qt::RightButton, {200, 100}, WM_RBUTTONDOWN, 200, 100},
    {"second press of a double click", QEvent::MouseButtonDblClick, Qt::LeftButton, {5, 6}, WM_LBUTTONDOWN, 5, 6},
    {"middle press", QEvent::MouseButtonPress, Qt::MiddleButton, {5, 6}, 0, 0, 0},
    {"left release", QEvent::MouseButtonRelease, Qt::LeftButton, {30, 40}, WM_LBUTTONUP, 30, 40},
    {"right release", QEvent::MouseButtonRelease, Qt::RightButton, {30, 40}, WM_RBUTTONUP, 30, 40},
    {"move at the top-left pixel", QEvent::MouseMove, Qt::NoButton, {0, 0}, WM_MOUSEMOVE, 0, 0},
    {"move at the bottom-right pixel", QEvent::MouseMove, Qt::NoButton, {459.9, 229.9}, WM_MOUSEMOVE, 459, 229},
    {"move right of the client area", QEvent::MouseMove, Qt::NoButton, {460, 100}, 0, 0, 0},
    {"move above it (floored to -1)", QEvent::MouseMove, Qt::NoButton, {100, -0.25}, 0, 0, 0},
    {"release below it, no capture", QEvent::MouseButtonRelease, Qt::LeftButton, {100, 230}, 0, 0, 0},
    {"release left of it", QEvent::MouseButtonRelease, Qt::LeftButton, {-3, 100}, 0, 0, 0},
};

// Each case is pumped and its log taken before the next, so an event that should be dropped can't
// hide behind the messages of another row.
TEST_F(Mouse, reachesTheWindowInClientPixels) {
    for (const MouseCase& c : mouseCases) {
        SCOPED_TRACE(c.edge);
        mouse(c.type, c.button, c.position);
        pump();
        const std::vector<Message> got = takeInput();
        if (c.expected == 0) {
            // The message number in the failure text is guarded because the text is built from
            // got[0], which an empty list lacks.
            EXPECT_TRUE(got.empty()) << "message " << (got.empty() ? 0 : got[0].message);
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].message, c.expected);
        EXPECT_EQ(got[0].x(), c.x);
        EXPECT_EQ(got[0].y(), c.y);
    }
}

// The move and the release at y -20 are both dropped, so five events give three messages and the
// program gets no WM_LBUTTONUP. The move back inside at y 60 arrives as an ordinary move.
TEST_F(Mouse, dragOutsideTheClientAreaIsNotCaptured) {
    // Each event is handled before the next comes, as a user's hand is slower than the program.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, {100, 100});
    // Pumping after each event also keeps moves apart: if those at 50 and 60 waited together, with
    // the outside ones between them dropped, they could merge into one and the count would be
    // wrong.
    pump();
    mouse(QEvent::MouseMove, Qt::NoButton, {100, 50}, Qt::LeftButton);
    pump();
    mouse(QEvent::MouseMove, Qt::NoButton, {100, -20}, Qt::LeftButton);
    pump();
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {100, -20});
    pump();
    mouse(QEvent::MouseMove, Qt::NoButton, {100, 60});
    pump();
    const std::vector<Message> got = takeInput();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(got[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(got[1].y(), 50);
    EXPECT_EQ(got[2].message, WM_MOUSEMOVE);
    EXPECT_EQ(got[2].y(), 60);
}

using Keys = QtWindowTest;

// The text is the UTF-16 the toolkit supplies, and the character is the single code page 1252 byte
// expected from it. A virtualKey of 0 stands for a character whose key has no code here; its key
// down and key up are still expected.
struct KeyCase {
    const char* edge;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    const char16_t* text;
    WORD virtualKey;
    int character; // the WM_CHAR that follows, or -1 for none
};

// Qt gives both plus keys the same code, so only KeypadModifier separates 0x6B from 0xBB. Ctrl
// with a letter gives the letter's code less 0x40, as 'Z' 0x5A becomes 26, whether the text is
// "z", the control character or empty. Ctrl+Shift+Z is the exception: it gives 25, the character
// of Ctrl+Y. Text alone does not ensure a character: Delete comes with 0x7F and Ctrl+2 with "2",
// yet neither may produce a WM_CHAR.
const KeyCase keyCases[] = {
    {"letter by its upper-case code", Qt::Key_C, Qt::NoModifier, u"c", 'C', 'c'},
    {"shifted letter", Qt::Key_N, Qt::ShiftModifier, u"N", 'N', 'N'},
    {"digit", Qt::Key_2, Qt::NoModifier, u"2", '2', '2'},
    {"plus on the US key", Qt::Key_Plus, Qt::ShiftModifier, u"+", 0xBB, '+'},
    {"minus", Qt::Key_Minus, Qt::NoModifier, u"-", 0xBD, '-'},
    {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, u"+", 0x6B, '+'},
    {"TAB", Qt::Key_Tab, Qt::NoModifier, u"\t", VK_TAB, 9},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, u"\b", VK_BACK, 8},
    {"Enter", Qt::Key_Return, Qt::NoModifier, u"\r", VK_RETURN, 13},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, u"\x1b", VK_ESCAPE, 27},
    {"Delete produces no character", Qt::Key_Delete, Qt::NoModifier, u"\x7f", VK_DELETE, -1},
    {"F1", Qt::Key_F1, Qt::NoModifier, u"", VK_F1, -1},
    {"F9", Qt::Key_F9, Qt::NoModifier, u"", VK_F9, -1},
    {"F12", Qt::Key_F12, Qt::NoModifier, u"", VK_F12, -1},
    {"left arrow", Qt::Key_Left, Qt::NoModifier, u"", VK_LEFT, -1},
    {"down arrow", Qt::Key_Down, Qt::NoModifier, u"", VK_DOWN, -1},
    {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, u"", VK_SHIFT, -1},
    {"accented letter in code page 1252", Qt::Key_Eacute, Qt::NoModifier, u"\u00e9", 0, 0xE9},
    {"euro sign in code page 1252", Qt::Key_unknown, Qt::NoModifier, u"\u20ac", 0, 0x80},
    {"Ctrl+Z: the undo character, whatever text comes", Qt::Key_Z, Qt::ControlModifier, u"z", 'Z', 26},
    {"Ctrl+Z as X11 gives it", Qt::Key_Z, Qt::ControlModifier, u"\x1a", 'Z', 26},
    {"Ctrl+Y: the redo character", Qt::Key_Y, Qt::ControlModifier, u"\x19", 'Y', 25},
    {"Ctrl+Shift+Z: redo too", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, u"\x1a", 'Z', 25},
    {"Ctrl+Shift+Y", Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier, u"", 'Y', 25},
    {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, u"\x03", 'C', 3},
    {"Ctrl with a digit produces nothing", Qt::Key_2, Qt::ControlModifier, u"2", '2', -1},
    {"Ctrl alone", Qt::Key_Control, Qt::ControlModifier, u"", VK_CONTROL, -1},
};

TEST_F(Keys, reachTheWindowWithCodeAndCharacter) {
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(c.edge);
        const QString text = QString::fromUtf16(c.text);
        key(c.qtKey, c.modifiers, text);
        pump();
        const std::vector<Message> got = takeInput();
        // Key down, character and key up make three messages, or two without the character. That
        // is why the key up is checked through back() and not by a fixed index.
        const std::size_t expectedCount = c.character >= 0 ? 3 : 2;
        ASSERT_EQ(got.size(), expectedCount);
        EXPECT_EQ(got[0].message, WM_KEYDOWN);
        EXPECT_EQ(got[0].wParam, c.virtualKey);
        if (c.character >= 0) {
            EXPECT_EQ(got[1].message, WM_CHAR);
            EXPECT_EQ(got[1].wParam, c.character);
        }
        EXPECT_EQ(got.back().message, WM_KEYUP);
        EXPECT_EQ(got.back().wParam, c.virtualKey);
    }
}

// A Qt widget normally uses Tab and Shift+Tab to move the focus. Both must come through as key and
// character instead, Shift+Tab under Qt's separate code Key_Backtab, with the client still focused
// afterwards.
TEST_F(Keys, tabReachesTheProgramAndKeepsTheFocus) {
    client->setFocus();
    key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    key(Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("\t"));
    pump();
    EXPECT_EQ(recorder().of(WM_KEYDOWN).size(), 2u);
    EXPECT_EQ(recorder().of(WM_CHAR).size(), 2u);
    EXPECT_EQ(QApplication::focusWidget(), client);
}

// The last constructor argument marks the events as auto-repeat. A held key can arrive from the
// toolkit as pairs of release and press, so the repeated release has to be swallowed, or the
// program would think the key had gone up. These events are built by hand because key() has no way
// to set that flag.
TEST_F(Keys, heldKeyRepeatsItsPressOnly) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(client, &press);
    QApplication::sendEvent(client, &release);
    QApplication::sendEvent(client, &press);
    pump();
    EXPECT_EQ(recorder().of(WM_KEYDOWN).size(), 2u);
    EXPECT_TRUE(recorder().of(WM_KEYUP).empty());
}

TEST_F(Keys, f10OpensTheMenuBarAsASystemKeyWhenReleased) {
    // The release is held back so that the state between the two halves can be checked: the key
    // down alone must not open the bar.
    key(Qt::Key_F10, Qt::NoModifier, QString(), false);
    pump();
    const std::vector<Message> down = recorder().of(WM_SYSKEYDOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].wParam, VK_F10);
    EXPECT_TRUE(recorder().of(WM_KEYDOWN).empty());
    EXPECT_EQ(main->menuBar()->activeAction(), nullptr) << "the bar opens as F10 is released";
    keyRelease(Qt::Key_F10, Qt::NoModifier, QString());
    pump();
    EXPECT_EQ(main->menuBar()->activeAction(), main->menuBar()->actions().front());
    EXPECT_EQ(QApplication::focusWidget(), main->menuBar());
    // Escape leaves the bar and gives the keyboard back to the client.
    key(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    pump();
    EXPECT_EQ(QApplication::focusWidget(), client);
    EXPECT_EQ(main->menuBar()->activeAction(), nullptr);
    // The log has not been cleared since SetUp, so this covers the whole test, F10 as well as
    // Escape.
    EXPECT_TRUE(recorder().of(WM_KEYDOWN).empty()) << "Escape went to the program";
}

// With no window manager taking Alt+F4, the key reaches the program as the system key F4 and the
// default handling closes the window; F4 alone is a key of the program's.
TEST_F(Keys, altF4ClosesTheWindowAndF4AloneDoesNot) {
    // The first half is the control: a full press and release of F4 without Alt must leave the
    // window standing.
    key(Qt::Key_F4, Qt::NoModifier, QString());
    pump();
    EXPECT_TRUE(core::isWindow(window));
    // Neither key is released, since the window they would go to is gone once the pump has run.
    key(Qt::Key_Alt, Qt::AltModifier, QString(), false);
    key(Qt::Key_F4, Qt::AltModifier, QString(), false);
    pump();
    const std::vector<Message> down = recorder().of(WM_SYSKEYDOWN);
    ASSERT_FALSE(down.empty());
    // Alt may log a system key down of its own before F4, so just the last one is checked.
    EXPECT_EQ(down.back().wParam, VK_F4);
    // The close has to pass through WM_CLOSE exactly once, which gives a program the chance to ask
    // before the window is destroyed.
    EXPECT_EQ(recorder().of(WM_CLOSE).size(), 1u);
    EXPECT_FALSE(core::isWindow(window));
}

// The bar opens on the release of Alt, once it is known that no other key came in between. It
// becomes active on its first title without dropping a popup, unlike Alt with a letter.
TEST_F(Keys, altAloneOpensTheMenuBar) {
    key(Qt::Key_Alt, Qt::AltModifier, QString(), false);
    keyRelease(Qt::Key_Alt, Qt::NoModifier, QString());
    pump();
    const std::vector<Message> up = recorder().of(WM_SYSKEYUP);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].wParam, VK_MENU);
    EXPECT_EQ(main->menuBar()->activeAction(), main->menuBar()->actions().front());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(Keys, altAndALetterOpensThatPopup) {
    key(Qt::Key_Alt, Qt::AltModifier, QString(), false);
    key(Qt::Key_O, Qt::AltModifier, QStringLiteral("o"));
    keyRelease(Qt::Key_Alt, Qt::NoModifier, QString());
    pump();
    const std::vector<Message> sysChar = recorder().of(WM_SYSCHAR);
    ASSERT_EQ(sysChar.size(), 1u);
    EXPECT_EQ(sysChar[0].wParam, 'o');
    // Alt released after a letter was only a modifier: the popup stays as the letter opened it.
    EXPECT_TRUE(recorder().of(WM_CHAR).empty());
    // The cast gives null both when no popup is open and when the open one is not a menu, so the
    // assert has to come before the title is read.
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title(), QStringLiteral("&Options"));
    // The active popup belongs to the whole application, so one left open would take the keys of
    // later tests.
    popup->close();
}

// No title has Q as its letter. The character still reaches the window procedure as WM_SYSCHAR,
// and the menu must stay closed after the default handling.
TEST_F(Keys, altAndALetterWithoutATitleDoesNothing) {
    key(Qt::Key_Q, Qt::AltModifier, QStringLiteral("q"));
    pump();
    EXPECT_EQ(recorder().of(WM_SYSCHAR).size(), 1u);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(main->menuBar()->activeAction(), nullptr);
}

using WaitingInput = QtWindowTest;

// The posted command makes the core busy, so the events sent after it have to wait. The command
// must come first, then the input in the order it was sent, with the key's three messages together
// between press and release.
TEST_F(WaitingInput, arrivesInOrderAfterTheProgramsWork) {
    PostMessage(window, WM_COMMAND, 999, 0); // work the program has not done yet
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, {1, 2});
    key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {3, 4});
    pump();
    const std::vector<Message> got = takeInput();
    const UINT expected[] = {WM_COMMAND, WM_LBUTTONDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_LBUTTONUP};
    ASSERT_EQ(got.size(), std::size(expected));
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].message, expected[i]) << i;
}

// Seven items go in and four come out: the command, one move, the press and one move. The moves to
// 10, 20 and 30 collapse into the last, and the one at 500 lies past the width of 460 and
// vanishes. The move to 40 stays separate because the press stands between; merging across it
// would shift the point where the drag starts.
TEST_F(WaitingInput, movesBehindEachOtherKeepTheLatestPosition) {
    PostMessage(window, WM_COMMAND, 999, 0);
    mouse(QEvent::MouseMove, Qt::NoButton, {10, 10});
    mouse(QEvent::MouseMove, Qt::NoButton, {20, 20});
    mouse(QEvent::MouseMove, Qt::NoButton, {30, 30});
    mouse(QEvent::MouseMove, Qt::NoButton, {500, 30}); // outside: it does not replace the one at 30
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, {30, 30});
    mouse(QEvent::MouseMove, Qt::NoButton, {40, 40}, Qt::LeftButton);
    pump();
    const std::vector<Message> got = takeInput();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(got[1].x(), 30);
    EXPECT_EQ(got[2].message, WM_LBUTTONDOWN);
    EXPECT_EQ(got[3].message, WM_MOUSEMOVE);
    EXPECT_EQ(got[3].y(), 40);
}

TEST_F(WaitingInput, keysTypedAheadGoToTheMenuThatOpens) {
    // Alt+F opens the File popup only when the program has handled it; the "s" typed behind it
    // chooses "&save settings" in that popup.
    key(Qt::Key_F, Qt::AltModifier, QStringLiteral("f"));
    // The "s" is sent before Alt+F has been handled, so it goes to the client widget while no
    // popup is open. It has to be held there and passed on to the popup once that appears, which
    // is why the two keys are not pumped apart.
    key(Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    pump();
    const std::vector<Message> commands = recorder().of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, cmdSaveSettings);
    // Alt+F arrives as a system key, so an ordinary key down here could only be the "s" reaching
    // the program instead of the menu.
    EXPECT_TRUE(recorder().of(WM_KEYDOWN).empty());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

} // namespace
} // namespace qttest
