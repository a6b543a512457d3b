// commands.cpp: the menu commands (WM_COMMAND) and the radio groups of the menu's check marks.
// Each command changes the scene, then its marks, then redraws; the marks live in the menu alone
// and nothing reads them back. Load and save report success in an information box.
#include "input/commands.h"

#include <cstdio>

#include "help/help.h"
#include "input/selected.h"
#include "resources/commandids.h"
#include "scene/numbers.h"
#include "scene/scene.h"
#include "storage/settings.h"

namespace {

const char* const settingsWhat = "landscape settings and buildings";

// Checks the item when the condition holds, else unchecks it.
void checkWhen(HMENU menu, UINT id, bool checked) {
    CheckMenuItem(menu, id, checked ? MF_CHECKED : MF_UNCHECKED);
}

// The scene flag behind each item of "&draw ...", or null for any other identifier.
int16_t* drawnPartFlag(WORD id) {
    switch (id) {
    case cmdDrawLake: return &scene.showLake;
    case cmdDrawBackground: return &scene.showBackground;
    case cmdDrawStreets: return &scene.showStreets;
    case cmdDrawSun: return &scene.showSun;
    default: return nullptr;
    }
}

// Flips a part of the picture on or off and sets its item's mark to the new value.
void toggleDrawnPart(HWND window, HMENU menu, UINT id, int16_t& flag) {
    flag = wrap16(1 - flag);
    checkWhen(menu, id, flag == 1);
    requestFullRedraw(window);
}

// Sets one of a pair of choices (streets, sun size): the item chosen is checked, then its
// partner unchecked.
void checkPair(HMENU menu, UINT chosen, UINT other) {
    CheckMenuItem(menu, chosen, MF_CHECKED);
    CheckMenuItem(menu, other, MF_UNCHECKED);
}

// One or two horizontal streets, or one or two vertical ones.
void chooseStreetCount(HWND window, HMENU menu, WORD id) {
    const bool horizontal = id <= cmdTwoHorizontalStreets;
    const WORD one = horizontal ? cmdOneHorizontalStreet : cmdOneVerticalStreet;
    int16_t& count = horizontal ? scene.horizontalStreets : scene.verticalStreets;
    count = int16_t(id - one + 1);
    checkPair(menu, id, id == one ? one + 1 : one);
    requestFullRedraw(window);
}

void loadCommand(HWND window) {
    if (loadSettings(defaultSettingsPath) != 1) return; // loadSettings has shown the error box.
    requestFullRedraw(window);
    std::snprintf(scene.textBuffer, sizeof scene.textBuffer, "%s loaded", settingsWhat);
    MessageBox(window, scene.textBuffer, "Load Info", MB_OK);
}

void saveCommand(HWND window) {
    if (saveSettings(defaultSettingsPath) != 1) return; // saveSettings has shown the error box.
    std::snprintf(scene.textBuffer, sizeof scene.textBuffer, "%s saved to %s", settingsWhat,
                  defaultSettingsPath);
    MessageBox(window, scene.textBuffer, "Save Info", MB_OK);
}

void setSunSize(HWND window, HMENU menu, int16_t size) {
    scene.sunSize = size;
    if (size == 1)
        checkPair(menu, cmdSmallSun, cmdLargeSun);
    else
        checkPair(menu, cmdLargeSun, cmdSmallSun);
    // The sun sizes switch sky and ground on but leave the mark of "... &background" alone.
    scene.showBackground = 1;
    requestFullRedraw(window);
}

} // namespace

void checkRadioItem(HWND window, int16_t itemId, int16_t firstId, int16_t count) {
    HMENU menu = GetMenu(window);
    for (int16_t i = 0; i < count; ++i) CheckMenuItem(menu, UINT(firstId + i), MF_UNCHECKED);
    CheckMenuItem(menu, UINT(itemId), MF_CHECKED);
}

int16_t onCommand(WORD commandId, HWND window) {
    // Quit, About and the help topics: carried out before the menu is fetched, result 0.
    switch (commandId) {
    case cmdQuit:
        DestroyWindow(window); // The window is gone: nothing may use it after this.
        return 0;
    case cmdCopyright:
        showAbout(window);
        return 0;
    case cmdMainHelp:
    case cmdLakesHelp:
    case cmdSizesHelp:
        showHelp(window, int16_t(commandId - cmdMainHelp));
        return 0;
    default:
        break;
    }

    HMENU menu = GetMenu(window);
    const int16_t id = int16_t(commandId);
    if (id >= cmdNoSideBuilding && id <= cmdTwoSideBuildings) {
        BuildingSet* set = selectedBuildingSet();
        if (set != nullptr) set->buildingCount = int16_t(id - cmdNoSideBuilding + 1);
        checkRadioItem(window, id, cmdNoSideBuilding, 3);
        requestFullRedraw(window);
        return 1;
    }
    if (id >= cmdRepetitions1 && id <= cmdRepetitions9) {
        scene.setsPerClick = int16_t(id - cmdRepetitions1 + 1);
        checkRadioItem(window, id, cmdRepetitions1, repetitionChoices);
        return 1;
    }
    if (id >= cmdEditLake && id <= cmdEditBuildingLocation) {
        scene.editParameter = int16_t(id - cmdEditLake);
        checkRadioItem(window, id, cmdEditLake, 4);
        requestFullRedraw(window);
        return 1;
    }
    if (int16_t* flag = drawnPartFlag(commandId)) {
        toggleDrawnPart(window, menu, commandId, *flag);
        return 1;
    }
    if (commandId >= cmdOneHorizontalStreet && commandId <= cmdTwoVerticalStreets) {
        chooseStreetCount(window, menu, commandId);
        return 1;
    }
    switch (commandId) {
    case cmdDeleteAllObjects:
        deleteAllSets(window);
        return 1;
    case cmdDeleteLastObject:
        deleteLastSet(window);
        return 1;
    case cmdSelectNextObject:
        selectNextSet(window);
        return 1;
    case cmdLoadSettings:
        loadCommand(window);
        return 1;
    case cmdSaveSettings:
        saveCommand(window);
        return 1;
    case cmdIncludeTallBuilding:
        scene.omitTallBuilding = wrap16(1 - scene.omitTallBuilding);
        checkWhen(menu, cmdIncludeTallBuilding, scene.omitTallBuilding == 0);
        return 1;
    case cmdRandomTallSize:
        scene.randomTallFloors = scene.randomTallFloors == 0 ? 1 : 0;
        checkWhen(menu, cmdRandomTallSize, scene.randomTallFloors == 1);
        return 1;
    case cmdSmallSun:
    case cmdLargeSun:
        setSunSize(window, menu, int16_t(commandId - cmdSmallSun + 1));
        return 1;
    default:
        return 0; // cmdCopyToClipboard (grayed, no command) and every identifier the menu does not have.
    }
}
