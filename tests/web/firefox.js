// firefox.js: the engine driver for Firefox: Debian's firefox-esr (or BRENVALE_FIREFOX), headless,
// driven over WebDriver BiDi by puppeteer-core. It offers what engines.js needs of a page: load,
// evaluate, the mouse, keys, the page's errors, and a fixed clock through a preload script.
'use strict';
const fs = require('fs');
const puppeteer = require('puppeteer-core');

function firefoxExecutable() {
  if (process.env.BRENVALE_FIREFOX) return process.env.BRENVALE_FIREFOX;
  for (const file of ['/usr/bin/firefox-esr', '/usr/bin/firefox']) if (fs.existsSync(file)) return file;
  throw new Error('no firefox-esr: install it (tools/setup.sh) or set BRENVALE_FIREFOX');
}

// Run in the page before its own scripts: Date without arguments and Date.now() give fixed.
function fixClock(fixed) {
  const RealDate = Date;
  class FixedDate extends RealDate {
    constructor(...args) { if (args.length === 0) super(fixed); else super(...args); }
    static now() { return fixed; }
  }
  window.Date = FixedDate;
}

// 'Alt+o' as its modifiers and its key; '+' alone is the plus key.
function splitKeys(combo) {
  const parts = combo.length > 1 ? combo.split('+') : [combo];
  return { modifiers: parts.slice(0, -1), key: parts[parts.length - 1] };
}

class FirefoxEngine {
  static async launch() {
    const engine = new FirefoxEngine();
    engine.browser = await puppeteer.launch({
      browser: 'firefox', executablePath: firefoxExecutable(), headless: true, protocol: 'webDriverBiDi',
    });
    return engine;
  }

  get name() { return 'Firefox ' + this.version; }
  get fixesClock() { return true; }
  get rightButton() { return true; }

  async open(url, fixedMilliseconds) {
    this.version = (await this.browser.version()).replace(/^firefox\//i, '');
    const context = await this.browser.createBrowserContext();
    const page = await context.newPage();
    const visit = new FirefoxPage(context, page);
    await page.setViewport({ width: 1000, height: 700 });
    await page.evaluateOnNewDocument(fixClock, fixedMilliseconds);
    page.on('console', (message) => {
      if (message.type() === 'error') visit.errors.push(`console: ${message.text()}`);
    });
    page.on('pageerror', (error) => visit.errors.push(`page error: ${error.message}`));
    await page.goto(url);
    return visit;
  }

  async close() { await this.browser.close(); }
}

class FirefoxPage {
  constructor(context, page) {
    this.context = context;
    this.page = page;
    this.errors = [];
  }

  evaluate(fn, ...args) { return this.page.evaluate(fn, ...args); }
  async reload() { await this.page.reload(); }
  async move(x, y) { await this.page.mouse.move(x, y); }
  async down(button = 'left') { await this.page.mouse.down({ button }); }
  async up(button = 'left') { await this.page.mouse.up({ button }); }

  async key(combo) {
    const { modifiers, key } = splitKeys(combo);
    for (const m of modifiers) await this.page.keyboard.down(m);
    await this.page.keyboard.press(key);
    for (const m of modifiers.reverse()) await this.page.keyboard.up(m);
  }

  async errorsSoFar() { return this.errors; }
  async close() { await this.context.close(); }
}

module.exports = { FirefoxEngine, splitKeys };
