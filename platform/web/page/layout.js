// layout.js: the window's size on the page. The client area fills the space the page gives the
// window, in whole program pixels of one CSS pixel each (so the picture stays crisp), and follows
// that space as it changes: rotation, the browser window's size, the key strip shown or hidden.
// A size chosen with the grip is kept while it fits; a double click on the grip fills again.
const stage = document.getElementById('stage');
const frame = document.getElementById('window');
const client = document.getElementById('client');

// CSS pixels per program pixel.
export const scale = 1;

let chosen = null; // [width, height] chosen with the grip, or null: the whole space

// The least share of the viewport's height the client area keeps: where the page has less room
// than that, the space grows to it and the page scrolls to what lies under it.
const leastHeightShare = 1 / 3;

// The largest client size, in program pixels, that fits the space with the window's frame
// around it. The menu bar wraps to the client area's width, so the frame's height is measured
// with the canvas at the width it will get. The space is kept tall enough for the least height.
function spaceForClient() {
  const style = getComputedStyle(stage);
  const box = stage.getBoundingClientRect(); // in fractions of a pixel, where clientWidth rounds
  const spaceWidth = box.width - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const paddingHeight = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
  const shown = client.style.width;
  const frameWidth = frame.getBoundingClientRect().width - client.getBoundingClientRect().width;
  const width = Math.max(1, Math.floor((spaceWidth - frameWidth) / scale));
  client.style.width = width * scale + 'px';
  const frameHeight = frame.getBoundingClientRect().height - client.getBoundingClientRect().height;
  client.style.width = shown;
  const leastHeight = Math.ceil((document.documentElement.clientHeight * leastHeightShare) / scale);
  const leastSpace = `${Math.ceil(paddingHeight + frameHeight + leastHeight * scale)}px`;
  if (stage.style.minHeight !== leastSpace) stage.style.minHeight = leastSpace;
  const spaceHeight = stage.getBoundingClientRect().height - paddingHeight;
  const height = Math.max(1, Math.floor((spaceHeight - frameHeight) / scale));
  return [width, height];
}

// The client size the window should have now: the chosen one where it fits, else the space.
export function clientSizeNow() {
  const space = spaceForClient();
  return chosen ? [Math.min(chosen[0], space[0]), Math.min(chosen[1], space[1])] : space;
}

// A size asked for with the grip, kept inside the space; returns the size to give the window.
// A size that takes the whole space is no choice: the window goes on filling it.
export function chooseClientSize(width, height) {
  const space = spaceForClient();
  const size = [Math.max(1, Math.min(width, space[0])), Math.max(1, Math.min(height, space[1]))];
  chosen = size[0] === space[0] && size[1] === space[1] ? null : size;
  return size;
}

export function fillSpace() { chosen = null; }

// Calls resized whenever the space or the frame around the client area changes size.
export function watchSpace(resized) {
  const observer = new ResizeObserver(() => resized());
  for (const id of ['stage', 'caption', 'menubar']) observer.observe(document.getElementById(id));
  // The least height follows the viewport's, which can change while the space keeps its size.
  window.addEventListener('resize', () => resized());
}
