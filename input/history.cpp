// history.cpp: the undo history, a ring of copies of the scene and the menu's check marks taken
// before each step, with the moments that an undo left behind kept for redo. The ring has a fixed
// size: its memory is the same after 10 steps as after 10,000.
// What the mouse and the window hold now (cursor, hover, drag, client area) is never restored.
#include "input/history.h"

#include <cstring>
#include <vector>

#include "render/layout.h"
#include "resources/commandids.h"
#include "scene/scene.h"

namespace {

// The scene with the check mark of every item that can carry one: bit i for item 300 + i (the
// items 300 to 323), bit 24 + i for item 400 + i (the parameter group). In the ring a moment also
// says whether the step that leaves it changed the perspective: a resize moves the perspective
// too, and an undo or redo of a step that left it alone keeps what the resizes since made of it.
struct Moment {
    Scene scene;
    uint32_t marks = 0;
    bool stepMovesPerspective = false;
};

constexpr int firstOptionItem = cmdIncludeTallBuilding; // 300
constexpr int optionItems = cmdLargeSun - cmdIncludeTallBuilding + 1; // 300 to 323
constexpr int parameterItems = cmdEditBuildingLocation - cmdEditLake + 1; // 400 to 403

UINT markedItem(int bit) {
    return bit < optionItems ? UINT(firstOptionItem + bit) : UINT(cmdEditLake + bit - optionItems);
}

uint32_t readMarks(HMENU menu) {
    uint32_t marks = 0;
    for (int bit = 0; bit < optionItems + parameterItems; ++bit) {
        const UINT state = GetMenuState(menu, markedItem(bit), MF_BYCOMMAND);
        if (state != UINT(-1) && (state & MF_CHECKED) != 0) marks |= uint32_t(1) << bit;
    }
    return marks;
}

bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Whether two moments differ in what a user changes: the settings, the view choices, the
// parameters and the whole set table, used entries or not, and the marks. The selection (TAB
// is no step), the mouse's state and what paints and layout work out are left out.
bool sameMoment(const Moment& a, const Moment& b) {
    const Scene& s = a.scene;
    const Scene& t = b.scene;
    return a.marks == b.marks && s.randomTallFloors == t.randomTallFloors && s.sunSize == t.sunSize &&
           s.horizonY == t.horizonY && s.editParameter == t.editParameter &&
           s.streetSpacing == t.streetSpacing && s.showStreets == t.showStreets &&
           s.showBackground == t.showBackground && s.showLake == t.showLake && s.showSun == t.showSun &&
           s.lakeWidthSteps == t.lakeWidthSteps && s.lakeDepthSteps == t.lakeDepthSteps &&
           s.horizontalStreets == t.horizontalStreets && s.verticalStreets == t.verticalStreets &&
           s.sideGap == t.sideGap && s.lastClickX == t.lastClickX && s.lastClickY == t.lastClickY &&
           s.omitTallBuilding == t.omitTallBuilding && s.setsPerClick == t.setsPerClick &&
           sameFloat(s.zoom, t.zoom) && sameFloat(s.perspective, t.perspective) &&
           s.lastSetIndex == t.lastSetIndex &&
           std::memcmp(s.buildingSets, t.buildingSets, sizeof s.buildingSets) == 0;
}

// The ring holds the moments of the timeline: position `undoable` is the present (its slot is
// written only when an undo or redo leaves it), the `undoable` slots before it the moments
// before each step, the `redoable` slots after it the moments that undos left.
// The slots are made when the first moment is kept, all at once, and never again: a session that
// never changes the scene does not pay for them, and the program's image carries no copy of them.
std::vector<Moment> ring;
int oldest = 0; // the ring's slot of the timeline's first moment
int undoable = 0;
int redoable = 0;

Moment& slot(int position) {
    if (ring.empty()) ring.resize(keptSteps + 1);
    return ring[std::size_t((oldest + position) % (keptSteps + 1))];
}

// The copy taken before the input that runs now (or the drag under way), while a step is open.
Moment before;
bool stepOpen = false;

Moment now(HMENU menu) {
    Moment m;
    m.scene = scene;
    m.marks = readMarks(menu);
    return m;
}

void addStep(const Moment& moment, bool movesPerspective) {
    slot(undoable) = moment;
    slot(undoable).stepMovesPerspective = movesPerspective;
    if (undoable == keptSteps)
        oldest = (oldest + 1) % (keptSteps + 1); // the oldest step goes
    else
        ++undoable;
    redoable = 0;
}

// Ends the open step: it is kept when the scene or a mark differs from the copy before it.
void closeStep(HWND window) {
    if (!stepOpen) return;
    stepOpen = false;
    HMENU menu = GetMenu(window);
    if (menu == nullptr) return; // the window is gone (the quit command)
    const Moment present = now(menu);
    if (!sameMoment(before, present))
        addStep(before, !sameFloat(before.scene.perspective, present.scene.perspective));
}

// Puts a kept moment back: the scene but what the mouse and the window hold now (and the
// perspective, when the step between them left it alone), then the marks, then the full repaint of
// the key "c".
void restore(HWND window, HMENU menu, const Moment& moment, bool stepMovesPerspective) {
    const Scene current = scene;
    scene = moment.scene;
    if (!stepMovesPerspective) scene.perspective = current.perspective;
    scene.draggingHorizon = current.draggingHorizon;
    scene.sizeCursorShown = current.sizeCursorShown;
    scene.savedCursor = current.savedCursor;
    scene.hoverPart = current.hoverPart;
    scene.previousHoverPart = current.previousHoverPart;
    scene.clientRect = current.clientRect;
    scene.padTop = current.padTop;
    scene.padLeft = current.padLeft;
    scene.lakeTopY = current.lakeTopY;
    std::memcpy(scene.textBuffer, current.textBuffer, sizeof scene.textBuffer);
    // The ground's scale follows the window's present height; a window resized since the copy
    // would otherwise draw the ground of the old one.
    scaleGround();
    for (int bit = 0; bit < optionItems + parameterItems; ++bit)
        CheckMenuItem(menu, markedItem(bit), (moment.marks >> bit) & 1 ? MF_CHECKED : MF_UNCHECKED);
    scene.backgroundDirty = 1;
    clearWindow(window);
}

// One moment back (-1) or forward (1) in the timeline, when there is one: the present is kept
// in its slot for the way back.
void travel(HWND window, int direction) {
    closeStep(window);
    HMENU menu = GetMenu(window);
    if ((direction < 0 ? undoable : redoable) == 0 || menu == nullptr) return;
    const bool nextStepMovesPerspective = slot(undoable).stepMovesPerspective; // a redo's step
    slot(undoable) = now(menu);
    slot(undoable).stepMovesPerspective = nextStepMovesPerspective;
    undoable += direction;
    redoable -= direction;
    // The step taken back or again is the one that leaves the earlier of the two moments.
    restore(window, menu, slot(undoable), slot(direction < 0 ? undoable : undoable - 1).stepMovesPerspective);
}

} // namespace

void clearHistory() {
    oldest = 0;
    undoable = 0;
    redoable = 0;
    stepOpen = false;
}

void beginInput(HWND window, UINT message) {
    // Only the moves and the release of a drag join the drag's step.
    if (stepOpen && message != WM_MOUSEMOVE && message != WM_LBUTTONUP) closeStep(window);
    if (stepOpen) return;
    HMENU menu = GetMenu(window);
    if (menu == nullptr) return;
    before = now(menu);
    stepOpen = true;
}

void endInput(HWND window, UINT message) {
    if (scene.draggingHorizon == 1 && (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE)) return;
    closeStep(window);
}

void undoStep(HWND window) { travel(window, -1); }

void redoStep(HWND window) { travel(window, 1); }

int undoableSteps() { return undoable; }
int redoableSteps() { return redoable; }
