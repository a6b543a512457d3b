// commands.h: the menu commands and the radio groups of the menu's check marks.
#pragma once

#include "platform/win16.h"

int16_t onCommand(WORD commandId, HWND window);
void checkRadioItem(HWND window, int16_t itemId, int16_t firstId, int16_t count);
