// pad.h: the four-arrow parameter pad in the bottom-right corner: drawing, hover and clicks.
#pragma once

#include "platform/win16.h"

void drawParameterPad(HDC dc);
void updatePadHover(HWND window, int16_t x, int16_t y);
void onPadClick(HWND window, int16_t x, int16_t y);
