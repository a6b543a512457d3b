// paint_scene.h: what the paint benchmarks share: the program's window opened on the backend in
// use, and the scenes they paint (100 building sets, and the heavy case).
#pragma once

#include "app/wndproc.h"
#include "platform/core/core.h"
#include "scene/scene.h"

namespace benchscene {

// Starts the core afresh on backend and opens the program's window (shown, not yet painted).
inline HWND openWindow(platform::Backend& backend) {
    core::resetState();
    scene = Scene{};
    platform::setBackend(&backend);
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WNDPROC;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "Brenvale";
    RegisterClass(&wc);
    HWND handle = CreateWindow("Brenvale", "Brenvale", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 470, 270, nullptr,
                               nullptr, nullptr, nullptr);
    ShowWindow(handle, SW_SHOWNORMAL);
    return handle;
}

// Forgets the window and the scene.
inline void closeAll() {
    core::resetState();
    platform::setBackend(nullptr);
    scene = Scene{};
}

// Fills the table with 100 sets on a 10 x 10 grid over a 1920-pixel-wide client area.
inline void placeHundredSets(int16_t floorHeight, int16_t tallFloors) {
    for (int i = 0; i < MaxBuildingSets; ++i)
        scene.buildingSets[i] = BuildingSet{3, floorHeight, tallFloors, int16_t(i % 10 * 192),
                                            int16_t(100 + i / 10 * 95)};
    scene.lastSetIndex = MaxBuildingSets - 1;
}

// 100 sets of nine repetitions at zoom 2 with nine tall rows of 20 pixels.
inline void makeHeavy() {
    placeHundredSets(20, 9);
    scene.setsPerClick = 9;
    scene.zoom = 2.0f;
}

} // namespace benchscene
