// keyboard.cpp: the key bindings of the main window. Function keys, TAB and the arrow keys come
// by virtual-key code (WM_KEYDOWN); Backspace, the zoom, perspective and building keys by
// character (WM_CHAR), undo and redo by the control characters of Ctrl+Z and Ctrl+Y. A key at its
// bound changes nothing and reports nothing; no key but undo and redo touches a check mark.
#include "input/keyboard.h"

#include "help/help.h"
#include "input/history.h"
#include "input/selected.h"
#include "render/layout.h"
#include "scene/numbers.h"
#include "scene/scene.h"

namespace {

// Moves the selected set by one pixel while the key's bound allows it (building-location mode).
void moveSelectedSet(WORD key) {
    BuildingSet* set = selectedBuildingSet();
    if (set == nullptr) return;
    if (key == VK_RIGHT && set->x < 500) set->x = wrap16(set->x + 1);
    if (key == VK_LEFT && set->x > 0) set->x = wrap16(set->x - 1);
    if (key == VK_UP && set->y > 0) set->y = wrap16(set->y - 1);
    if (key == VK_DOWN && set->y < 400) set->y = wrap16(set->y + 1);
}

// Side-building distance and horizon (every mode but building location).
void adjustSideGapOrHorizon(HWND window, WORD key) {
    if (key == VK_RIGHT) {
        if (scene.sideGap < 100) scene.sideGap = wrap16(scene.sideGap + 5);
    } else if (key == VK_LEFT) {
        if (scene.sideGap > -50) scene.sideGap = wrap16(scene.sideGap - 5);
    } else if (key == VK_UP) {
        if (scene.horizonY > 10) {
            scene.backgroundDirty = 1;
            setHorizon(window, wrap16(scene.horizonY - 5));
        }
    } else if (key == VK_DOWN) {
        if (wrap16(scene.clientRect.bottom - 10) > scene.horizonY) {
            scene.backgroundDirty = 1;
            setHorizon(window, wrap16(scene.horizonY + 5));
        }
    }
}

// Adds step to a float field, then puts the stored result back to bound if it went past it on
// the side of the step. A value that was already beyond the other bound is only moved.
void stepClamped(float& value, float step, float bound) {
    value = value + step;
    if (step > 0 ? value > bound : value < bound) value = bound;
}

void setSelectedBuildingCount(HWND window, int16_t count) {
    BuildingSet* set = selectedBuildingSet();
    if (set != nullptr) set->buildingCount = count;
    requestFullRedraw(window);
}

} // namespace

void onKeyDown(HWND window, WORD key) {
    if (key == VK_F5) {
        deleteAllSets(window);
        return;
    }
    if (key == VK_F1) {
        showHelp(window, 0);
        return;
    }
    GetClientRect(window, &scene.clientRect);
    if (key >= VK_F2 && key <= VK_F9) {
        scene.setsPerClick = int16_t(key - 0x6F);
        return;
    }
    if (key == VK_TAB) {
        selectNextSet(window);
        return;
    }
    if (scene.editParameter == 3) {
        // Every key that reaches here repaints in building-location mode, moved or not.
        moveSelectedSet(key);
        requestFullRedraw(window);
        return;
    }
    adjustSideGapOrHorizon(window, key);
}

void onChar(HWND window, int8_t character) {
    switch (character) {
    case 8:
        deleteLastSet(window);
        break;
    case '+':
        stepClamped(scene.zoom, 0.5f, 2.0f);
        break;
    case '-':
        stepClamped(scene.zoom, -0.5f, 1.0f);
        break;
    case '0':
    case '1':
    case '2':
        setSelectedBuildingCount(window, int16_t(character - '0' + 1));
        break;
    case 'c':
        scene.backgroundDirty = 1;
        clearWindow(window);
        break;
    case 'h':
        stepClamped(scene.perspective, 1.0f, 40.0f);
        break;
    case 'l':
        stepClamped(scene.perspective, -1.0f, 2.0f);
        break;
    case 'n':
        scene.omitTallBuilding = wrap16(1 - scene.omitTallBuilding);
        break;
    case 26: // Ctrl+Z
        undoStep(window);
        break;
    case 25: // Ctrl+Y, and Ctrl+Shift+Z as the front ends give it
        redoStep(window);
        break;
    default:
        break;
    }
}
