// scene.cpp: the global Scene with its static defaults, the full redraw request and the
// set-table operations shared by the keyboard and the menu.
#include "scene/scene.h"

#include "scene/numbers.h"

Scene scene;

void requestFullRedraw(HWND window) {
    scene.backgroundDirty = 1;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

void deleteLastSet(HWND window) {
    if (scene.lastSetIndex <= -1) return;
    scene.lastSetIndex = wrap16(scene.lastSetIndex - 1);
    requestFullRedraw(window);
}

void deleteAllSets(HWND window) {
    scene.lastSetIndex = -1;
    requestFullRedraw(window);
}

void selectNextSet(HWND window) {
    if (scene.selectedSet < scene.lastSetIndex)
        scene.selectedSet = wrap16(scene.selectedSet + 1);
    else
        scene.selectedSet = 0;
    requestFullRedraw(window);
}
