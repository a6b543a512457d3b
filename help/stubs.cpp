// stubs.cpp: placeholder bodies until the help texts land. FIXME: replace.
#include "help/help.h"

void showHelp(HWND, int16_t) {}
void showAbout(HWND) {}
