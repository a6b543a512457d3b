// queue.js: the queue of window events that the program's loop takes one at a time, and the
// wait for the next event when the queue is empty. Input, the menu bar and the resize grip post.
import { words, writeUtf8 } from './runtime.js';

export const eventType = { mouse: 1, keyDown: 2, keyUp: 3, size: 4, menu: 5 };
export const mouseMessage = { move: 0x200, leftDown: 0x201, leftUp: 0x202, rightDown: 0x204, rightUp: 0x205 };

const queue = [];
let wake = null;

export function post(event) {
  const last = queue[queue.length - 1];
  // A move behind a waiting move replaces it, as a resize does a waiting resize: the program
  // sees where the mouse and the frame are now.
  const isMove = (e) => e.type === eventType.mouse && e.a === mouseMessage.move;
  if (last && last.type === event.type && ((isMove(event) && isMove(last)) || event.type === eventType.size)) {
    queue[queue.length - 1] = event;
  } else {
    queue.push(event);
  }
  if (wake) {
    const resume = wake;
    wake = null;
    resume();
  }
}

// Writes the oldest event into fields (type and four numbers) and code (the key's
// KeyboardEvent.code); returns 0 when the queue is empty.
export function takeEvent(fields, code, codeSize) {
  const event = queue.shift();
  if (!event) return 0;
  const memory = words();
  const at = fields >> 2;
  memory[at] = event.type;
  memory[at + 1] = event.a || 0;
  memory[at + 2] = event.b || 0;
  memory[at + 3] = event.c || 0;
  memory[at + 4] = 0;
  writeUtf8(event.code || '', code, codeSize);
  return 1;
}

// Resolves when an event is queued.
export function nextEvent() {
  return new Promise((resolve) => {
    if (queue.length > 0) resolve(); else wake = resolve;
  });
}

// Whether the program waits for input with nothing queued.
export function isWaiting() { return wake !== null && queue.length === 0; }
