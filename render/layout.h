// layout.h: keeps perspective, groundScale and the sets' vertical positions in step with the
// client area and the horizon.
#pragma once

#include "platform/win16.h"

void updateLayout(HWND window, int16_t horizonMoved);
void setHorizon(HWND window, int16_t y);
void clearWindow(HWND window);
