// cursor.cpp: icons and cursors: LoadIcon finds the program's icon resources, LoadCursor the two
// system cursors, and SetCursor returns the previous one (the class sets none).
#include <cstring>
#include <map>

#include "platform/core/state.h"

using namespace core::detail;

namespace {

Win16Cursor sizeNsCursor{Win16Cursor::Kind::SystemCursor, platform::CursorShape::SizeNS, nullptr};
Win16Cursor arrowCursor{Win16Cursor::Kind::SystemCursor, platform::CursorShape::Arrow, nullptr};

// One icon object per icon resource, made on first load and kept, so a handle stays valid
// whatever resources are handed to the core later.
Win16Cursor* iconObject(const IconResource* icon) {
    static std::map<const IconResource*, std::unique_ptr<Win16Cursor>> icons;
    auto& slot = icons[icon];
    if (!slot) {
        slot = std::make_unique<Win16Cursor>();
        slot->kind = Win16Cursor::Kind::Icon;
        slot->icon = icon;
    }
    return slot.get();
}

} // namespace

HICON LoadIcon(HINSTANCE, const char* name) {
    if (name == nullptr || reinterpret_cast<uintptr_t>(name) < 0x10000) return nullptr;
    const ProgramResources& program = resources();
    for (int i = 0; i < program.iconCount; ++i)
        if (std::strcmp(program.icons[i].name, name) == 0) return iconObject(&program.icons[i]);
    return nullptr;
}

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
    if (instance != nullptr) return nullptr; // the program has no cursor resources
    if (name == IDC_SIZENS) return &sizeNsCursor;
    if (name == IDC_ARROW) return &arrowCursor;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    State& s = state();
    HCURSOR previous = s.cursor;
    s.cursor = cursor;
    if (platform::Backend* b = platform::backend()) {
        if (HWND main = core::mainWindow())
            b->setCursor(main, cursor != nullptr ? cursor->shape : platform::CursorShape::Arrow, cursor == nullptr);
    }
    return previous;
}

namespace core {

const IconResource* iconResource(HICON icon) {
    return (icon != nullptr && icon->kind == Win16Cursor::Kind::Icon) ? icon->icon : nullptr;
}

HCURSOR currentCursor() { return state().cursor; }

platform::CursorShape cursorShape(HCURSOR cursor) {
    return cursor != nullptr ? cursor->shape : platform::CursorShape::Arrow;
}

} // namespace core
