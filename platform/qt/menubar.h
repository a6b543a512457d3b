// menubar.h: the menu bar built from the core's menu model: nested popups, separators, "&"
// mnemonics, the text after a tab shown as a key label only. Check marks and gray states mirror
// the model; choosing an item hands it to the core, which posts WM_COMMAND.
#pragma once

#include <unordered_map>

#include "platform/core/core.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace qtbackend {

class MenuBarModel {
public:
    // Fills bar with the popups of root, the window's menu bar in the core.
    void build(QMenuBar* bar, HWND window, const core::MenuNode& root);

    // Puts the item's check mark and gray state back to what the model holds.
    void sync(UINT id) const;

    // The action of a command item, or null.
    QAction* action(UINT id) const;

    // The popup title on the bar whose "&" letter is mnemonic (either case), or null.
    QAction* titleWithMnemonic(char mnemonic) const;

    // The keyboard goes to the bar: the first title is highlighted and the arrows, the letters,
    // Enter and Escape work the bar, as after pressing and releasing Alt.
    void enterKeyboardMode(QWidget* window) const;

private:
    void addItems(QMenu* menu, const core::MenuNode& popup);
    void addCommand(QWidget* container, const core::MenuNode& node);

    QMenuBar* bar_ = nullptr;
    HWND window_ = nullptr;
    std::unordered_map<UINT, QAction*> actions_;
};

// The letter after the first single "&" of a menu text, lower case, or 0.
char mnemonicOf(const std::string& text);

} // namespace qtbackend
