// webbackend.cpp: the backend's side of the program's loop in the browser. The page queues DOM
// events (page/queue.js); waiting for input awaits the next one and posts it to the core.
// Presenting copies the changed rectangle to the canvas; a message box awaits the <dialog>'s
// closing. Each call below goes to the page's window.brenvalePage (page/start.js).
#include "platform/web/webbackend.h"

#include <algorithm>

#include <emscripten.h>

#include "platform/core/core.h"
#include "platform/web/keymap.h"
#include "platform/web/text.h"

namespace {

enum EventType { noEvent = 0, mouseEvent = 1, keyDownEvent = 2, keyUpEvent = 3, sizeEvent = 4, menuEvent = 5 };

// Takes the page's oldest queued event into fields (type and four numbers) and code (the key's
// KeyboardEvent.code); returns 0 when the queue is empty.
EM_JS(int, takePageEvent, (int* fields, char* code, int codeSize), {
    return brenvalePage.takeEvent(fields, code, codeSize);
});

EM_ASYNC_JS(void, awaitPageEvent, (), {
    await brenvalePage.nextEvent();
});

// Text crosses to the page as code points ended by a 0 (see text.h). The page gives the window
// the client size that fills its space, written back over width and height.
EM_JS(void, openPageWindow, (const uint32_t* title, int* width, int* height), {
    const size = brenvalePage.openWindow(brenvalePage.text(title));
    HEAP32[width >> 2] = size[0];
    HEAP32[height >> 2] = size[1];
});

EM_JS(void, setPageIcon, (const unsigned char* png, int length), {
    brenvalePage.setIcon(HEAPU8.slice(png, png + length));
});

EM_JS(int, addPageMenuNode, (int parent, int id, const uint32_t* text, int separator, int popup, int checked, int grayed), {
    return brenvalePage.addMenuNode(parent, id, brenvalePage.text(text), !!separator, !!popup, !!checked, !!grayed);
});

EM_JS(void, showPageMenuBar, (), { brenvalePage.showMenuBar(); });

EM_JS(void, setPageMenuState, (int id, int checked, int grayed), {
    brenvalePage.setMenuState(id, !!checked, !!grayed);
});

EM_JS(void, openPageMenuBar, (int mnemonic), { brenvalePage.openMenuBar(mnemonic); });

EM_JS(void, closePageWindow, (), { brenvalePage.closeWindow(); });

EM_JS(void, presentOnPage, (const uint32_t* pixels, int surfaceWidth, int surfaceHeight, int left, int top, int width, int height), {
    brenvalePage.present(pixels, surfaceWidth, surfaceHeight, left, top, width, height);
});

EM_ASYNC_JS(void, showPageBox, (const uint32_t* text, const uint32_t* caption), {
    await brenvalePage.messageBox(brenvalePage.text(text), brenvalePage.text(caption));
});

EM_JS(void, setPageCursor, (int shape), { brenvalePage.setCursor(shape); });

EM_ASYNC_JS(int, storeDriveC, (const char* path), { return await brenvalePage.storeFile(UTF8ToString(path)); });

EM_ASYNC_JS(int, loadDriveC, (const char* path), { return await brenvalePage.mountDrive(UTF8ToString(path)); });

// A recording's lines are plain ASCII: a file's bytes come escaped.
EM_JS(void, recordOnPage, (const char* line), { brenvalePage.recordLine(UTF8ToString(line)); });

EM_JS(int, pageChangedFiles, (), { return brenvalePage.changedByPage() ? 1 : 0; });

// Copies a menu model node's children to the page's menu bar under parent.
void addMenuChildren(int parent, const core::MenuNode& node) {
    for (const core::MenuNode& child : node.children) {
        const int handle = addPageMenuNode(parent, int(child.id), web::codePoints(child.text).data(),
                                           child.separator, child.popup,
                                           child.checked, child.grayed);
        addMenuChildren(handle, child);
    }
}

} // namespace

namespace web {

void WebBackend::openWindow(HWND window, const platform::WindowRequest& request, int& width, int& height) {
    openedWindow = window;
    // The menu bar is in place before the window opens: its height is part of the frame that the
    // page takes from its space.
    if (request.menu != nullptr) {
        addMenuChildren(0, *request.menu);
        showPageMenuBar();
    }
    openPageWindow(codePoints(request.title).data(), &width, &height);
    if (const IconResource* icon = core::iconResource(request.icon); icon != nullptr && icon->count > 0) {
        // The page's icon is the smallest image of at least 32 pixels, else the largest.
        const IconImage* chosen = &icon->images[0];
        for (int i = 0; i < icon->count; ++i) {
            const IconImage& image = icon->images[i];
            if ((chosen->size < 32 && image.size > chosen->size) || (image.size >= 32 && image.size < chosen->size))
                chosen = &image;
        }
        setPageIcon(chosen->png, int(chosen->length));
    }
}

void WebBackend::closeWindow(HWND window) {
    if (window != openedWindow) return;
    openedWindow = nullptr;
    closePageWindow();
}

bool WebBackend::postQueuedEvent() {
    int fields[5] = {};
    char code[32] = {};
    if (takePageEvent(fields, code, int(sizeof code)) == 0) return false;
    if (openedWindow == nullptr) return true;
    switch (fields[0]) {
    case mouseEvent:
        core::postMouse(openedWindow, UINT(fields[1]), fields[2], fields[3]);
        break;
    case keyDownEvent:
    case keyUpEvent: {
        KeyCode key;
        if (!translateKey(code, char32_t(fields[1]), key)) break;
        // F10 and keys with Alt held are system keys; Alt's own release is one too, and the core
        // opens the menu bar only when no other key came between its press and its release.
        const bool system = fields[2] != 0 || key.virtualKey == VK_F10 || key.virtualKey == VK_MENU;
        if (fields[0] == keyDownEvent) {
            core::postKey(openedWindow, key.virtualKey, key.character, system);
        } else {
            core::postKeyUp(openedWindow, key.virtualKey, key.character, system);
        }
        break;
    }
    case sizeEvent:
        core::resizeClient(openedWindow, fields[1], fields[2]);
        break;
    case menuEvent:
        core::chooseMenuItem(openedWindow, UINT(fields[1]));
        break;
    default:
        break;
    }
    return true;
}

bool WebBackend::waitForInput() {
    return core::waitForWork([this] {
        if (openedWindow == nullptr) return false;
        if (!postQueuedEvent()) awaitPageEvent();
        return true;
    });
}

void WebBackend::present(HWND window, const RECT& rect) {
    const raster::Surface* s = core::surface(window);
    if (s == nullptr || window != openedWindow) return;
    const int left = std::max<int>(rect.left, 0);
    const int top = std::max<int>(rect.top, 0);
    const int right = std::min<int>(rect.right, s->width);
    const int bottom = std::min<int>(rect.bottom, s->height);
    if (left >= right || top >= bottom) {
        presentOnPage(nullptr, s->width, s->height, 0, 0, 0, 0);
        return;
    }
    // The surface holds bytes R, G, B, A, as the canvas takes them: the page shows the rectangle
    // from a view onto the surface itself.
    presentOnPage(s->pixels.data(), s->width, s->height, left, top, right - left, bottom - top);
}

void WebBackend::messageBox(HWND, const std::string& text, const std::string& caption) {
    // The main window paints what is pending before the box covers the page; while the box is
    // open the page takes no input for the window, so nothing else can need a paint.
    core::dispatchPendingPaints();
    showPageBox(codePoints(text).data(), codePoints(caption).data());
    core::dispatchPendingPaints();
}

void WebBackend::setCursor(HWND window, platform::CursorShape shape, bool none) {
    if (window != openedWindow) return;
    setPageCursor(none ? 0 : shape == platform::CursorShape::SizeNS ? 2 : 1);
}

void WebBackend::menuChanged(HWND window, UINT id) {
    if (const core::MenuNode* item = core::findMenuItem(window, id))
        setPageMenuState(int(id), item->checked, item->grayed);
}

void WebBackend::activateMenuBar(HWND window, char mnemonic) {
    if (window == openedWindow) openPageMenuBar(static_cast<unsigned char>(mnemonic));
}

bool WebBackend::hasFocus(HWND window) { return window != nullptr && window == openedWindow; }

bool WebBackend::makeDurable(const std::string& hostPath) { return storeDriveC(hostPath.c_str()) != 0; }

core::RecordSink pageRecording() {
    return [](const std::string& line) { recordOnPage(line.c_str()); };
}

core::OthersWrote pageWrites() {
    return [] { return pageChangedFiles() != 0; };
}

std::string mountDriveC() {
    const std::string path = "/drive-c";
    loadDriveC(path.c_str());
    return path;
}

} // namespace web
