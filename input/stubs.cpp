// stubs.cpp: placeholder bodies until the input handling lands. FIXME: replace.
#include "input/commands.h"
#include "input/keyboard.h"
#include "input/mouse.h"

void onMouseMove(HWND, int16_t, int16_t) {}
void onLeftButtonDown(HWND, int16_t, int16_t) {}
void onLeftButtonUp(HWND) {}
void onRightButtonDown(HWND) {}
void restoreCursor() {}
void onKeyDown(HWND, WORD) {}
void onChar(HWND, int8_t) {}
int16_t onCommand(WORD, HWND) { return 0; }
