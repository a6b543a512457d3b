// wndproc.h: the main window's procedure, exported under the name the class names.
#pragma once

#include "platform/win16.h"

LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
