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

// A line that goes on with a small letter continues the sentence of the line before it.
const goesOn = (line) => /^[a-z]/.test(line);

// Puts the program's text into the box's paragraph, its text as it is. A break before a line
// that goes on is kept apart, so that a box too narrow for the program's lines can join them
// again (the class "joined"); the last two words before a break that ends a sentence stay on one
// line, so that a wrapped sentence never ends with one word alone.
function showText(paragraph, text) {
  paragraph.replaceChildren();
  paragraph.classList.remove('joined');
  const lines = text.split('\n');
  lines.forEach((line, i) => {
    if (i > 0) {
      const join = document.createElement('span');
      join.className = 'goes-on';
      join.textContent = '\n';
      paragraph.appendChild(goesOn(line) ? join : document.createTextNode('\n'));
    }
    const ending = i + 1 < lines.length && goesOn(lines[i + 1]) ? null : /\S+\s+\S+\s*$/.exec(line);
    paragraph.appendChild(document.createTextNode(ending ? line.slice(0, ending.index) : line));
    if (ending) {
      const together = document.createElement('span');
      together.className = 'together';
      together.textContent = ending[0];
      paragraph.appendChild(together);
    }
  });
}

// Whether a line of the paragraph is wider than the box gives it, so that it wraps on its own.
function linesWrap(paragraph) {
  const lineHeight = parseFloat(getComputedStyle(paragraph).lineHeight) || 16;
  const lines = paragraph.textContent.split('\n').length;
  return paragraph.getBoundingClientRect().height > lines * lineHeight + lineHeight / 2;
}

// Shows text under the caption title; resolves when the box is closed. The text keeps the
// program's lines; where the box is too narrow for them (a phone), a sentence's lines are joined
// and wrapped again, instead of each leaving a word or two on a line of its own.
export function messageBox(text, title) {
  return new Promise((resolve) => {
    const paragraph = box.querySelector('p');
    box.querySelector('h1').textContent = title;
    showText(paragraph, text.replace(/\r\n?/g, '\n'));
    boxOpen = true;
    box.addEventListener('close', () => {
      boxOpen = false;
      focusWindow();
      resolve();
    }, { once: true });
    box.showModal();
    if (linesWrap(paragraph)) paragraph.classList.add('joined');
    box.querySelector('button').focus();
  });
}
