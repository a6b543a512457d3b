// landscape.h: the WM_PAINT handling: sky and ground, sun, lake, streets and their dashes, then
// the parameter pad and the building sets.
#pragma once

#include "platform/win16.h"

void paintScene(HWND window);
void drawTaperedQuad(HDC dc, double topWidth, double bottomHalfWidth, int16_t x, int16_t yTop,
                     int16_t yBottom);
void drawStreetBand(HDC dc, int16_t street, int16_t baseY, int16_t xLeft, int16_t band,
                    int16_t xRight);
