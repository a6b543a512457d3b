// buildings.h: placing a building set at a click and drawing sets, buildings and window grids.
#pragma once

#include "platform/win16.h"

void placeBuildingSet(HWND window, int16_t x, int16_t y);
void drawBuildingSet(HDC dc, int16_t setIndex, int16_t tallFloors, int16_t x, int16_t y);
void drawBuilding(HDC dc, int16_t setIndex, int16_t rows, int16_t xA, int16_t yA, int16_t xB,
                  int16_t yB, int16_t depth);
void drawWindowGrid(HDC dc, int16_t setIndex, int16_t rows, int16_t x, int16_t y, double colWidth,
                    double rowHeight);
