// menu_test.cpp: the menu bar mirrors the menu model: the same popups, items, separators and
// texts; choosing an item posts its WM_COMMAND; the check marks and gray states stay as the model
// has them, whatever the toolkit toggles, and follow CheckMenuItem.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/qt/text.h"
#include "resources/commandids.h"
#include "tests/qt/fixture.h"

namespace qttest {
namespace {

using Menu = QtWindowTest;

// Walks a Qt menu level beside the model's level.
void expectSameLevel(const QList<QAction*>& actions, const core::MenuNode& level, HWND window) {
    // A fatal check returns from this helper only, and the caller carries on. It comes first so
    // that the loop can index both lists with the same number.
    ASSERT_EQ(actions.size(), qsizetype(level.children.size()));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const core::MenuNode& node = level.children[std::size_t(i)];
        QAction* a = actions[i];
        SCOPED_TRACE(node.text);
        EXPECT_EQ(a->isSeparator(), node.separator);
        // A separator is compared by its kind alone, since it has no text, mark or popup to look
        // at.
        if (node.separator) continue;
        EXPECT_EQ(a->text(), qtbackend::fromAnsi(node.text));
        EXPECT_TRUE(a->shortcut().isEmpty()) << "the text after a tab is a label, not a shortcut";
        EXPECT_EQ(a->menu() != nullptr, node.popup);
        if (node.popup) {
            // A popup entry is checked by its own items, one level down; its check and gray state
            // are not compared.
            expectSameLevel(a->menu()->actions(), node, window);
            continue;
        }
        EXPECT_EQ(a->isChecked(), node.checked);
        EXPECT_EQ(a->isEnabled(), !node.grayed);
    }
}

TEST_F(Menu, barMirrorsTheModel) {
    const core::MenuNode* bar = core::menuBar(window);
    ASSERT_NE(bar, nullptr);
    expectSameLevel(main->menuBar()->actions(), *bar, window);
}

TEST_F(Menu, choosingAnItemPostsItsCommand) {
    const UINT ids[] = {cmdSelectNextObject, cmdSaveSettings, cmdTwoSideBuildings, cmdRepetitions9,
                        cmdCopyright};
    for (UINT id : ids) {
        QAction* a = main->menus().action(id);
        ASSERT_NE(a, nullptr) << id;
        a->trigger();
        // The command is posted rather than sent, so the queue has to be pumped before the input
        // is taken.
        pump();
        const std::vector<Message> got = takeInput();
        // Exactly one message per choice: a doubled command fails here, and an empty list stops
        // the test before got[0] is read.
        ASSERT_EQ(got.size(), 1u) << id;
        EXPECT_EQ(got[0].message, WM_COMMAND);
        EXPECT_EQ(got[0].wParam, id);
    }
}

TEST_F(Menu, grayedItemCannotBeChosen) {
    QAction* a = main->menus().action(cmdCopyToClipboard);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isEnabled());
    a->trigger();
    pump();
    EXPECT_TRUE(takeInput().empty());
}

TEST_F(Menu, marksStayAsTheModelHasThem) {
    // "&2" starts checked, "&no side building" unchecked; choosing either leaves its mark alone.
    for (UINT id : {cmdTwoSideBuildings, cmdNoSideBuilding}) {
        QAction* a = main->menus().action(id);
        // Copied out before the trigger, so that the later checks compare with the starting state
        // and not with whatever the model holds by then.
        const bool before = core::findMenuItem(window, id)->checked;
        a->trigger();
        // A checkable QAction flips its own mark inside trigger(), so the mark has to be back
        // before any message is handled. The same check after pump() covers the handling of the
        // command.
        EXPECT_EQ(a->isChecked(), before) << id << " right after the toolkit's toggle";
        pump();
        EXPECT_EQ(a->isChecked(), before) << id;
        EXPECT_EQ(core::findMenuItem(window, id)->checked, before) << id;
    }
}

TEST_F(Menu, marksFollowCheckMenuItem) {
    HMENU menu = GetMenu(window);
    // The two items start the other way round, so both calls are real changes. Nothing is pumped
    // in between: the action has to show the new mark by the time CheckMenuItem returns.
    CheckMenuItem(menu, cmdNoSideBuilding, MF_CHECKED);
    CheckMenuItem(menu, cmdTwoSideBuildings, MF_UNCHECKED);
    EXPECT_TRUE(main->menus().action(cmdNoSideBuilding)->isChecked());
    EXPECT_FALSE(main->menus().action(cmdTwoSideBuildings)->isChecked());
    CheckMenuItem(menu, cmdNoSideBuilding, MF_UNCHECKED);
    EXPECT_FALSE(main->menus().action(cmdNoSideBuilding)->isChecked());
}

// A doubled ampersand stands for a literal one and is skipped, so "a && b &C" gives 'c', in lower
// case. Text without a marked letter gives 0, also when the ampersand is the last character.
TEST(MenuText, mnemonicIsTheLetterAfterASingleAmpersand) {
    EXPECT_EQ(qtbackend::mnemonicOf("&File"), 'f');
    EXPECT_EQ(qtbackend::mnemonicOf("... s&un"), 'u');
    EXPECT_EQ(qtbackend::mnemonicOf("a && b &C"), 'c');
    EXPECT_EQ(qtbackend::mnemonicOf("none"), 0);
    EXPECT_EQ(qtbackend::mnemonicOf("trailing &"), 0);
}

} // namespace
} // namespace qttest
