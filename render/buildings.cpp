// buildings.cpp: placing a building set where the user clicked, and drawing sets: each building
// as an oblique outline, a front face of window cells shifted down and to the right, and depth
// lines joining the two. A set is drawn setsPerClick times side by side.
#include "render/buildings.h"

#include "scene/numbers.h"
#include "scene/scene.h"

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
    uint64_t lastUse = 0;
    std::vector<int16_t> starts, ends;
};

// The tables of the last few steps: a paint draws the same few buildings thousands of times, so
// their edges are worked out once. The least recently used table is the one replaced, so the
// table returned last stays valid across the next call. A NaN step matches no table.
class StepTables {
public:
    const StepTable& of(double step, int count) {
        count = count > 0 ? count : 0;
        StepTable* slot = &tables_[0];
        for (StepTable& t : tables_) {
            if (t.count >= 0 && t.step == step) {
                slot = &t;
                break;
            }
            if (t.lastUse < slot->lastUse) slot = &t;
        }
        slot->lastUse = ++uses_;
        if (slot->step == step && slot->count >= count) return *slot;
        slot->step = step;
        slot->count = count;
        slot->starts.resize(std::size_t(count) + 1);
        slot->ends.resize(std::size_t(count));
        for (int i = 0; i <= count; ++i) slot->starts[std::size_t(i)] = truncTo16(i * step);
        for (int i = 0; i < count; ++i) slot->ends[std::size_t(i)] = truncTo16(i * step + step);
        return *slot;
    }

private:
    StepTable tables_[4];
    uint64_t uses_ = 0;
};

StepTables rowSteps, columnSteps;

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

void drawBuilding(HDC dc, int16_t setIndex, int16_t rows, int16_t xA, int16_t yA, int16_t xB,
                  int16_t yB, int16_t depth) {
    if (!isTableIndex(setIndex)) return;
    const int16_t x1 = xA < xB ? xA : xB;
    const int16_t x2 = xA < xB ? xB : xA;
    const int16_t y1 = yA < yB ? yA : yB;
    const int16_t y2 = yA < yB ? yB : yA;

    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ previousPen = SelectObject(dc, pen);

    // The face is shifted by a fixed number of pixels per depth unit: windowColumns across and
    // the truncated perspective down, whatever the zoom.
    const int16_t dx = wrap16(depth * scene.windowColumns);
    const int16_t dy = wrap16(depth * truncTo16(scene.perspective));
    const double colWidth = double(wrap16(x2 - x1)) / scene.windowColumns;
    const double rowHeight = scene.buildingSets[setIndex].floorHeight;

    MoveTo(dc, x1, y2);
    LineTo(dc, x1, y1);
    LineTo(dc, x2, y1);

    const int16_t fx = wrap16(x1 + dx);
    const int16_t fy = wrap16(y1 + dy);
    const StepTable& columns = columnSteps.of(colWidth, scene.windowColumns);
    const StepTable& rowEdges = rowSteps.of(rowHeight, rows);
    drawWindowGrid(dc, setIndex, rows, fx, fy, columns, rowEdges);

    const int16_t faceOffset = scene.windowColumns >= 0 ? columns.starts[std::size_t(scene.windowColumns)]
                                                        : truncTo16(scene.windowColumns * colWidth);
    const int16_t faceRight = wrap16(fx + faceOffset);
    MoveTo(dc, faceRight, fy);
    LineTo(dc, wrap16(faceRight - dx), wrap16(fy - dy));
    for (int i = 0; i <= rows; ++i) {
        const int16_t rowY = wrap16(fy + rowEdges.starts[std::size_t(i)]);
        MoveTo(dc, fx, rowY);
        LineTo(dc, wrap16(fx - dx), wrap16(rowY - dy));
    }

    SelectObject(dc, previousPen);
    DeleteObject(pen);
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

void drawBuildingSet(HDC dc, int16_t setIndex, int16_t tallFloors, int16_t x, int16_t y) {
    if (!isTableIndex(setIndex)) return;
    const BuildingSet& set = scene.buildingSets[setIndex];
    const double zoom = scene.zoom;
    const int16_t unit = truncTo16(100 * zoom); // the click point lies this far above the base
    const int16_t bottom = wrap16(y + unit);

    for (int16_t k = 0; k < scene.setsPerClick; ++k) {
        const int16_t repetition = wrap16(x + k * set.buildingCount * unit);
        for (int16_t j = scene.omitTallBuilding; j < set.buildingCount; ++j) {
            if (j < 0 || j >= tablePositions) continue;
            int16_t left = wrap16(repetition + truncTo16(j * zoom) * (10 * j + 100));
            if (j > 0) left = wrap16(left + scene.sideGap - 20);
            const int16_t rows = j == 0 ? tallFloors : scene.sideFloors[j];
            const int16_t depth = int16_t(scene.buildingDepths[j] * 2 / 100);
            const int16_t rise = wrap16(100 - set.floorHeight * rows);
            const int16_t top = wrap16(y + truncTo16(rise * zoom));
            const int16_t right = wrap16(left + truncTo16(scene.buildingWidths[j] * zoom));
            drawBuilding(dc, setIndex, rows, right, top, left, bottom, depth);
        }
    }
}
