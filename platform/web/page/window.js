// window.js: the program's window on the page: its caption, the client area as a canvas that
// shows what the program presents, the mouse cursor over it and the page's icon.
import { bytes } from './runtime.js';
import { say } from './notice.js';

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
  canvas.style.width = width + 'px';
  canvas.style.height = height + 'px';
}

export function openWindow(title, width, height) {
  document.title = title;
  caption.textContent = title;
  setClientSize(width, height);
  windowFrame.hidden = false;
  canvas.focus();
}

export function closeWindow() {
  windowFrame.hidden = true;
  say('Brenvale has ended. Reload the page to start it again.');
}

// Copies a w x h block of RGBA bytes at pixels to (left, top) of a width x height client area.
export function present(pixels, width, height, left, top, w, h) {
  if (canvas.width !== width || canvas.height !== height) setClientSize(width, height);
  if (w > 0 && h > 0) {
    const block = new Uint8ClampedArray(bytes().buffer, pixels, w * h * 4);
    context.putImageData(new ImageData(block, w, h), left, top);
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
