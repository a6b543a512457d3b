// input.js: the mouse, the finger and the keyboard over the client area, and the resize grip at
// the frame's corner (by mouse, finger and arrow keys), turned into the program's queued events.
// Keys the program uses, Ctrl+Z and Ctrl+Y among them, are kept from the browser; a release goes
// wherever its press went. A finger is a mouse with one button held: a tap is a left click, a drag
// a left drag, a long press without moving the right button.
import { eventType, mouseMessage, post } from './queue.js';
import { canvas, followSpace, resizeWindow } from './window.js';
import { isMenuActive, leaveMenu } from './menubar.js';
import { chooseClientSize, fillSpace } from './layout.js';
import { copyPicture } from './clipboard.js';

const downKeys = new Set(); // codes whose press went to the program

function clientPoint(event) {
  const r = canvas.getBoundingClientRect();
  return [Math.floor(event.clientX - r.left), Math.floor(event.clientY - r.top)];
}

// The point of the last mouse message posted: a move to where the mouse already is says nothing
// new, so the same move heard twice (as pointerrawupdate and as pointermove) is posted once.
let lastPoint = null;

function postMouseAt(message, [x, y]) {
  if (message === mouseMessage.move && lastPoint && lastPoint[0] === x && lastPoint[1] === y) return;
  lastPoint = [x, y];
  post({ type: eventType.mouse, a: message, b: x, c: y });
}

function postMouse(message, event) { postMouseAt(message, clientPoint(event)); }

// The keys the program uses keep the browser from acting on them; others (F11, F12, Ctrl with
// a key) stay the browser's.
const programKeys = new Set(['Backspace', 'Tab', 'Enter', 'NumpadEnter', 'Escape', 'Space', 'Delete',
  'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'AltLeft', 'AltRight', 'ShiftLeft', 'ShiftRight',
  'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10']);

function singleCodePoint(key) {
  return Array.from(key).length === 1 ? key.codePointAt(0) : 0;
}

// A finger on the window. Until it moves or stays long enough, it is not known whether it is a
// tap, a drag or a long press, so its button goes down only then, at the point it touched.
const longPressMs = 500;
const touchSlop = 8; // CSS pixels a finger may wander and still be pressing in one place
let touch = null; // { id, start: [x, y], startClient: [x, y], state: 'pending' | 'left' | 'right', timer }

function showLongPressSign([x, y]) {
  const sign = document.createElement('div');
  sign.className = 'long-press';
  sign.style.left = canvas.offsetLeft + x + 'px';
  sign.style.top = canvas.offsetTop + y + 'px';
  canvas.parentElement.appendChild(sign);
  setTimeout(() => sign.remove(), 600);
}

function touchDown(event) {
  if (touch || !event.isPrimary) return; // a second finger is no program gesture
  const start = clientPoint(event);
  touch = { id: event.pointerId, start, startClient: [event.clientX, event.clientY], state: 'pending' };
  postMouseAt(mouseMessage.move, start);
  touch.timer = setTimeout(() => {
    touch.state = 'right';
    postMouseAt(mouseMessage.rightDown, touch.start);
    showLongPressSign(touch.start);
  }, longPressMs);
}

function touchMove(event) {
  if (!touch || event.pointerId !== touch.id) return;
  if (touch.state === 'pending') {
    const dx = event.clientX - touch.startClient[0], dy = event.clientY - touch.startClient[1];
    if (Math.hypot(dx, dy) < touchSlop) return;
    clearTimeout(touch.timer);
    touch.state = 'left';
    postMouseAt(mouseMessage.leftDown, touch.start);
  }
  postMouse(mouseMessage.move, event);
}

function touchUp(event, cancelled) {
  if (!touch || event.pointerId !== touch.id) return;
  clearTimeout(touch.timer);
  const point = touch.state === 'pending' ? touch.start : clientPoint(event);
  if (touch.state === 'pending' && !cancelled) {
    postMouseAt(mouseMessage.leftDown, point);
    postMouseAt(mouseMessage.leftUp, point);
  } else if (touch.state === 'left') {
    postMouseAt(mouseMessage.leftUp, point);
  } else if (touch.state === 'right') {
    postMouseAt(mouseMessage.rightUp, point);
  }
  touch = null;
}

function installMouse() {
  // Chromium hands a move to pointerrawupdate as soon as it arrives, and to pointermove only
  // with the next animation frame; some moves (a finger's first ones) come as pointermove
  // alone. Both are heard; postMouseAt drops the second report of the same move.
  const moved = (event) => {
    if (event.pointerType === 'touch') {
      touchMove(event);
      return;
    }
    if (isMenuActive()) return;
    postMouse(mouseMessage.move, event);
    // A button pressed or released while another is held comes as a move naming that button.
    if (event.type === 'pointermove' && event.button >= 0) {
      const held = (event.buttons & (event.button === 0 ? 1 : 2)) !== 0;
      if (event.button === 0) postMouse(held ? mouseMessage.leftDown : mouseMessage.leftUp, event);
      else if (event.button === 2) postMouse(held ? mouseMessage.rightDown : mouseMessage.rightUp, event);
    }
  };
  if ('onpointerrawupdate' in canvas) canvas.addEventListener('pointerrawupdate', moved);
  canvas.addEventListener('pointermove', moved);
  canvas.addEventListener('pointerdown', (event) => {
    // The window does not capture the mouse during a drag, as on the desktop; a finger stays
    // captured, so its moves keep coming when it leaves the window.
    if (event.pointerType !== 'touch' && canvas.hasPointerCapture(event.pointerId)) {
      canvas.releasePointerCapture(event.pointerId);
    }
    event.preventDefault();
    canvas.focus();
    if (isMenuActive()) {
      leaveMenu();
      return; // the click that closes a menu goes nowhere
    }
    if (event.pointerType === 'touch') touchDown(event);
    else if (event.button === 0) postMouse(mouseMessage.leftDown, event);
    else if (event.button === 2) postMouse(mouseMessage.rightDown, event);
  });
  canvas.addEventListener('pointerup', (event) => {
    if (event.pointerType === 'touch') touchUp(event, false);
    else if (event.button === 0) postMouse(mouseMessage.leftUp, event);
    else if (event.button === 2) postMouse(mouseMessage.rightUp, event);
  });
  canvas.addEventListener('pointercancel', (event) => {
    if (event.pointerType === 'touch') touchUp(event, true);
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
}

// Tab is the program's key (it selects the next set); Escape and then Tab leaves the window for
// the page's controls, as editors that keep Tab for themselves do. The Escape still goes to the
// program; the Tab after it does not.
let escaped = false;

// The characters the program undoes and redoes on: the control characters a Windows keyboard
// gives Ctrl+Z and Ctrl+Y.
export const undoCharacter = 26;
export const redoCharacter = 25;

// The character of undo or redo when the press is Ctrl+Z or Cmd+Z, Ctrl+Y or Ctrl+Shift+Z
// (Cmd+Shift+Z), else 0. The letter is the layout's own; a layout without Latin letters names it
// by its place.
function historyCharacter(event) {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return 0;
  const letter = /^[a-z]$/i.test(event.key) ? event.key.toLowerCase() : event.code.replace(/^Key/, '').toLowerCase();
  if (letter === 'z') return event.shiftKey ? redoCharacter : undoCharacter;
  return letter === 'y' ? redoCharacter : 0;
}

function installKeys() {
  canvas.addEventListener('blur', () => { escaped = false; });
  canvas.addEventListener('keydown', (event) => {
    // Undo and redo are the program's, not the browser's.
    const history = historyCharacter(event);
    if (history !== 0) {
      event.preventDefault();
      escaped = false;
      downKeys.add(event.code);
      post({ type: eventType.keyDown, a: history, b: 0, code: event.code });
      return;
    }
    // Ctrl+C (Cmd+C) copies the picture; other keys with Ctrl but Z and Y stay the browser's.
    if ((event.ctrlKey || event.metaKey) && !event.altKey && event.code === 'KeyC') {
      event.preventDefault();
      copyPicture();
      return;
    }
    if (event.ctrlKey || event.metaKey) return;
    if (event.code === 'Tab' && escaped) {
      escaped = false;
      return; // the browser moves the focus on (Shift+Tab: back)
    }
    if (event.code !== 'ShiftLeft' && event.code !== 'ShiftRight') escaped = event.code === 'Escape';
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

// The grip at the frame's corner chooses the client area's size inside the page's space; the
// program gets WM_SIZE. A double click on it gives the window the whole space again.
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
    resizeWindow(...chooseClientSize(gripStart.width + Math.round(event.clientX - gripStart.x),
      gripStart.height + Math.round(event.clientY - gripStart.y)));
  });
  const endGrip = () => {
    gripStart = null;
    canvas.focus();
  };
  grip.addEventListener('pointerup', endGrip);
  grip.addEventListener('pointercancel', endGrip);
  grip.addEventListener('dblclick', () => {
    fillSpace();
    followSpace();
  });
  // From the keyboard: the arrow keys widen, narrow, lengthen and shorten the client area by 10
  // pixels, by 1 with Shift, within the page's space as a drag is.
  grip.addEventListener('keydown', (event) => {
    const steps = { ArrowRight: [1, 0], ArrowLeft: [-1, 0], ArrowDown: [0, 1], ArrowUp: [0, -1] };
    const step = steps[event.key];
    if (!step || event.ctrlKey || event.metaKey || event.altKey) return;
    event.preventDefault();
    const by = event.shiftKey ? 1 : 10;
    resizeWindow(...chooseClientSize(canvas.width + step[0] * by, canvas.height + step[1] * by));
  });
}

export function installInput() {
  installMouse();
  installKeys();
  installGrip();
}
