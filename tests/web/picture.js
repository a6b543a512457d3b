// picture.js: what every browser test compares: a picture shown by the page against the replay's,
// pixel for pixel, and a failed expectation as an error that says what differs; and what the
// tests of every engine read in the page (the program's state, the message box, the canvas).
'use strict';

function check(condition, message) {
  if (!condition) throw new Error(message);
}

function samePicture(actual, expected, what) {
  check(actual.width === expected.width && actual.height === expected.height,
    `${what}: ${actual.width} x ${actual.height}, expected ${expected.width} x ${expected.height}`);
  let differ = 0, first = -1;
  for (let i = 0; i < actual.pixels.length; ++i) {
    if (actual.pixels[i] !== expected.pixels[i]) {
      ++differ;
      if (first < 0) first = i;
    }
  }
  if (differ > 0) {
    const x = first % actual.width, y = Math.floor(first / actual.width);
    const hex = (p) => '#' + p.toString(16).padStart(6, '0');
    throw new Error(`${what}: ${differ} pixels differ, the first at (${x}, ${y}): ` +
      `${hex(actual.pixels[first])}, expected ${hex(expected.pixels[first])}`);
  }
}

// Run in the page: whether the program has started and waits for input, nothing queued and no
// box open.
function idleInPage() {
  return !!(window.brenvalePage && brenvalePage.frames > 0 && brenvalePage.isIdle());
}

// Run in the page: whether the program waits for input, or shows a box the last input opened.
function settledInPage() {
  return brenvalePage.isIdle() || brenvalePage.isBoxOpen();
}

// Run in the page: the open message box's caption and text.
function readBoxInPage() {
  const dialog = document.getElementById('box');
  return { title: dialog.querySelector('h1').textContent, text: dialog.querySelector('p').textContent };
}

// Run in the page: the client area's canvas as base64 RGBA bytes. Engines differ in what an
// element screenshot of a canvas shows (WebKit's come out black), the canvas's own pixels do not.
function readCanvasInPage() {
  const canvas = document.getElementById('client');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let binary = '';
  for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
  return { width: canvas.width, height: canvas.height, rgba: btoa(binary) };
}

// The result of readCanvasInPage as width, height and one 0xRRGGBB number per pixel.
function canvasPicture({ width, height, rgba }) {
  const bytes = Buffer.from(rgba, 'base64');
  const pixels = new Uint32Array(width * height);
  for (let i = 0; i < pixels.length; ++i) pixels[i] = (bytes[4 * i] << 16) | (bytes[4 * i + 1] << 8) | bytes[4 * i + 2];
  return { width, height, pixels };
}

module.exports = { check, samePicture, idleInPage, settledInPage, readBoxInPage, readCanvasInPage, canvasPicture };
