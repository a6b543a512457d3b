// landscape.cpp: the WM_PAINT handling. Draws sky and ground (when due), sun, lake, the vertical
// and horizontal street roadways and their dashed centre lines, then has the parameter pad and
// every building set drawn on top. Every position is computed afresh from the scene at each paint.
#include "render/landscape.h"

#include "render/buildings.h"
#include "render/pad.h"
#include "scene/numbers.h"
#include "scene/scene.h"

namespace {

// The table streetBands has rows for two horizontal streets; a count from a settings file can be
// larger, and drawStreetBand draws only the streets the table describes.
constexpr int16_t bandedStreets = 2;

HBRUSH createSolidBrush(COLORREF color) {
    LOGBRUSH description{BS_SOLID, color, 0};
    return CreateBrushIndirect(&description);
}

void fillWithNewBrush(HDC dc, int16_t left, int16_t top, int16_t right, int16_t bottom,
                      COLORREF color) {
    HBRUSH brush = createSolidBrush(color);
    RECT area{left, top, right, bottom};
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

void drawEllipseWithNewBrush(HDC dc, int16_t left, int16_t top, int16_t right, int16_t bottom,
                             COLORREF color) {
    HBRUSH brush = createSolidBrush(color);
    HGDIOBJ previous = SelectObject(dc, brush);
    Ellipse(dc, left, top, right, bottom);
    SelectObject(dc, previous);
    DeleteObject(brush);
}

// A vertical street or a dash of one: topWidth wide at yTop, widening to twice bottomHalfWidth
// at yBottom about the same middle.
void drawTaperedQuad(HDC dc, double topWidth, double bottomHalfWidth, int16_t x, int16_t yTop,
                     int16_t yBottom) {
    const int16_t bottomMiddle = wrap16(x + truncTo16(topWidth / 2));
    const int16_t halfWidth = truncTo16(bottomHalfWidth);
    const POINT corners[4] = {
        {x, yTop},
        {wrap16(x + truncTo16(topWidth)), yTop},
        {wrap16(bottomMiddle + halfWidth), yBottom},
        {wrap16(bottomMiddle - halfWidth), yBottom},
    };
    Polygon(dc, corners, 4);
}

// A horizontal street (band 0) or a dash of one (band 1) from xLeft to xRight, its top and bottom
// taken from the street table and scaled below baseY.
void drawStreetBand(HDC dc, int16_t street, int16_t baseY, int16_t xLeft, int16_t band,
                    int16_t xRight) {
    if (street < 0 || street >= bandedStreets || band < 0 || band > 1) return;
    const float* edges = scene.streetBands[street][band];
    const int16_t top = wrap16(baseY + truncTo16(double(scene.groundScale) * edges[0]));
    const int16_t bottom = wrap16(baseY + truncTo16(double(scene.groundScale) * edges[1]));
    const POINT corners[4] = {{xLeft, top}, {xRight, top}, {xRight, bottom}, {xLeft, bottom}};
    Polygon(dc, corners, 4);
}

// Dashes cover the fraction t to t + 0.08 of a street, t stepping by 0.1 from 0 while below 1;
// the accumulated sum stays just below 1 after ten steps, so every street gets eleven dashes.
constexpr double dashStep = 0.1;
constexpr double dashLength = 0.08;

void drawStreets(HDC dc, int16_t lakeRight, int16_t lakeBottom) {
    const RECT& client = scene.clientRect;
    const int16_t groundDepth = wrap16(client.bottom - scene.horizonY);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(BLACK_BRUSH));

    for (int16_t i = 0; i < scene.verticalStreets; ++i) {
        const int16_t x = wrap16(lakeRight + i * scene.streetSpacing + 2);
        drawTaperedQuad(dc, 5.0, 10.0, x, scene.horizonY, client.bottom);
    }
    for (int16_t i = 0; i < scene.horizontalStreets; ++i)
        drawStreetBand(dc, i, lakeBottom, 0, 0, client.right);

    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    for (int16_t i = 0; i < scene.verticalStreets; ++i) {
        const int16_t x = wrap16(lakeRight + i * scene.streetSpacing + 5);
        for (double t = 0.0; t < 1.0; t += dashStep) {
            const int16_t top = wrap16(scene.horizonY + truncTo16(groundDepth * t));
            const int16_t bottom = wrap16(scene.horizonY + truncTo16(groundDepth * (t + dashLength)));
            drawTaperedQuad(dc, 1 + 2 * t, 1 + 2 * (t + dashLength), x, top, bottom);
        }
    }
    for (int16_t i = 0; i < scene.horizontalStreets; ++i) {
        for (double t = 0.0; t < 1.0; t += dashStep) {
            drawStreetBand(dc, i, lakeBottom, truncTo16(client.right * t), 1,
                           truncTo16(client.right * (t + dashLength)));
        }
    }
    SelectObject(dc, previous);
}

} // namespace

void paintScene(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    GetClientRect(window, &scene.clientRect);
    const RECT& client = scene.clientRect;

    if (scene.showBackground == 1 && scene.backgroundDirty == 1) {
        scene.backgroundDirty = 0;
        const int16_t horizon = wrap16(client.top + scene.horizonY);
        fillWithNewBrush(dc, client.left, horizon, client.right, client.bottom, RGB(0, 128, 0));
        fillWithNewBrush(dc, client.left, client.top, client.right, horizon, RGB(0, 255, 255));
    }

    const double groundScale = scene.groundScale;
    const int16_t lakeRight = wrap16(50 * scene.lakeWidthSteps + 30);
    scene.lakeTopY =
        wrap16(scene.horizonY + truncTo16(groundScale * (25 - 2 * scene.lakeDepthSteps)));
    const int16_t lakeBottom =
        wrap16(scene.lakeTopY + truncTo16(scene.lakeDepthSteps * groundScale * 20));

    if (scene.showSun == 1) {
        const int16_t top = scene.horizonY >= 30 ? 10 : wrap16(scene.horizonY - 20);
        const int16_t size = wrap16(20 * scene.sunSize);
        drawEllipseWithNewBrush(dc, 10, top, wrap16(10 + size), wrap16(top + size),
                                RGB(255, 255, 0));
    }
    if (scene.showLake == 1)
        drawEllipseWithNewBrush(dc, 30, scene.lakeTopY, lakeRight, lakeBottom, RGB(0, 0, 255));
    if (scene.showStreets == 1) drawStreets(dc, lakeRight, lakeBottom);
    if (scene.showLake == 1 || scene.showStreets == 1) drawParameterPad(dc);

    for (int16_t i = 0; i <= scene.lastSetIndex && i < MaxBuildingSets; ++i) {
        const BuildingSet& set = scene.buildingSets[i];
        drawBuildingSet(dc, i, set.tallFloors, set.x, set.y);
    }
    EndPaint(window, &paint);
}
