// visit.js: the browser tests' page driver, which run.js (Chromium through playwright-core) and
// engines.js (Firefox and WebKit) share: one page of the site, the waits for the program and the
// user's gestures on its window. A runner's visit gives what its engine does its own way:
// waitFor(condition, what), pressKey(name), move(x, y), down(button), up(button) and point(x, y),
// the page point of a client pixel; this.page.evaluate runs a function in the page.
'use strict';
const { idleInPage, settledInPage, readBoxInPage, readCanvasInPage, canvasPicture } = require('./picture.js');

class Visit {
  constructor(url, name) {
    this.url = url;
    this.name = name;
  }

  // Waits until the program waits for input with nothing queued and no box open.
  idle() {
    return this.waitFor(idleInPage, 'the program to wait for input');
  }

  // Waits for the program, or for a box that the last input opened.
  settle() {
    return this.waitFor(settledInPage, 'the program or a box');
  }

  async key(name) {
    await this.pressKey(name);
    await this.settle();
  }

  async click(x, y, button = 'left') {
    await this.move(...(await this.point(x, y)));
    await this.down(button);
    await this.up(button);
    await this.settle();
  }

  // Presses at (x, y1), moves to (x, y2) in five steps and releases there.
  async drag(x, y1, y2) {
    await this.move(...(await this.point(x, y1)));
    await this.down('left');
    for (let step = 1; step <= 5; ++step) await this.move(...(await this.point(x, y1 + ((y2 - y1) * step) / 5)));
    await this.up('left');
    await this.settle();
  }

  // The window's pixels once the program waits for input, as width, height and 0xRRGGBB numbers.
  async canvasPixels() {
    await this.idle();
    return canvasPicture(await this.page.evaluate(readCanvasInPage));
  }

  // The message box once it is open: its caption, text and button.
  async box() {
    await this.waitFor(() => brenvalePage.isBoxOpen(), 'a message box');
    return this.page.evaluate(readBoxInPage);
  }

  // The client area's size in pixels, which the replay's window is to open at.
  clientArea() {
    return this.page.evaluate(() => [document.getElementById('client').width, document.getElementById('client').height]);
  }
}

module.exports = { Visit };
