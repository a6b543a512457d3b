// buildings.h: placing a building set at a click and drawing sets, buildings and window grids.
#pragma once

#include "platform/win16.h"

void placeBuildingSet(HWND window, int16_t x, int16_t y);
void drawBuildingSet(HDC dc, int16_t setIndex, int16_t tallFloors, int16_t x, int16_t y);
