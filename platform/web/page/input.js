// input.js: the mouse and the keyboard over the client area, and the resize grip at the frame's
// corner, turned into the program's queued events. Keys the program uses are kept from the
// browser; a release goes wherever its press went.
import { eventType, mouseMessage, post } from './queue.js';
import { canvas } from './window.js';
import { isMenuActive, leaveMenu } from './menubar.js';

const downKeys = new Set(); // codes whose press went to the program

function clientPoint(event) {
  const r = canvas.getBoundingClientRect();
  return [Math.floor(event.clientX - r.left), Math.floor(event.clientY - r.top)];
}

function postMouse(message, event) {
  const [x, y] = clientPoint(event);
  post({ type: eventType.mouse, a: message, b: x, c: y });
}

// The keys the program uses keep the browser from acting on them; others (F11, F12, Ctrl with
// a key) stay the browser's.
const programKeys = new Set(['Backspace', 'Tab', 'Enter', 'NumpadEnter', 'Escape', 'Space', 'Delete',
  'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'AltLeft', 'AltRight', 'ShiftLeft', 'ShiftRight',
  'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10']);

function singleCodePoint(key) {
  return Array.from(key).length === 1 ? key.codePointAt(0) : 0;
}

function installMouse() {
  // Chromium hands a move to pointerrawupdate as soon as it arrives, and to pointermove only
  // with the next animation frame: the raw one is up to a frame sooner where it exists.
  const moveEvent = 'onpointerrawupdate' in canvas ? 'pointerrawupdate' : 'pointermove';
  canvas.addEventListener(moveEvent, (event) => {
    if (!isMenuActive()) postMouse(mouseMessage.move, event);
  });
  canvas.addEventListener('pointerdown', (event) => {
    // The window does not capture the mouse during a drag, as on the desktop.
    if (canvas.hasPointerCapture(event.pointerId)) canvas.releasePointerCapture(event.pointerId);
    event.preventDefault();
    canvas.focus();
    if (isMenuActive()) {
      leaveMenu();
      return; // the click that closes a menu goes nowhere
    }
    if (event.button === 0) postMouse(mouseMessage.leftDown, event);
    else if (event.button === 2) postMouse(mouseMessage.rightDown, event);
  });
  canvas.addEventListener('pointerup', (event) => {
    if (event.button === 0) postMouse(mouseMessage.leftUp, event);
    else if (event.button === 2) postMouse(mouseMessage.rightUp, event);
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
}

function installKeys() {
  canvas.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey) return;
    const printable = singleCodePoint(event.key) !== 0;
    if (printable || programKeys.has(event.code)) event.preventDefault();
    downKeys.add(event.code);
    post({ type: eventType.keyDown, a: singleCodePoint(event.key), b: event.altKey ? 1 : 0, code: event.code });
  });
  // A release goes to the program when its press did, wherever the focus has gone since (a menu
  // or a box opened by the press).
  document.addEventListener('keyup', (event) => {
    if (!downKeys.delete(event.code)) return;
    if (event.target === canvas) event.preventDefault();
    post({ type: eventType.keyUp, a: singleCodePoint(event.key), b: event.altKey ? 1 : 0, code: event.code });
  });
}

// The grip at the frame's corner resizes the client area; the program gets WM_SIZE.
function installGrip() {
  const grip = document.getElementById('grip');
  let gripStart = null;
  grip.addEventListener('pointerdown', (event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    grip.setPointerCapture(event.pointerId);
    gripStart = { x: event.clientX, y: event.clientY, width: canvas.width, height: canvas.height };
  });
  grip.addEventListener('pointermove', (event) => {
    if (!gripStart) return;
    const width = Math.max(1, gripStart.width + Math.round(event.clientX - gripStart.x));
    const height = Math.max(1, gripStart.height + Math.round(event.clientY - gripStart.y));
    post({ type: eventType.size, a: width, b: height });
  });
  const endGrip = () => {
    gripStart = null;
    canvas.focus();
  };
  grip.addEventListener('pointerup', endGrip);
  grip.addEventListener('pointercancel', endGrip);
}

export function installInput() {
  installMouse();
  installKeys();
  installGrip();
}
