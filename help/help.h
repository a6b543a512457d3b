// help.h: the help topics and the About box, shown in message boxes.
#pragma once

#include "platform/win16.h"

void showHelp(HWND window, int16_t topic);
void showAbout(HWND window);
