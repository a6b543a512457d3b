// entries.cpp: the functions the page calls in the program (page/runtime.js names them): the
// settings file's check-only entry, for a file brought in from outside before it takes the
// settings file's place, whether the scene holds changes that no file keeps yet, and whether a
// step can be undone or redone (for the page's Undo and Redo buttons).
#include <cstdint>
#include <vector>

#include <emscripten.h>

#include "input/history.h"
#include "platform/web/text.h"
#include "storage/settings.h"

extern "C" {

// Checks the file at dosPath with the reader of File > load settings, applying nothing. Returns
// the reason it would be refused as code points ended by a 0, empty when it would be taken; the
// text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const uint32_t* brenvaleCheckSettings(const char* dosPath) {
    static std::vector<uint32_t> reason;
    char text[160];
    reason = web::codePoints(checkSettings(dosPath, text, sizeof text) == 1 ? "" : text);
    return reason.data();
}

// 1 when a save would keep settings or sets that the last load or save did not.
EMSCRIPTEN_KEEPALIVE int brenvaleSceneChanged() { return sceneChangedSinceKept() ? 1 : 0; }

// 1 when Ctrl+Z would undo a step now, plus 2 when Ctrl+Y would redo one.
EMSCRIPTEN_KEEPALIVE int brenvaleHistoryState() { return (undoableSteps() > 0 ? 1 : 0) | (redoableSteps() > 0 ? 2 : 0); }

}
