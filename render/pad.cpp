// pad.cpp: the four-arrow parameter pad in the bottom-right corner of the window: drawing it with
// its letter and highlight, following the part under the mouse, and the actions of its clicks on
// the lake size, the street distance and the selected set's row height.
#include "render/pad.h"

#include "scene/numbers.h"
#include "scene/scene.h"

namespace {

// The triangle being drawn, filled by drawArrowPair and passed to Polygon by drawArrow.
POINT arrowVertices[3];

void setVertices(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    arrowVertices[0] = {x0, y0};
    arrowVertices[1] = {x1, y1};
    arrowVertices[2] = {x2, y2};
}

// Moves all three vertices by (dx, dy) and the middle one, the tip, once more by (tipX, tipY).
void shiftVertices(int dx, int dy, int tipX, int tipY) {
    for (POINT& p : arrowVertices) {
        p.x = wrap16(p.x + dx);
        p.y = wrap16(p.y + dy);
    }
    arrowVertices[1].x = wrap16(arrowVertices[1].x + tipX);
    arrowVertices[1].y = wrap16(arrowVertices[1].y + tipY);
}

// A pad coordinate offset from padLeft or padTop, in the program's 16-bit arithmetic.
int16_t at(int16_t base, int offset) { return wrap16(base + offset); }

void drawArrow(HDC dc, int16_t index) {
    const bool hovered = index == scene.hoverPart;
    HGDIOBJ previousBrush = nullptr;
    if (hovered) previousBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Polygon(dc, arrowVertices, 3);
    if (hovered) SelectObject(dc, previousBrush);
}

void drawArrowPair(HDC dc, int16_t vertical, int16_t x, int16_t y) {
    if (vertical == 0) {
        setVertices(at(x, 20), y, x, at(y, 20), at(x, 20), at(y, 40));
        drawArrow(dc, 0);
        shiftVertices(40, 0, 40, 0);
        drawArrow(dc, 1);
    } else {
        setVertices(x, y, at(x, 20), at(y, -20), at(x, 40), y);
        drawArrow(dc, 2);
        shiftVertices(0, 50, 0, 40);
        drawArrow(dc, 3);
    }
}

} // namespace

void drawParameterPad(HDC dc) {
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(DKGRAY_BRUSH));
    scene.padLeft = at(scene.clientRect.right, -100);
    scene.padTop = at(scene.clientRect.bottom, -70);
    drawArrowPair(dc, 0, scene.padLeft, scene.padTop);
    drawArrowPair(dc, 1, at(scene.padLeft, 20), at(scene.padTop, -5));

    COLORREF previousBk = 0;
    if (scene.hoverPart == 4) previousBk = SetBkColor(dc, RGB(128, 128, 128));
    static const char letters[] = "LSHB";
    if (scene.editParameter >= 0 && scene.editParameter <= 3)
        TextOut(dc, at(scene.padLeft, 34), at(scene.padTop, 13), &letters[scene.editParameter], 1);
    if (scene.hoverPart == 4) SetBkColor(dc, previousBk);
    SelectObject(dc, previousBrush);
}

void updatePadHover(HWND window, int16_t x, int16_t y) {
    const int16_t left = scene.padLeft;
    const int16_t top = scene.padTop;
    scene.previousHoverPart = scene.hoverPart;
    scene.hoverPart = -1;
    if (x > left && y > top && y < at(top, 40)) {
        if (x < at(left, 35))
            scene.hoverPart = 0;
        else if (x > at(left, 45))
            scene.hoverPart = 1;
        else
            scene.hoverPart = 4;
    } else if (x > at(left, 20) && x < at(left, 60) && y > at(top, -25)) {
        scene.hoverPart = y < at(top, 20) ? 2 : 3;
    }
    if (scene.hoverPart != scene.previousHoverPart) {
        HDC dc = GetDC(window);
        drawParameterPad(dc);
        ReleaseDC(window, dc);
    }
}

void onPadClick(HWND window, int16_t x, int16_t y) {
    const int16_t left = scene.padLeft;
    const int16_t top = scene.padTop;
    int dx = 0;
    int dy = 0;
    if (y > top && y < at(top, 40)) {
        if (x > at(left, 34) && x < at(left, 44) && y > at(top, 13) && y < at(top, 33)) {
            scene.editParameter = scene.editParameter >= 3 ? 0 : wrap16(scene.editParameter + 1);
            requestFullRedraw(window);
            return;
        }
        const bool leftArrow = x < at(left, 40);
        if (scene.editParameter == 0) {
            if (leftArrow && scene.lakeWidthSteps > 1) {
                --scene.lakeWidthSteps;
                dx = -50;
            } else if (!leftArrow && scene.lakeWidthSteps < 8) {
                ++scene.lakeWidthSteps;
                dx = 50;
            }
        } else if (scene.editParameter == 1) {
            if (leftArrow && scene.streetSpacing > 10)
                scene.streetSpacing = wrap16(scene.streetSpacing - 5);
            else if (!leftArrow && scene.streetSpacing < 400)
                scene.streetSpacing = wrap16(scene.streetSpacing + 5);
        }
    } else if (x > at(left, 20) && x < at(left, 60)) {
        const bool upArrow = y < at(top, 20);
        if (scene.editParameter == 2) {
            // The selected set may be an entry past the used ones; it is then changed unseen.
            if (scene.selectedSet >= 0 && scene.selectedSet < MaxBuildingSets) {
                int16_t& floorHeight = scene.buildingSets[scene.selectedSet].floorHeight;
                if (upArrow && floorHeight < 20)
                    ++floorHeight;
                else if (!upArrow && floorHeight > 9)
                    --floorHeight;
            }
        } else if (upArrow && scene.lakeDepthSteps > 1) {
            --scene.lakeDepthSteps;
            dy = -50;
        } else if (!upArrow && scene.lakeDepthSteps < 8) {
            ++scene.lakeDepthSteps;
            dy = 50;
        }
    }
    for (int i = 0; i <= scene.lastSetIndex && i < MaxBuildingSets; ++i) {
        scene.buildingSets[i].x = wrap16(scene.buildingSets[i].x + dx);
        scene.buildingSets[i].y = wrap16(scene.buildingSets[i].y + dy);
    }
    requestFullRedraw(window);
}
