// keyboard.h: the key bindings, by virtual-key code (WM_KEYDOWN) and by character (WM_CHAR).
#pragma once

#include "platform/win16.h"

void onKeyDown(HWND window, WORD key);
void onChar(HWND window, int8_t character);
