// mouse.h: the four mouse messages: pad highlight, resize cursor and horizon drag, placement,
// and the zoom toggle of the right button.
#pragma once

#include "platform/win16.h"

void onMouseMove(HWND window, int16_t x, int16_t y);
void onLeftButtonDown(HWND window, int16_t x, int16_t y);
void onLeftButtonUp(HWND window);
void onRightButtonDown(HWND window);
