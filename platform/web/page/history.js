// history.js: the Undo and Redo buttons beside the window. Each gives the program the key press
// that does it (Ctrl+Z, Ctrl+Y), and each is enabled only while there is a step to take, as the
// program says each time it has finished with its input.
import { redoCharacter, undoCharacter } from './input.js';
import { isProgramRunning } from './leaving.js';
import { eventType, onEachWait, post } from './queue.js';
import { historyState } from './runtime.js';

const undoButton = document.getElementById('undo');
const redoButton = document.getElementById('redo');
let shown = null; // the state the buttons show

// Brings the buttons up to date: they work while the program runs and has a step to take. Most
// inputs change neither, so the buttons are touched only when what they show changes.
export function updateHistory() {
  let state = { undo: false, redo: false };
  try {
    if (isProgramRunning()) state = historyState();
  } catch {
    // a program that cannot answer has nothing to take back
  }
  if (shown !== null && shown.undo === state.undo && shown.redo === state.redo) return;
  shown = state;
  undoButton.disabled = !state.undo;
  redoButton.disabled = !state.redo;
}

// The press and release of the letter with Ctrl held, as the window's keyboard gives them.
function pressWithControl(character, letter) {
  const code = 'Key' + letter.toUpperCase();
  post({ type: eventType.keyDown, a: character, b: 0, code });
  post({ type: eventType.keyUp, a: letter.codePointAt(0), b: 0, code });
}

export function installHistory() {
  undoButton.addEventListener('click', () => pressWithControl(undoCharacter, 'z'));
  redoButton.addEventListener('click', () => pressWithControl(redoCharacter, 'y'));
  onEachWait(updateHistory);
}
