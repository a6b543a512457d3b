// messagebox.js: the program's message boxes, shown in the page's modal <dialog>. The program
// waits until the box is closed by its button, Enter or Escape.
import { focusWindow } from './window.js';

const box = document.getElementById('box');
let boxOpen = false;

// Whether a box is shown: from its opening until the dialog closes (its close event, which
// gives the keyboard back to the window, follows a moment later).
export function isBoxOpen() { return boxOpen && box.open; }

export function installMessageBox() {
  // Enter closes the box wherever in it the focus is (a click on its text takes the focus from
  // the button); Escape closes it by the dialog's own cancel.
  box.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && box.open) {
      event.preventDefault();
      box.close('ok');
    }
  });
}

// Shows text under the caption title; resolves when the box is closed.
export function messageBox(text, title) {
  return new Promise((resolve) => {
    box.querySelector('h1').textContent = title;
    box.querySelector('p').textContent = text.replace(/\r\n?/g, '\n');
    boxOpen = true;
    box.addEventListener('close', () => {
      boxOpen = false;
      focusWindow();
      resolve();
    }, { once: true });
    box.showModal();
    box.querySelector('button').focus();
  });
}
