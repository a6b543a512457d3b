// layout.cpp: keeps perspective, groundScale and the building sets' vertical positions in step
// with the client area and the horizon, and the two operations that repaint at once after a
// horizon move or a clear.
#include "render/layout.h"

#include "scene/numbers.h"
#include "scene/scene.h"

bool scaleGround() {
    const RECT& client = scene.clientRect;
    const int ground = client.bottom - 55;
    if (ground <= 0) return false;
    const int16_t groundDepth = wrap16(client.bottom - scene.horizonY);
    scene.groundScale = float(double(groundDepth) / ground);
    return true;
}

void updateLayout(HWND window, int16_t horizonMoved) {
    GetClientRect(window, &scene.clientRect);
    const RECT& client = scene.clientRect;

    // The perspective follows the last horizon move, scaled by the client height. A client area
    // of height 0 gives no divisor: the perspective then keeps its value.
    const float divisor = float(wrap16(client.bottom - client.top) * 5.0 / scene.referenceHeight);
    if (divisor != 0.0f) {
        const int16_t rise = wrap16(scene.horizonY - scene.previousHorizonY);
        float perspective = float(double(scene.perspective) - rise / double(divisor));
        if (perspective > 40.0f)
            perspective = 40.0f;
        else if (!(perspective >= 2.0f)) // also catches a NaN from an infinite quotient
            perspective = 2.0f;
        scene.perspective = perspective;
    }

    if (!scaleGround()) return;

    if (horizonMoved != 1) return;
    // Right after a horizon move every set keeps its bottom line in proportion between the
    // horizon and the bottom edge. With the old horizon on the bottom edge there is no proportion
    // to keep, and the sets stay where they are.
    const int16_t oldDepth = wrap16(client.bottom - scene.previousHorizonY);
    if (oldDepth == 0) return;
    const int16_t groundDepth = wrap16(client.bottom - scene.horizonY);
    const float ratio = float(double(groundDepth) / oldDepth);
    const int16_t lift = truncTo16(100.0 * double(scene.zoom));
    for (int i = 0; i <= scene.lastSetIndex && i < MaxBuildingSets; ++i) {
        BuildingSet& set = scene.buildingSets[i];
        const int16_t fromOldHorizon = wrap16(set.y + lift - scene.previousHorizonY);
        set.y = truncTo16(scene.horizonY + fromOldHorizon * double(ratio) - lift);
    }
}

void setHorizon(HWND window, int16_t y) {
    scene.previousHorizonY = scene.horizonY;
    scene.horizonY = y;
    updateLayout(window, 1);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

void clearWindow(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}
