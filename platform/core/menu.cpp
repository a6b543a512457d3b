// menu.cpp: the menu model: built from a menu resource, addressed by command identifier, its
// check and gray state changed only through CheckMenuItem and read with GetMenuState; choosing an
// item posts WM_COMMAND.
#include <cstring>

#include "platform/core/state.h"

using namespace core::detail;

namespace {

// Reads the items of one level until the one marked MF_END (or the end of the resource).
void parseLevel(const MenuTemplateItem* items, int count, int& pos, core::MenuNode& parent) {
    // All levels share pos: when a nested call returns, it stands just past that submenu's last
    // item, at the parent's next one.
    while (pos < count) {
        const MenuTemplateItem& item = items[pos++];
        core::MenuNode node;
        node.id = item.id;
        node.text = item.text != nullptr ? item.text : "";
        node.separator = (item.flags & MF_SEPARATOR) != 0;
        node.checked = (item.flags & MF_CHECKED) != 0;
        node.grayed = (item.flags & MF_GRAYED) != 0;
        node.popup = (item.flags & MF_POPUP) != 0;
        // A popup's children follow it directly in the array, so they are read before the next
        // sibling.
        if (node.popup) parseLevel(items, count, pos, node);
        parent.children.push_back(std::move(node));
        // Tested only after the recursion, since a popup can itself be the last of its level: its
        // children must still be read before the level ends.
        if (item.flags & MF_END) return;
    }
}

// Compares addresses without reading through menu, so the menu of a destroyed window is not found.
Win16Window* windowOfMenu(HMENU menu) {
    for (auto& w : state().windows)
        if (!w->destroyed && w->menu.get() == menu) return w.get();
    return nullptr;
}

} // namespace

namespace core::detail {

// The name must match exactly, case included, and the first match wins. The caller owns the tree;
// null means no such resource.
std::unique_ptr<Win16Menu> loadMenuResource(const char* name) {
    const ProgramResources& program = resources();
    for (int i = 0; i < program.menuCount; ++i) {
        const MenuResource& r = program.menus[i];
        if (std::strcmp(r.name, name) != 0) continue;
        auto menu = std::make_unique<Win16Menu>();
        menu->bar.popup = true;
        int pos = 0;
        parseLevel(r.items, r.count, pos, menu->bar);
        return menu;
    }
    return nullptr;
}

} // namespace core::detail

HMENU GetMenu(HWND window) {
    Win16Window* w = liveWindow(window);
    return w != nullptr ? w->menu.get() : nullptr;
}

// Only the MF_CHECKED bit of flags counts: without it the item is unchecked. The result is the
// state before the call, or -1 when the menu or item is not found.
int16_t CheckMenuItem(HMENU menu, UINT id, UINT flags) {
    Win16Window* w = windowOfMenu(menu);
    if (w == nullptr) return -1;
    core::MenuNode* item = core::findMenuNode(menu->bar, id);
    if (item == nullptr) return -1;
    const int16_t previous = item->checked ? int16_t(MF_CHECKED) : int16_t(MF_UNCHECKED);
    const bool checked = (flags & MF_CHECKED) != 0;
    // The backend hears of real changes only; setting the same state again costs no redraw call.
    if (item->checked != checked) {
        item->checked = checked;
        if (platform::Backend* b = platform::backend()) b->menuChanged(w, id);
    }
    return previous;
}

// The failure value has every bit set, so a caller must test for it before testing single flags.
UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
    (void)flags; // items are only ever addressed by command identifier
    if (windowOfMenu(menu) == nullptr) return UINT(-1);
    const core::MenuNode* item = core::findMenuNode(menu->bar, id);
    if (item == nullptr) return UINT(-1);
    return UINT((item->checked ? MF_CHECKED : 0) | (item->grayed ? MF_GRAYED : 0));
}

namespace core {

// Searches depth first in menu order, so the first of duplicate identifiers wins. Popups and
// separators never match, whatever identifier they carry. The result points into the tree and is
// not the caller's to free.
MenuNode* findMenuNode(MenuNode& node, UINT id) {
    for (auto& child : node.children) {
        if (!child.popup && !child.separator && child.id == id) return &child;
        if (child.popup)
            if (MenuNode* found = findMenuNode(child, id)) return found;
    }
    return nullptr;
}

const MenuNode* menuBar(HWND window) {
    Win16Window* w = liveWindow(window);
    return (w != nullptr && w->menu) ? &w->menu->bar : nullptr;
}

const MenuNode* findMenuItem(HWND window, UINT id) {
    Win16Window* w = liveWindow(window);
    return (w != nullptr && w->menu) ? findMenuNode(w->menu->bar, id) : nullptr;
}

// True means the command was queued, not yet handled: the window procedure sees it once the
// message loop takes it.
bool chooseMenuItem(HWND window, UINT id) {
    const MenuNode* item = findMenuItem(window, id);
    if (item == nullptr || item->grayed) return false;
    // Recorded only once the choice is accepted, so a grayed or unknown item leaves no line in the
    // script.
    detail::recordAction("menu " + std::to_string(id));
    PostMessage(window, WM_COMMAND, WPARAM(id), 0);
    return true;
}

} // namespace core
