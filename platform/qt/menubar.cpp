// menubar.cpp: builds the Qt menu bar from the menu model and keeps its marks equal to the model.
// A check mark the toolkit toggles by itself when an item is chosen is put back at once: the
// marks change only when the program calls CheckMenuItem.
#include "platform/qt/menubar.h"

#include <cctype>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "platform/qt/text.h"

namespace qtbackend {

char mnemonicOf(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i; // "&&" is a plain ampersand
            continue;
        }
        return char(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

void MenuBarModel::build(QMenuBar* bar, HWND window, const core::MenuNode& root) {
    bar_ = bar;
    window_ = window;
    for (const core::MenuNode& popup : root.children) {
        if (popup.separator) {
            bar->addSeparator();
        } else if (popup.popup) {
            QMenu* menu = bar->addMenu(fromAnsi(popup.text));
            addItems(menu, popup);
        } else {
            addCommand(bar, popup); // a command directly on the bar
        }
    }
}

void MenuBarModel::addItems(QMenu* menu, const core::MenuNode& popup) {
    for (const core::MenuNode& node : popup.children) {
        if (node.separator) {
            menu->addSeparator();
            continue;
        }
        if (node.popup) {
            addItems(menu->addMenu(fromAnsi(node.text)), node);
            continue;
        }
        addCommand(menu, node);
    }
}

void MenuBarModel::addCommand(QWidget* container, const core::MenuNode& node) {
    QAction* a = container->addAction(fromAnsi(node.text));
    const UINT id = node.id;
    actions_[id] = a;
    QObject::connect(a, &QAction::triggered, container, [this, id] {
        sync(id); // undoes the toolkit's own toggle of a checkable item
        core::chooseMenuItem(window_, id);
    });
    sync(id);
}

void MenuBarModel::sync(UINT id) const {
    QAction* a = action(id);
    const core::MenuNode* node = core::findMenuItem(window_, id);
    if (a == nullptr || node == nullptr) return;
    // Only a checked item is checkable, so an unchecked one shows no empty box.
    a->setCheckable(node->checked);
    a->setChecked(node->checked);
    a->setEnabled(!node->grayed);
}

QAction* MenuBarModel::action(UINT id) const {
    const auto it = actions_.find(id);
    return it != actions_.end() ? it->second : nullptr;
}

QAction* MenuBarModel::titleWithMnemonic(char mnemonic) const {
    if (bar_ == nullptr || mnemonic == 0) return nullptr;
    const char wanted = char(std::tolower(static_cast<unsigned char>(mnemonic)));
    const core::MenuNode* root = core::menuBar(window_);
    if (root == nullptr) return nullptr;
    const QList<QAction*> titles = bar_->actions();
    for (qsizetype i = 0; i < titles.size() && i < qsizetype(root->children.size()); ++i) {
        const core::MenuNode& node = root->children[std::size_t(i)];
        if (!node.separator && !node.grayed && mnemonicOf(node.text) == wanted) return titles[i];
    }
    return nullptr;
}

void MenuBarModel::enterKeyboardMode(QWidget* window) const {
    if (bar_ == nullptr || bar_->actions().isEmpty()) return;
    // The bar enters its keyboard mode on Alt pressed and released alone; the client widget keeps
    // those keys from it (they go to the program), so the bar is shown the same two events now.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(window, &release);
    if (bar_->activeAction() == nullptr) {
        // A style without keyboard navigation of the bar: open the first popup instead.
        bar_->setActiveAction(bar_->actions().front());
    }
}

} // namespace qtbackend
