// buildings.cpp: placing a building set where the user clicked, and drawing sets: each building
// as an oblique outline, a front face of window cells shifted down and to the right, and depth
// lines joining the two. A set is drawn setsPerClick times side by side.
#include "render/buildings.h"

#include "scene/numbers.h"
#include "scene/scene.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Positions within a set index the three-entry tables sideFloors, buildingWidths and
// buildingDepths; a set from a settings file may claim more buildings than those describe.
constexpr int16_t tablePositions = 3;

bool isTableIndex(int16_t setIndex) { return setIndex >= 0 && setIndex < MaxBuildingSets; }

void reportTableFull(HWND window) {
    MessageBox(window,
               "The table of building sets is full: it holds 100 sets.\n"
               "Delete a set first, then place the new one.",
               "Building sets", MB_OK);
}

// The truncated multiples of a step, where a grid and its depth lines put their edges:
// starts[i] is truncTo16(i * step) for i <= count and ends[i] is truncTo16(i * step + step) for
// i < count. A cell's bottom is truncated from r * step + step, not taken from the next row's
// top: the two can differ by a pixel, and the cell keeps its own.
struct StepTable {
    double step = 0;
    int count = -1;
    std::vector<int16_t> starts, ends;

    // The table for this step, worked out again only when the step or the count is new: each
    // building position of a set has tables of its own, which its repetitions and the other
    // sets share. This serves the heavy scene at 1920 x 1080, whose paint takes 9 % longer when
    // every building works its edges out (a NaN step is new every time).
    const StepTable& of(double newStep, int newCount) {
        newCount = newCount > 0 ? newCount : 0;
        if (newStep == step && newCount == count) return *this;
        step = newStep;
        count = newCount;
        starts.resize(std::size_t(count) + 1);
        ends.resize(std::size_t(count));
        for (int i = 0; i <= count; ++i) starts[std::size_t(i)] = truncTo16(i * step);
        for (int i = 0; i < count; ++i) ends[std::size_t(i)] = truncTo16(i * step + step);
        return *this;
    }
};

// The edges of the rows and of the columns, a table for each building position.
StepTable rowSteps[tablePositions], columnSteps[tablePositions];

void drawWindowGrid(HDC dc, int16_t setIndex, int16_t rows, int16_t x, int16_t y, const StepTable& columns,
                    const StepTable& rowEdges) {
    const bool selected = setIndex == scene.selectedSet;
    HGDIOBJ previousBrush = nullptr;
    if (selected) previousBrush = SelectObject(dc, GetStockObject(GRAY_BRUSH));
    // Every column has the same row edges, so they are placed once per grid: on the stack for
    // the usual grids, where the calls cannot change them and the loop keeps its pointer.
    struct RowEdges {
        int16_t top, bottom;
    };
    constexpr int stackRows = 64;
    RowEdges onStack[stackRows];
    static std::vector<RowEdges> tall; // a grid of more rows than that
    const int rowCount = rows > 0 ? rows : 0;
    RowEdges* edges = onStack;
    if (rowCount > stackRows) {
        tall.resize(std::size_t(rowCount));
        edges = tall.data();
    }
    for (int r = 0; r < rowCount; ++r)
        edges[r] = RowEdges{wrap16(y + rowEdges.starts[std::size_t(r)]), wrap16(y + rowEdges.ends[std::size_t(r)])};
    for (int i = 0; i < scene.windowColumns; ++i) {
        const int16_t left = wrap16(x + columns.starts[std::size_t(i)]);
        const int16_t right = wrap16(x + columns.ends[std::size_t(i)]);
        for (int r = 0; r < rowCount; ++r) Rectangle(dc, left, edges[r].top, right, edges[r].bottom);
    }
    if (selected) SelectObject(dc, previousBrush);
}

// Where a building's calls go, worked out from its corners as drawBuilding draws it.
struct BuildingShape {
    int16_t x1, y1, x2, y2; // the outline
    int16_t dx, dy;         // the face's shift from the outline
    int16_t fx, fy;         // the face's top left corner
    int16_t faceRight;
    int16_t endX, endY; // where the last depth line ends
    const StepTable* columns;
    const StepTable* rows;
    // The box of every pixel the calls may draw, when no coordinate of theirs wraps.
    bool boxed;
    RECT box;
};

// The smallest and largest edges of a grid of count steps: the edges are truncated from
// multiples of the step, so the first and last of each kind are the extremes.
void gridExtremes(const StepTable& t, int count, int& low, int& high) {
    const int last = t.starts[std::size_t(count)];
    const int firstEnd = count > 0 ? t.ends[0] : 0;
    const int lastEnd = count > 0 ? t.ends[std::size_t(count) - 1] : last;
    low = std::min({0, last, firstEnd, lastEnd});
    high = std::max({0, last, firstEnd, lastEnd});
}

// The box of the outline, the face and the face moved back by the depth, where the depth lines
// end; end points included. False when a coordinate of the calls would wrap, so that no box of
// 16-bit corners could hold them.
bool boxOf(BuildingShape& b, int rows) {
    if (scene.windowColumns <= 0 || rows < 0 || b.fx != b.x1 + b.dx || b.fy != b.y1 + b.dy) return false;
    int gx0, gx1, gy0, gy1;
    gridExtremes(*b.columns, scene.windowColumns, gx0, gx1);
    gridExtremes(*b.rows, rows, gy0, gy1);
    const int left = std::min({int(b.x1), b.fx + gx0, b.fx + gx0 - b.dx});
    const int right = std::max({int(b.x2), b.fx + gx1, b.fx + gx1 - b.dx});
    const int top = std::min({int(b.y1), b.fy + gy0, b.fy + gy0 - b.dy});
    const int bottom = std::max({int(b.y2), b.fy + gy1, b.fy + gy1 - b.dy});
    if (left < INT16_MIN || top < INT16_MIN || right >= INT16_MAX || bottom >= INT16_MAX) return false;
    b.box = RECT{int16_t(left), int16_t(top), int16_t(right + 1), int16_t(bottom + 1)};
    return true;
}

BuildingShape shapeOf(int16_t setIndex, int16_t position, int16_t rows, int16_t xA, int16_t yA, int16_t xB, int16_t yB,
                      int16_t depth) {
    BuildingShape b{};
    b.x1 = xA < xB ? xA : xB;
    b.x2 = xA < xB ? xB : xA;
    b.y1 = yA < yB ? yA : yB;
    b.y2 = yA < yB ? yB : yA;
    // The face is shifted by a fixed number of pixels per depth unit: windowColumns across and
    // the truncated perspective down, whatever the zoom.
    const int dxWide = depth * scene.windowColumns;
    const int dyWide = depth * truncTo16(scene.perspective);
    b.dx = wrap16(dxWide);
    b.dy = wrap16(dyWide);
    const double colWidth = double(wrap16(b.x2 - b.x1)) / scene.windowColumns;
    const double rowHeight = scene.buildingSets[setIndex].floorHeight;
    b.fx = wrap16(b.x1 + b.dx);
    b.fy = wrap16(b.y1 + b.dy);
    b.columns = &columnSteps[position].of(colWidth, scene.windowColumns);
    b.rows = &rowSteps[position].of(rowHeight, rows);
    const int16_t faceOffset = scene.windowColumns >= 0 ? b.columns->starts[std::size_t(scene.windowColumns)]
                                                        : truncTo16(scene.windowColumns * colWidth);
    b.faceRight = wrap16(b.fx + faceOffset);
    b.endX = wrap16((rows >= 0 ? b.fx : b.faceRight) - b.dx);
    b.endY = wrap16((rows >= 0 ? wrap16(b.fy + b.rows->starts[std::size_t(rows)]) : b.fy) - b.dy);
    b.boxed = b.dx == dxWide && b.dy == dyWide && boxOf(b, rows);
    return b;
}

void drawBuilding(HDC dc, int16_t setIndex, int16_t rows, const BuildingShape& b) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ previousPen = SelectObject(dc, pen);

    MoveTo(dc, b.x1, b.y2);
    LineTo(dc, b.x1, b.y1);
    LineTo(dc, b.x2, b.y1);

    drawWindowGrid(dc, setIndex, rows, b.fx, b.fy, *b.columns, *b.rows);

    MoveTo(dc, b.faceRight, b.fy);
    LineTo(dc, wrap16(b.faceRight - b.dx), wrap16(b.fy - b.dy));
    for (int i = 0; i <= rows; ++i) {
        const int16_t rowY = wrap16(b.fy + b.rows->starts[std::size_t(i)]);
        MoveTo(dc, b.fx, rowY);
        LineTo(dc, wrap16(b.fx - b.dx), wrap16(rowY - b.dy));
    }

    SelectObject(dc, previousPen);
    DeleteObject(pen);
}

// The click point lies this many pixels above a set's base, and each building of a repetition
// moves the next repetition this far to the right.
int16_t zoomUnit() { return truncTo16(100 * double(scene.zoom)); }

// Building j of a set in repetition k: its rows, depth and corners.
struct Placement {
    int16_t rows, depth, left, top, right, bottom;
};

Placement place(const BuildingSet& set, int16_t j, int k, int16_t tallFloors, int16_t x, int16_t y) {
    const double zoom = scene.zoom;
    const int16_t unit = zoomUnit();
    Placement p{};
    p.bottom = wrap16(y + unit);
    const int16_t repetition = wrap16(x + k * set.buildingCount * unit);
    p.left = wrap16(repetition + truncTo16(j * zoom) * (10 * j + 100));
    if (j > 0) p.left = wrap16(p.left + scene.sideGap - 20);
    p.right = wrap16(p.left + truncTo16(scene.buildingWidths[j] * zoom));
    p.rows = j == 0 ? tallFloors : scene.sideFloors[j];
    p.depth = int16_t(scene.buildingDepths[j] * 2 / 100);
    const int16_t rise = wrap16(100 - set.floorHeight * p.rows);
    p.top = wrap16(y + truncTo16(rise * zoom));
    return p;
}

BuildingShape shapeOf(int16_t setIndex, int16_t position, const Placement& p) {
    return shapeOf(setIndex, position, p.rows, p.right, p.top, p.left, p.bottom, p.depth);
}

} // namespace

void placeBuildingSet(HWND window, int16_t x, int16_t y) {
    // The table is never written past its end: a click with every entry in use only says so.
    if (scene.lastSetIndex >= MaxBuildingSets - 1) {
        reportTableFull(window);
        return;
    }
    if (scene.lastSetIndex < -1) return; // no entry to append to

    scene.lastSetIndex = wrap16(scene.lastSetIndex + 1);
    BuildingSet& set = scene.buildingSets[scene.lastSetIndex];
    set.x = x;
    set.y = y;
    scene.lastClickX = x;
    scene.lastClickY = y;

    int16_t tallFloors = 5;
    if (scene.randomTallFloors == 1) {
        const int32_t r = nextRandom();
        tallFloors = int16_t(r * 7 / 32768 + 3);
    }
    set.buildingCount = 3;
    set.floorHeight = 9;
    set.tallFloors = tallFloors;

    HDC dc = GetDC(window);
    drawBuildingSet(dc, scene.lastSetIndex, tallFloors, x, y);
    ReleaseDC(window, dc);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// A building wholly outside the DC's clip would draw nothing: it is left out. This serves the
// heavy scene in the program's own 460 x 230 window, most of which lies outside it (a paint of
// 0.46 ms drawn whole, 0.06 ms culled), and its repetitions past the right edge at 1920 x 1080.
// While no coordinate wraps, the repetitions of a building are copies of the first one, each
// shifted by the same step: the box of the first is shifted to each, and when the box from the
// first to the last holds nothing the clip shows, they are all left out at once (boxing each
// building on its own instead makes the 460 x 230 paint 0.12 ms and the 1920 x 1080 one 4 % to
// 6 % longer). Where a coordinate would wrap, each building is boxed on its own. The current
// position is left where the last building's last depth line would have left it.
void drawBuildingSet(HDC dc, int16_t setIndex, int16_t tallFloors, int16_t x, int16_t y) {
    if (!isTableIndex(setIndex) || scene.setsPerClick <= 0) return;
    const BuildingSet& set = scene.buildingSets[setIndex];
    const int16_t first = scene.omitTallBuilding > 0 ? scene.omitTallBuilding : 0;
    const int16_t end = set.buildingCount < tablePositions ? set.buildingCount : tablePositions;
    const int lastRepetition = scene.setsPerClick - 1;
    const long long step = (long long)set.buildingCount * zoomUnit();
    // How far repetition k lies to the right of the first, in 16 bits as the drawing adds it.
    const auto shiftOf = [step](int k) { return int16_t(k * step); };

    struct Repetitions {
        bool shifted = false; // the repetitions are shifted copies of the first
        bool hidden = false;  // and none of them shows
        RECT box{};           // the first one's box
        int16_t endX = 0, endY = 0;
    } repetitions[tablePositions];
    for (int16_t j = first; j < end; ++j) {
        const BuildingShape firstCopy = shapeOf(setIndex, j, place(set, j, 0, tallFloors, x, y));
        if (!firstCopy.boxed) continue;
        // The last copy's box, shifted from the first: when it fits, every coordinate of every
        // copy is the first one's shifted, without a wrap, since each lies inside its copy's box.
        const long long lastShift = lastRepetition * step;
        const long long left = std::min<long long>(firstCopy.box.left, firstCopy.box.left + lastShift);
        const long long right = std::max<long long>(firstCopy.box.right, firstCopy.box.right + lastShift);
        if (left < INT16_MIN || right > INT16_MAX) continue;
        Repetitions& c = repetitions[j];
        c.shifted = true;
        c.box = firstCopy.box;
        c.endX = firstCopy.endX;
        c.endY = firstCopy.endY;
        const RECT all{int16_t(left), firstCopy.box.top, int16_t(right), firstCopy.box.bottom};
        c.hidden = !RectVisible(dc, &all);
    }

    // A set the clip shows nothing of (most of a large scene in a small window) only moves the
    // current position to where its last building would have left it.
    const bool allHidden = first < end && std::all_of(repetitions + first, repetitions + end, [](const Repetitions& c) {
        return c.shifted && c.hidden;
    });
    if (allHidden) {
        const Repetitions& last = repetitions[end - 1];
        MoveTo(dc, int16_t(last.endX + shiftOf(lastRepetition)), last.endY);
        return;
    }

    bool lastLeftOut = false;
    int16_t endX = 0, endY = 0;
    for (int k = 0; k <= lastRepetition; ++k)
        for (int16_t j = first; j < end; ++j) {
            const Repetitions& c = repetitions[j];
            if (c.shifted) {
                const int16_t shift = shiftOf(k);
                const RECT box{int16_t(c.box.left + shift), c.box.top, int16_t(c.box.right + shift), c.box.bottom};
                if (c.hidden || !RectVisible(dc, &box)) {
                    lastLeftOut = true;
                    endX = int16_t(c.endX + shift);
                    endY = c.endY;
                    continue;
                }
            }
            const Placement p = place(set, j, k, tallFloors, x, y);
            const BuildingShape b = shapeOf(setIndex, j, p);
            if (!c.shifted && b.boxed && !RectVisible(dc, &b.box)) {
                lastLeftOut = true;
                endX = b.endX;
                endY = b.endY;
                continue;
            }
            drawBuilding(dc, setIndex, p.rows, b);
            lastLeftOut = false;
        }
    if (lastLeftOut) MoveTo(dc, endX, endY);
}
