// history.js: the Undo and Redo buttons beside the window. Each gives the program the key press
// that does it (Ctrl+Z, Ctrl+Y), and each is enabled only while there is a step to take, as the
// program says each time it has finished with its input.
import { eventType, onEachWait, post } from './queue.js';
import { historyState } from './runtime.js';

const undoButton = document.getElementById('undo');
const redoButton = document.getElementById('redo');
let running = false;

function update() {
  let state = { undo: false, redo: false };
  try {
    if (running) state = historyState();
  } catch (error) {
    state = { undo: false, redo: false }; // a program that cannot answer has nothing to take back
  }
  undoButton.disabled = !state.undo;
  redoButton.disabled = !state.redo;
}

// The buttons work while the program runs, and only then.
export function historyRuns(runs) {
  running = runs;
  update();
}

// The press and release of the letter with Ctrl held, as the window's keyboard gives them.
function pressWithControl(character, letter) {
  const code = 'Key' + letter.toUpperCase();
  post({ type: eventType.keyDown, a: character, b: 0, code });
  post({ type: eventType.keyUp, a: letter.codePointAt(0), b: 0, code });
}

export function installHistory() {
  undoButton.addEventListener('click', () => pressWithControl(26, 'z'));
  redoButton.addEventListener('click', () => pressWithControl(25, 'y'));
  onEachWait(update);
}
