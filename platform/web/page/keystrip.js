// keystrip.js: the key strip, for devices without a keyboard: the program's keys as buttons,
// each labelled as a keyboard shows its key. A button sends the key's press and release to
// whatever has the keyboard (the window, or the menu bar after the menu key), as real key events,
// so they take the path a keyboard's do: Alt, the arrows and Enter run the menus. Shown at first on
// coarse pointers; a button toggles it.
import { focusWindow } from './window.js';

// Label, KeyboardEvent.key, KeyboardEvent.code, where the label is a sign a spoken name, and
// whether Ctrl is held.
const keys = [
  ['Undo', 'z', 'KeyZ', 'Undo, Ctrl+Z', true], ['Redo', 'y', 'KeyY', 'Redo, Ctrl+Y', true],
  ...[1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => ['F' + n, 'F' + n, 'F' + n]),
  ['Backspace', 'Backspace', 'Backspace'], ['Tab', 'Tab', 'Tab'],
  ['\u2190', 'ArrowLeft', 'ArrowLeft', 'Left arrow'], ['\u2191', 'ArrowUp', 'ArrowUp', 'Up arrow'],
  ['\u2193', 'ArrowDown', 'ArrowDown', 'Down arrow'], ['\u2192', 'ArrowRight', 'ArrowRight', 'Right arrow'],
  ['0', '0', 'Digit0'], ['1', '1', 'Digit1'], ['2', '2', 'Digit2'],
  ['+', '+', 'Equal', 'Plus'], ['-', '-', 'Minus', 'Minus'],
  ['h', 'h', 'KeyH'], ['l', 'l', 'KeyL'], ['n', 'n', 'KeyN'], ['c', 'c', 'KeyC'],
  ['Alt', 'Alt', 'AltLeft', 'Alt, the menu'], ['Enter', 'Enter', 'Enter'], ['Esc', 'Escape', 'Escape', 'Esc, Escape'],
];

const strip = document.getElementById('keystrip');
const toggle = document.getElementById('show-keys');

function send(type, key, code, altKey, ctrlKey) {
  document.activeElement.dispatchEvent(new KeyboardEvent(type, { key, code, altKey, ctrlKey, bubbles: true, cancelable: true }));
}

// A press and a release, as one keystroke of a keyboard; Alt is held while it is pressed, and
// Ctrl for the keys that say so.
function press(key, code, ctrl) {
  const alt = key === 'Alt';
  send('keydown', key, code, alt, ctrl);
  send('keyup', key, code, false, false);
}

function show(shown) {
  strip.hidden = !shown;
  toggle.setAttribute('aria-pressed', String(shown));
}

export function installKeyStrip() {
  for (const [label, key, code, name, ctrl = false] of keys) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    if (name) button.setAttribute('aria-label', name);
    button.dataset.key = ctrl ? 'Ctrl+' + key : key;
    // The button takes no focus: the keys go where the keyboard is.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      const active = document.activeElement;
      if (!active || !(active.id === 'client' || document.getElementById('menubar').contains(active))) focusWindow();
      press(key, code, ctrl);
    });
    strip.appendChild(button);
  }
  // A click gives the keyboard back to the window; the button pressed from the keyboard keeps it.
  toggle.addEventListener('click', (event) => {
    show(strip.hidden);
    if (event.detail > 0) focusWindow();
  });
  show(window.matchMedia('(pointer: coarse)').matches);
}
