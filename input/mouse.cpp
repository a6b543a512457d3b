// mouse.cpp: the four mouse messages of the main window: the pad highlight and the resize cursor
// near the horizon on every move, the horizon drag, the routing of a left press to the pad, the
// horizon or a new building set, and the zoom toggle of the right button.
// The mouse is never captured: a release outside the window does not end a drag.
#include "input/mouse.h"

#include "render/buildings.h"
#include "render/layout.h"
#include "render/pad.h"
#include "scene/scene.h"

namespace {

// The horizon band: the line itself and 4 pixels above and below it.
bool inHorizonBand(int16_t y) {
    return scene.horizonY - 5 < y && y < scene.horizonY + 5;
}

void showSizeCursor() {
    if (scene.sizeCursorShown != 0) return;
    scene.savedCursor = SetCursor(LoadCursor(nullptr, IDC_SIZENS));
    scene.sizeCursorShown = 1;
}

void restoreCursor() {
    if (scene.sizeCursorShown <= 0) return;
    SetCursor(scene.savedCursor);
    scene.sizeCursorShown = 0;
}

} // namespace

void onMouseMove(HWND window, int16_t x, int16_t y) {
    updatePadHover(window, x, y);
    if (scene.showBackground <= 0) return;
    if (inHorizonBand(y) || scene.draggingHorizon == 1) {
        showSizeCursor();
        if (scene.draggingHorizon == 1) {
            scene.backgroundDirty = 1;
            setHorizon(window, y);
        }
    } else {
        restoreCursor();
    }
}

void onLeftButtonDown(HWND window, int16_t x, int16_t y) {
    // The pad's region reaches without limit to the right and downward.
    if ((scene.showLake > 0 || scene.showStreets > 0) && x > scene.padLeft &&
        y > scene.padTop - 25) {
        onPadClick(window, x, y);
    } else if (scene.showBackground > 0 && inHorizonBand(y)) {
        // The cursor was already set by the move that brought the mouse over the band.
        scene.backgroundDirty = 1;
        scene.draggingHorizon = 1;
        setHorizon(window, y);
    } else {
        placeBuildingSet(window, x, y);
    }
}

void onLeftButtonUp(HWND) {
    scene.draggingHorizon = 0;
    restoreCursor();
}

void onRightButtonDown(HWND) {
    // Only a zoom above 1.5 goes back to 1, so 1.5 becomes 2. The picture keeps its old zoom
    // until the next paint.
    scene.zoom = scene.zoom > 1.5f ? 1.0f : 2.0f;
}
