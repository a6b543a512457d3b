// layout.h: keeps perspective, groundScale and the sets' vertical positions in step with the
// client area and the horizon.
#pragma once

#include "platform/win16.h"

void updateLayout(HWND window, int16_t horizonMoved);
// Sets groundScale from the last client rectangle read and the horizon. Returns false, leaving
// it as it was, when the client area is at most 55 pixels high.
bool scaleGround();
void setHorizon(HWND window, int16_t y);
void clearWindow(HWND window);
