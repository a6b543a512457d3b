// landscape.h: the WM_PAINT handling: sky and ground, sun, lake, streets and their dashes, then
// the parameter pad and the building sets.
#pragma once

#include "platform/win16.h"

void paintScene(HWND window);
