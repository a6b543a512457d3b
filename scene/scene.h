// scene.h: the one Scene record with its constants and tables, the BuildingSet table, and the
// operations on that table that the keyboard and the menu share.
// Every handler reads and changes the global `scene` directly; nothing resets it as a whole.
#pragma once

#include <cstdint>

#include "platform/win16.h"

constexpr int16_t MaxBuildingSets = 100;

struct BuildingSet {
    int16_t buildingCount;
    int16_t floorHeight;
    int16_t tallFloors;
    int16_t x;
    int16_t y;
};

struct Scene {
    int16_t draggingHorizon = 0;
    int16_t backgroundDirty = 1;
    int16_t randomTallFloors = 1;
    int16_t sunSize = 1;
    int16_t referenceHeight = 270;
    int16_t sizeCursorShown = 0;
    int16_t horizonY = 55;
    int16_t hoverPart = -1;
    int16_t editParameter = 0;
    int16_t selectedSet = 0;
    int16_t streetSpacing = 250;
    int16_t showStreets = 1;
    int16_t showBackground = 1;
    int16_t showLake = 1;
    int16_t showSun = 1;
    int16_t lakeWidthSteps = 1;
    int16_t lakeDepthSteps = 1;
    int16_t horizontalStreets = 2;
    int16_t verticalStreets = 2;
    int16_t windowColumns = 10;
    int16_t sideGap = 0;
    int16_t sideFloors[3] = {10, 2, 2};
    int16_t buildingWidths[3] = {50, 100, 100};
    int16_t buildingDepths[3] = {50, 200, 200};
    int16_t lastClickX = -1;
    int16_t lastClickY = -1;
    int16_t omitTallBuilding = 0;
    int16_t setsPerClick = 1;
    float groundScale = 1.0f;
    float zoom = 1.0f;
    float perspective = 10.0f;
    // Distances below the lake's bottom of each horizontal street's roadway (band 0) and centre
    // line (band 1), upper and lower edge, in unscaled pixels.
    float streetBands[2][2][2] = {{{10, 20}, {14, 16}}, {{60, 70}, {64, 66}}};
    int16_t lastSetIndex = -1;
    BuildingSet buildingSets[MaxBuildingSets] = {};
    int16_t previousHorizonY = 0;
    int16_t padTop = 0;
    int16_t padLeft = 0;
    int16_t previousHoverPart = 0;
    int16_t lakeTopY = 0;
    char textBuffer[255] = {};
    HCURSOR savedCursor = nullptr;
    RECT clientRect = {0, 0, 0, 0};
};

extern Scene scene;

// Sets backgroundDirty, invalidates the whole client area with erase and repaints at once.
void requestFullRedraw(HWND window);
// Drops the last set (nothing when there is none); the selection stays where it was.
void deleteLastSet(HWND window);
// Empties the table and repaints, also when it was empty.
void deleteAllSets(HWND window);
// Selects the next set, cyclically, and repaints.
void selectNextSet(HWND window);
