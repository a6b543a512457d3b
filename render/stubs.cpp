// stubs.cpp: placeholder bodies until the rendering lands. FIXME: replace with the real code.
#include "render/buildings.h"
#include "render/landscape.h"
#include "render/layout.h"
#include "render/pad.h"
#include "scene/scene.h"

void updateLayout(HWND window, int16_t) { GetClientRect(window, &scene.clientRect); }
void setHorizon(HWND, int16_t) {}
void clearWindow(HWND) {}
void paintScene(HWND window) {
    PAINTSTRUCT ps;
    BeginPaint(window, &ps);
    GetClientRect(window, &scene.clientRect);
    EndPaint(window, &ps);
}
void placeBuildingSet(HWND, int16_t, int16_t) {}
void updatePadHover(HWND, int16_t, int16_t) {}
void onPadClick(HWND, int16_t, int16_t) {}
