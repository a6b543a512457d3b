// history.h: undo and redo. Before each user action the scene and the menu's check marks are
// copied; an action that changed either becomes one step that Ctrl+Z (character 26) takes back
// and Ctrl+Y (character 25) brings again. The last 1000 steps are kept, the oldest go first.
#pragma once

#include "platform/win16.h"

// How many steps can be undone at most; older ones are forgotten.
constexpr int keptSteps = 1000;

// Forgets every step: the main window's creation starts an empty history.
void clearHistory();

// WNDPROC calls these around every input message (keys, characters, menu commands and the
// mouse). A step opens before the message and closes after it; a horizon drag keeps its step
// open from the press to the release, so the whole drag is one step.
void beginInput(HWND window, UINT message);
void endInput(HWND window, UINT message);

// Returns the scene and marks to the moment before the last step (redoStep: after the step last
// undone) and repaints the whole window as the key "c" does. With nothing to undo (redo) they do
// nothing at all.
void undoStep(HWND window);
void redoStep(HWND window);

// How many steps undoStep and redoStep can take now.
int undoableSteps();
int redoableSteps();
