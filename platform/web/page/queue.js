// queue.js: the queue of window events that the program's loop takes one at a time, and the
// wait for the next event when the queue is empty. Input, the menu bar and the resize grip post.
import { words, writeUtf8 } from './runtime.js';

export const eventType = { mouse: 1, keyDown: 2, keyUp: 3, size: 4, menu: 5 };
export const mouseMessage = { move: 0x200, leftDown: 0x201, leftUp: 0x202, rightDown: 0x204, rightUp: 0x205 };

const queue = [];
let wake = null;
// Work that must run while the program waits for input, never while it is inside a command (a
// refresh of drive C: from the browser's storage), and the run of it under way.
const tasks = [];
let running = null;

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

// Runs task (an async function) the next time the program waits for input, before it takes
// another event: at once when it is waiting now.
export function whileWaiting(task) {
  tasks.push(task);
  if (wake) runTasks();
}

function runTasks() {
  if (!running && tasks.length > 0) {
    running = (async () => {
      while (tasks.length > 0) {
        try {
          await tasks.shift()();
        } catch (error) {
          console.warn('a task run while the program waited failed:', error);
        }
      }
      running = null;
    })();
  }
  return running || Promise.resolve();
}

// Writes the oldest event into fields (type and four numbers) and code (the key's
// KeyboardEvent.code); returns 0 when the queue is empty or work waits to run first.
export function takeEvent(fields, code, codeSize) {
  if (running || tasks.length > 0) return 0;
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

// Calls listener each time the program has finished with its input and waits for more: what
// the page shows of the program's state (the Undo and Redo buttons) is brought up to date then.
const waitListeners = [];
export function onEachWait(listener) { waitListeners.push(listener); }

// Resolves when an event is queued, after the work that waits for the program's pause.
export async function nextEvent() {
  waitListeners.forEach((listener) => listener());
  await runTasks();
  await new Promise((resolve) => {
    if (queue.length > 0) resolve(); else wake = resolve;
  });
}

// Whether the program waits for input with nothing queued and no work under way.
export function isWaiting() { return wake !== null && queue.length === 0 && !running && tasks.length === 0; }
