// window.js: the program's window on the page: its caption, the client area as a canvas that
// shows what the program presents, the mouse cursor over it and the page's icon. The window opens
// at the size that fills its space and follows that space (layout.js) with the program's WM_SIZE.
import { bytes } from './runtime.js';
import { say } from './notice.js';
import { clientSizeNow, scale, watchSpace } from './layout.js';
import { eventType, post } from './queue.js';

const windowFrame = document.getElementById('window');
const caption = document.getElementById('caption');
export const canvas = document.getElementById('client');
const context = canvas.getContext('2d');

// For tests and benchmarks: when the first and the latest pixels were put on the canvas.
export const presented = { firstFrame: 0, lastPresent: 0, frames: 0 };

export function focusWindow() { canvas.focus(); }

function setClientSize(width, height) {
  canvas.width = width;
  canvas.height = height;
  canvas.style.width = width * scale + 'px';
  canvas.style.height = height * scale + 'px';
}

// The size last asked of the program: the canvas takes it when the program presents at it.
let askedSize = null;

// Asks the program for the client size that the space gives now, when that is a new one.
export function followSpace() {
  if (!askedSize || windowFrame.hidden) return;
  const [width, height] = clientSizeNow();
  if (width === askedSize[0] && height === askedSize[1]) return;
  askedSize = [width, height];
  post({ type: eventType.size, a: width, b: height });
}

// Opens the window; returns the client size it opens at, the one that fills the page's space
// (the program's own choice of size gives way to it, as to a maximised window's).
export function openWindow(title) {
  document.title = title;
  caption.textContent = title;
  windowFrame.hidden = false;
  askedSize = clientSizeNow();
  setClientSize(...askedSize);
  canvas.focus();
  return askedSize;
}

// The grip's size for the window (already kept inside the space by layout.js).
export function resizeWindow(width, height) {
  askedSize = [width, height];
  post({ type: eventType.size, a: width, b: height });
}

watchSpace(followSpace);

export function closeWindow() {
  windowFrame.hidden = true;
  say('Brenvale has ended. Reload the page to start it again.');
}

// Shows the w x h rectangle at (left, top) of the width x height surface of RGBA bytes at
// pixels: the image is a view onto the module's memory, and the canvas copies the rectangle only.
export function present(pixels, width, height, left, top, w, h) {
  if (canvas.width !== width || canvas.height !== height) setClientSize(width, height);
  if (w > 0 && h > 0) {
    const surface = new Uint8ClampedArray(bytes().buffer, pixels, width * height * 4);
    context.putImageData(new ImageData(surface, width, height), 0, 0, left, top, w, h);
  }
  presented.lastPresent = performance.now();
  if (presented.firstFrame === 0) presented.firstFrame = presented.lastPresent;
  presented.frames++;
}

// 0: the page's own cursor, 1: the arrow, 2: the north-south resize cursor.
export function setCursor(shape) {
  canvas.style.cursor = shape === 2 ? 'ns-resize' : shape === 1 ? 'default' : '';
}

export function setIcon(png) {
  const link = document.createElement('link');
  link.rel = 'icon';
  link.href = URL.createObjectURL(new Blob([png], { type: 'image/png' }));
  document.head.appendChild(link);
}
