// keystrip.js: the key strip, for devices without a keyboard: the program's keys as buttons,
// each labelled as a keyboard shows its key. A button sends the key's press and release to
// whatever has the keyboard (the window, or the menu bar after the menu key), as real key events,
// so they take the path a keyboard's do: Alt, the arrows and Enter run the menus. Shown at first on
// coarse pointers; a button toggles it.
import { focusWindow } from './window.js';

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

// The strip's buttons are in the page (index.html), each with its key as a keyboard labels it:
// data-key is KeyboardEvent.key, with "Ctrl+" where Ctrl is held, data-code KeyboardEvent.code,
// and aria-label a spoken name where the label is a sign.
export function installKeyStrip() {
  for (const button of strip.querySelectorAll('button')) {
    const ctrl = button.dataset.key.startsWith('Ctrl+');
    const key = ctrl ? button.dataset.key.slice(5) : button.dataset.key;
    const code = button.dataset.code;
    // The button takes no focus: the keys go where the keyboard is.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      const active = document.activeElement;
      if (!active || !(active.id === 'client' || document.getElementById('menubar').contains(active))) focusWindow();
      press(key, code, ctrl);
    });
  }
  // A click gives the keyboard back to the window; the button pressed from the keyboard keeps it.
  toggle.addEventListener('click', (event) => {
    show(strip.hidden);
    if (event.detail > 0) focusWindow();
  });
  show(window.matchMedia('(pointer: coarse)').matches);
  strip.classList.remove('unset');
}
