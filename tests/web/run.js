// run.js: the browser tests. Each test is a user's path through the site in real headless
// Chromium (playwright-core), and every picture is compared pixel for pixel with what
// brenvale-replay draws for the same actions. A test fails on any page error or console error.
// The tests run side by side, each in a browser context of its own (BRENVALE_WEB_JOBS at once,
// else one for every two CPUs, two at least and six at most).
// Usage: node run.js [--debug-site] SITE_DIR REPLAY WORK_DIR [TEST_NAME_PART]
//   --debug-site: only the sessions that the debug site's runtime checks (see debugSessions)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const zlib = require('zlib');
const { AsyncLocalStorage } = require('async_hooks');
const { pathToFileURL } = require('url');
const { chromium } = require('playwright-core');
const { serve } = require('../../tools/web-server.js');
const { browserExecutable, browserArguments } = require('./browser.js');
const { decodePng } = require('./png.js');
const { replay } = require('./replay.js');
const { check, samePicture } = require('./picture.js');
const { Visit } = require('./visit.js');
const { savedScene, loadSettings } = require('./sessions.js');
const { recordAndReplay } = require('./record.js');
const { addPhoneTests } = require('./phone.js');
const { addLayoutTests } = require('./layout.js');
const { addStandardsTests } = require('./standards.js');
const { addUndoTests } = require('./undo.js');
const { addOfflineTests } = require('./offline.js');
const { addShareTests } = require('./share.js');

const debugSite = process.argv[2] === '--debug-site';
const [site, replayProgram, work, only] = process.argv.slice(debugSite ? 3 : 2);
if (!site || !replayProgram || !work) {
  console.error('usage: node run.js [--debug-site] SITE_DIR REPLAY WORK_DIR [TEST_NAME_PART]');
  process.exit(2);
}

// The time the page and the replay both see, so the random numbers agree.
const fixedSeconds = 1000000;
const tests = [];
function test(name, body) { tests.push({ name, body }); }

// A browser context with one page of the site, its errors collected.
class ChromiumVisit extends Visit {
  constructor(browser, url, name) {
    super(url, name);
    this.browser = browser;
    this.errors = [];
    this.expectedErrors = []; // console errors a test causes on purpose (patterns)
    this.shots = 0;
  }

  // Opens the site in a new context. options: scale (the device scale), before (a function run
  // with the context before the page opens: routes, init scripts), start (false: do not wait for
  // the program to start).
  async open(options = {}) {
    this.context = await this.browser.newContext({
      viewport: { width: 1000, height: 700 }, deviceScaleFactor: options.scale || 1, acceptDownloads: true,
      ...(options.device || {}),
    });
    await this.context.clock.setFixedTime(new Date(fixedSeconds * 1000));
    if (options.before) await options.before(this.context);
    await this.openPage(options.start !== false);
  }

  // Opens the site anew with one of its files held back; returns the function that lets it come.
  async openHolding(file) {
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await this.close();
    await this.open({ start: false, before: (context) => context.route(`**/${file}`, async (route) => {
      await held;
      await route.continue();
    }) });
    return release;
  }

  async openPage(start = true) {
    this.page = await this.context.newPage();
    this.page.on('console', (message) => {
      if (message.type() === 'error' && !this.expectedErrors.some((e) => e.test(message.text()))) {
        this.errors.push(`console: ${message.text()}`);
      }
    });
    this.page.on('pageerror', (error) => {
      if (!this.expectedErrors.some((e) => e.test(error.message))) this.errors.push(`page error: ${error.message}`);
    });
    this.page.on('crash', () => this.errors.push('the page crashed'));
    if (start) await this.load(); else await this.page.goto(this.url, { waitUntil: 'domcontentloaded' });
  }

  // The page's failure message when it is shown, else null.
  async failure() {
    return this.page.evaluate(() => {
      const failure = document.getElementById('failure');
      if (failure.hidden) return null;
      const button = failure.querySelector('button');
      return { text: failure.querySelector('p').textContent, reload: !button.hidden,
        loading: !document.getElementById('loading').hidden, window: !document.getElementById('window').hidden };
    });
  }

  // Another tab of the site in the same context (one browser profile): its own page, the same
  // storage, its errors counted with this visit's.
  async tab() {
    const other = new ChromiumVisit(this.browser, this.url, `${this.name}-tab`);
    other.context = this.context;
    other.errors = this.errors;
    other.expectedErrors = this.expectedErrors;
    await other.openPage();
    return other;
  }

  async load(reload = false) {
    if (reload) await this.page.reload(); else await this.page.goto(this.url);
    await this.idle();
    this.canvas = await this.page.$('canvas');
    this.clientSize = await this.clientArea();
  }

  // The settings file on drive C: as "Download settings file" gives it.
  async storedSettings() {
    const [download] = await Promise.all([this.page.waitForEvent('download'), this.page.click('#download-settings')]);
    const file = path.join(work, `${this.name}-settings-${++this.shots}.dat`);
    await download.saveAs(file);
    return fs.readFileSync(file);
  }

  // What the page asks when it is about to be left: true when it would ask the user first.
  async wouldAskBeforeLeaving() {
    return this.page.evaluate(() => {
      const event = new Event('beforeunload', { cancelable: true });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    });
  }

  // The gestures and waits of visit.js, through playwright.
  async waitFor(condition) {
    await this.page.waitForFunction(condition, null, { timeout: 10000 });
  }
  pressKey(name) { return this.page.keyboard.press(name); }
  move(x, y) { return this.page.mouse.move(x, y); }
  down(button) { return this.page.mouse.down({ button }); }
  up(button) { return this.page.mouse.up({ button }); }

  // The middle of a client pixel.
  async point(x, y) {
    const box = await this.canvas.boundingBox();
    return [box.x + x + 0.5, box.y + y + 0.5];
  }

  // Drags the frame's resize grip by (dx, dy) in the given number of steps.
  async resizeBy(dx, dy, steps) {
    const grip = await (await this.page.$('#grip')).boundingBox();
    const x = grip.x + grip.width / 2, y = grip.y + grip.height / 2;
    await this.page.mouse.move(x, y);
    await this.page.mouse.down();
    await this.page.mouse.move(x + dx, y + dy, { steps });
    await this.page.mouse.up();
    await this.settle();
  }

  async focused() { return this.page.evaluate(() => document.activeElement && document.activeElement.id); }

  // The client area as the screen shows it.
  async picture() {
    await this.idle();
    const png = await this.canvas.screenshot();
    fs.writeFileSync(path.join(work, `${this.name}-${++this.shots}.png`), png);
    return decodePng(png);
  }

  async close() {
    if (this.context) await this.context.close();
  }
}


// The visit of the test that is running here: tests run side by side, each in its own context.
const running = new AsyncLocalStorage();

// The client size the running test's window opened at, which fills the page: the replay's window
// opens at the same size.
function clientSize() {
  return running.getStore().clientSize || [460, 230];
}

// Replays lines in a drive C: folder of the test's own; resolves to the snapshots and events.
function replayOf(name, lines, drive) {
  const [width, height] = clientSize();
  return replay(replayProgram, [`client ${width} ${height}`, ...lines], path.join(work, name),
    { time: fixedSeconds, drive });
}

// ---- The tests --------------------------------------------------------------------------------

test('first frame', async (v) => {
  const expected = await replayOf('first', ['snapshot first.png']);
  samePicture(await v.picture(), expected.snapshots[0], 'the first frame');
  const layout = await v.page.evaluate(() => {
    const canvas = document.querySelector('canvas');
    const r = canvas.getBoundingClientRect();
    // document.title reads the title with its blanks collapsed; the element keeps them.
    return { id: canvas.id, width: r.width, height: r.height, pixels: [canvas.width, canvas.height],
      title: document.querySelector('title').textContent, caption: document.getElementById('caption').textContent,
      focus: document.activeElement.id, frame: document.getElementById('window').getBoundingClientRect().toJSON(),
      tools: document.getElementById('tools').getBoundingClientRect().toJSON() };
  });
  check(layout.id === 'client' && layout.width === layout.pixels[0] && layout.height === layout.pixels[1],
    `the client area of ${layout.pixels} pixels shows as ${layout.width} x ${layout.height} CSS pixels`);
  // The window fills the page's 1000 x 700 within its 16-pixel margin, the tools under it.
  check(Math.abs(layout.frame.right - 984) < 1, `the window's right edge is at ${layout.frame.right}`);
  check(layout.tools.top - layout.frame.bottom < 14 && layout.tools.bottom <= 700,
    `the window ends at ${layout.frame.bottom}, the tools span ${layout.tools.top} to ${layout.tools.bottom}`);
  check(layout.title === "'Brenvale' tool -  press key <F1> for Help", `the title is "${layout.title}"`);
  check(layout.caption === layout.title, 'the caption shows the title');
  check(layout.focus === 'client', 'the window has the keyboard at load');
});

// The worked example: the replay's lines, and the same on the page.
const workedLines = ['menu 321', ...Array(8).fill('key h'), 'move 200 150', 'click 200 150'];
async function playWorked(v) {
  await v.key('Alt+o');
  await v.key('o');
  await v.key('s');
  for (let i = 0; i < 8; ++i) await v.key('h');
  await v.click(200, 150);
}

test('worked example', async (v) => {
  const expected = await replayOf('worked', [...workedLines, 'snapshot worked.png', 'dump scene']);
  await playWorked(v);
  samePicture(await v.picture(), expected.snapshots[0], 'the worked example');
  // Over the horizon band the program shows the north-south resize cursor.
  const cursorAt = async (x, y) => {
    await v.page.mouse.move(...(await v.point(x, y)));
    await v.settle();
    return v.page.evaluate(() => getComputedStyle(document.querySelector('canvas')).cursor);
  };
  const horizon = expected.events.find((e) => e.event === 'scene').horizonY;
  check(await cursorAt(100, horizon) === 'ns-resize', `the resize cursor over the horizon at y ${horizon}`);
  check(await cursorAt(100, 200) !== 'ns-resize', 'no resize cursor away from the horizon');
});

// The program is built with WebAssembly's vector instructions and without them; a browser whose
// WebAssembly has none (there a module that uses one does not validate) runs the second, and it
// draws the same pixels.
test('a browser without WebAssembly\'s vector instructions runs the program built without them', async (v) => {
  const expected = await replayOf('scalar', [...workedLines, 'snapshot scalar.png']);
  await v.close();
  const fetched = [];
  await v.open({ before: (context) => {
    context.on('request', (request) => fetched.push(new URL(request.url()).pathname.split('/').pop()));
    return context.addInitScript(() => { WebAssembly.validate = () => false; });
  } });
  check(fetched.includes('brenvale-scalar.js') && fetched.includes('brenvale-scalar.wasm'),
    `the page fetched ${fetched.join(', ')}`);
  await playWorked(v);
  samePicture(await v.picture(), expected.snapshots[0], 'the worked example without vector instructions');
});

test('menu marks follow the radio items', async (v) => {
  const expected = await replayOf('marks', ['menu 317', 'menu 319', 'menu 323', 'menu 305', 'dump menu',
    'snapshot marks.png']);
  // View > number of horizontal streets > 1 with the mouse; the rest with the keyboard.
  await v.page.click('#menubar .title:nth-child(3)');
  await v.page.hover('[data-id="317"] >> xpath=../..');
  await v.page.click('[data-id="317"] > .label');
  await v.settle();
  for (const keys of [['F10', 'v', 'v', 'Enter'], ['Alt+o', 'ArrowDown', 'Enter'], ['Alt+o', 'o', 'r', 'ArrowDown', 'Enter']]) {
    for (const k of keys) await v.key(k);
  }
  const shown = await v.page.evaluate(() => {
    const items = {};
    document.querySelectorAll('#menubar [data-id]').forEach((e) => {
      items[e.dataset.id] = { checked: e.querySelector('.mark').textContent !== '', grayed: e.classList.contains('grayed') };
    });
    return items;
  });
  const model = expected.events.find((e) => e.event === 'menu').items;
  check(JSON.stringify(shown, Object.keys(model).sort()) === JSON.stringify(model, Object.keys(model).sort()),
    `the menu shows ${JSON.stringify(shown)}, the program has ${JSON.stringify(model)}`);
  samePicture(await v.picture(), expected.snapshots[0], 'the picture after the radio items');
  check(await v.focused() === 'client', 'the keyboard is back on the window after the menus');
  // Alt alone gives the keyboard to the menu bar; Escape gives it back.
  await v.key('Alt');
  check(await v.focused() === 'menubar', 'Alt alone opens the menu bar');
  check(await v.page.evaluate(() => document.querySelector('#menubar .title.active') !== null), 'a title is active');
  await v.key('Escape');
  check(await v.focused() === 'client', 'Escape leaves the menu bar');
});

test('a popup the keys open under a mouse at rest keeps the keys\' highlight until the mouse moves', async (v) => {
  const highlighted = () => v.page.evaluate(() => [...document.querySelectorAll('#menubar .item.active')].map((e) => e.textContent.replace('\u2713', '').trim()));
  // Where Options' second entry lies, opened once by the mouse.
  await v.page.click('#menubar > .title:has-text("Options")');
  const second = await v.page.locator('#menubar .popup:visible >> .label:has-text("large sun")').boundingBox();
  await v.key('Escape');
  await v.key('Escape');
  check(await v.focused() === 'client', 'Escape twice leaves the menus');
  await v.page.mouse.move(second.x + second.width / 2, second.y + second.height / 2);
  await v.key('Alt+o');
  // The browser tells the page what lies under the resting mouse at its next frames.
  await v.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  check(JSON.stringify(await highlighted()) === '["small sun"]', `Alt+O under the resting mouse highlights ${await highlighted()}`);
  await v.key('ArrowDown');
  check(JSON.stringify(await highlighted()) === '["large sun"]', `the arrow moves on from the first entry to ${await highlighted()}`);
  await v.key('ArrowDown');
  await v.page.mouse.move(second.x + second.width / 2 + 4, second.y + second.height / 2);
  check(JSON.stringify(await highlighted()) === '["large sun"]', `a move of the mouse highlights ${await highlighted()}`);
  await v.key('Escape');
  await v.key('Escape');
  check(await v.focused() === 'client', 'the keys are back on the window');
});

test('F1 box', async (v) => {
  const expected = await replayOf('help', ['key F1']);
  const shown = expected.events.find((e) => e.event === 'box');
  await v.page.keyboard.press('F1');
  const box = await v.box();
  check(box.title === shown.title, `the box's caption is "${box.title}", expected "${shown.title}"`);
  check(box.text === shown.text, `the box says\n${box.text}\nexpected\n${shown.text}`);
  await v.key('Enter');
  check(!(await v.page.evaluate(() => document.getElementById('box').open)), 'Enter closes the box');
  check(await v.focused() === 'client', 'the keyboard is back on the window after the box');
  await v.key('F1'); // the program still takes keys: the box opens again
  await v.box();
  await v.key('Escape');
  check(await v.focused() === 'client', 'Escape closes the box too');
  await v.key('F1'); // a click on the text takes the focus from the button; Enter still closes it
  await v.box();
  await v.page.click('#box p');
  await v.key('Enter');
  check(await v.focused() === 'client', 'Enter closes the box with the focus on its text');
});

test('save, reload, load', async (v) => {
  const drive = path.join(work, 'save-drive');
  await replayOf('save1', savedScene.lines, drive);
  const expected = await replayOf('save2', ['menu 200', 'snapshot loaded.png'], drive);
  await savedScene.play(v);
  await v.load(true);
  await loadSettings(v);
  samePicture(await v.picture(), expected.snapshots[0], 'the scene loaded after a reload');
});

test('a failed store keeps the stored file', async (v) => {
  const drive = path.join(work, 'store-drive');
  await replayOf('store1', ['menu 321', 'move 120 160', 'click 120 160', 'menu 201'], drive);
  const saved = fs.readFileSync(path.join(drive, 'brenvale.dat'));
  const expected = await replayOf('store2', ['menu 200', 'snapshot stored.png'], drive);
  // The program's box for a file it could not write: in the replay's drive, brenvale.dat is a
  // folder (a read-only file would not do: root may write it).
  const unwritable = path.join(work, 'store-unwritable');
  fs.rmSync(unwritable, { recursive: true, force: true });
  fs.mkdirSync(path.join(unwritable, 'brenvale.dat'), { recursive: true });
  const refusal = (await replayOf('store3', ['menu 201'], unwritable)).events.find((e) => e.event === 'box');

  await v.key('Alt+o'); await v.key('o'); await v.key('s');
  await v.click(120, 160);
  await v.key('Alt+f'); await v.key('s');
  check((await v.box()).title === 'Save Info', 'the first save succeeds');
  await v.key('Enter');
  await v.click(300, 100);
  // The browser's storage refuses the next write, as a full quota does.
  await v.page.evaluate(() => {
    window.realPut = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = () => { throw new DOMException('The quota is exceeded.', 'QuotaExceededError'); };
  });
  await v.key('Alt+f'); await v.key('s');
  const box = await v.box();
  check(box.title === refusal.title && box.text === refusal.text, `a failed store shows ${JSON.stringify(box)}`);
  await v.key('Enter');
  const [download] = await Promise.all([v.page.waitForEvent('download'), v.page.click('#download-settings')]);
  const file = path.join(work, 'store-downloaded.dat');
  await download.saveAs(file);
  check(fs.readFileSync(file).equals(saved), 'drive C: still holds the file saved first');
  await v.page.evaluate(() => { IDBObjectStore.prototype.put = window.realPut; });
  await v.load(true);
  await v.key('Alt+f'); await v.key('l');
  check((await v.box()).title === 'Load Info', 'the stored file loads');
  await v.key('Enter');
  samePicture(await v.picture(), expected.snapshots[0], 'the scene of the file saved first');
});

test('a storage that stops answering leaves drive C: in memory, said on the page', async (v) => {
  const drive = path.join(work, 'hang-drive');
  fs.rmSync(drive, { recursive: true, force: true });
  await replayOf('hang', ['move 120 160', 'click 120 160', 'menu 201'], drive);
  await v.click(120, 160);
  // From here on the browser's storage takes every request and answers none.
  await v.page.evaluate(() => {
    const request = () => ({});
    const store = { get: request, put: request, delete: request, openCursor: request,
      index: () => ({ openKeyCursor: request, openCursor: request }) };
    IDBDatabase.prototype.transaction = () => ({ objectStore: () => store, abort() {} });
  });
  await v.key('Alt+f'); await v.key('s');
  check((await v.box()).title === 'Save Info', 'the save ends although the storage never answers');
  const warning = await v.page.evaluate(() => {
    const line = document.getElementById('warning');
    return line.hidden ? '' : line.textContent;
  });
  check(/stopped answering/.test(warning) && /lasts only until the page is closed/.test(warning),
    `the page warns "${warning}"`);
  await v.key('Enter');
  await v.key('F5');
  await v.key('Alt+f'); await v.key('l');
  check((await v.box()).title === 'Load Info', 'the file saved in memory loads');
  await v.key('Enter');
  // The warning took a line of the page, so the window is smaller now: the file is compared.
  check((await v.storedSettings()).equals(fs.readFileSync(path.join(drive, 'brenvale.dat'))),
    'drive C: holds the file the save wrote');
});

// The reason the replay's File > load settings gives for a file, as its box says it.
async function refusalOf(name, bytes) {
  const drive = path.join(work, `${name}-drive`);
  fs.rmSync(drive, { recursive: true, force: true });
  fs.mkdirSync(drive, { recursive: true });
  fs.writeFileSync(path.join(drive, 'brenvale.dat'), bytes);
  const box = (await replayOf(name, ['menu 200'], drive)).events.find((e) => e.event === 'box');
  check(box && box.title === 'file error', `the replay refuses ${name}`);
  return box.text.replace(/^.*was not loaded: /, '');
}

test('uploads are checked by the program\'s reader and never replace a good file', async (v) => {
  const drive = path.join(work, 'upload-drive');
  await replayOf('upload1', savedScene.lines, drive);
  const good = fs.readFileSync(path.join(drive, 'brenvale.dat'));
  // Another valid file: the upload that is taken.
  const otherDrive = path.join(work, 'upload-other');
  await replayOf('upload2', ['move 200 150', 'click 200 150', 'key n', 'menu 201'], otherDrive);
  const other = fs.readFileSync(path.join(otherDrive, 'brenvale.dat'));
  const expected = await replayOf('upload3', ['menu 200', 'snapshot other.png'], otherDrive);
  const lines = good.toString('latin1').split('\r\n');
  const mangled = [...lines];
  mangled[4] = '7'; // verticalStreets
  // A PNG's first bytes: the line that follows its signature is no number.
  const png = Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    Buffer.from('\0\0\0\rIHDR\0\0\x01\xcc\0\0\0\xe6\x08\x06\0\0\0', 'latin1'), Buffer.alloc(300, 0x5a)]);
  const bad = [
    { name: 'empty.dat', bytes: Buffer.alloc(0) },
    { name: 'picture.png', bytes: png },
    { name: 'truncated.dat', bytes: good.subarray(0, Math.floor(good.length * 0.6)) },
    { name: 'mangled.dat', bytes: Buffer.from(mangled.join('\r\n'), 'latin1') },
    { name: 'huge.dat', bytes: Buffer.concat([good, Buffer.alloc(64 * 1024, 0x31)]), reason: 'larger than 64 KB' },
  ];
  for (const b of bad) if (!b.reason) b.reason = await refusalOf(`upload-${b.name}`, b.bytes);

  await savedScene.play(v);
  check((await v.storedSettings()).equals(good), 'the saved file is the replay\'s');
  for (const b of bad) {
    await v.page.setInputFiles('#settings-file', { name: b.name, mimeType: 'application/octet-stream', buffer: b.bytes });
    await v.page.waitForFunction((name) => document.getElementById('notice').textContent.includes(name), b.name);
    const notice = await v.page.textContent('#notice');
    check(notice.includes(b.reason) && notice.includes('was not changed'), `${b.name}: the notice says "${notice}"`);
    check((await v.storedSettings()).equals(good), `${b.name} changed drive C:'s file`);
  }
  // What is stored in the browser is the good file too: it loads after a reload.
  await v.load(true);
  check((await v.storedSettings()).equals(good), 'the stored file changed');
  await loadSettings(v);
  // A valid file is taken, stored, and survives a reload.
  await v.page.setInputFiles('#settings-file', { name: 'other.dat', mimeType: 'application/octet-stream', buffer: other });
  await v.page.waitForFunction(() => /is now C:/.test(document.getElementById('notice').textContent));
  check(await v.focused() === 'client', 'the keyboard is back on the window after the upload');
  await v.load(true);
  check((await v.storedSettings()).equals(other), 'the file taken is stored');
  await loadSettings(v);
  samePicture(await v.picture(), expected.snapshots[0], 'the scene of the file taken');
});

test('two tabs share drive C: and each load reads what is stored now', async (v) => {
  const drive = path.join(work, 'tabs-drive');
  await replayOf('tabs1', savedScene.lines, drive);
  const first = await replayOf('tabs2', ['menu 200', 'snapshot first.png'], drive);
  // The other tab's steps after its load, then this tab's: its own session, then the load.
  await replayOf('tabs3', ['menu 200', 'key F5', 'move 200 150', 'click 200 150', 'key n', 'move 320 120',
    'click 320 120', 'menu 201'], drive);
  const secondDrive = path.join(work, 'tabs-second');
  fs.mkdirSync(secondDrive, { recursive: true });
  fs.copyFileSync(path.join(drive, 'brenvale.dat'), path.join(secondDrive, 'brenvale.dat'));
  const second = await replayOf('tabs4', [...savedScene.lines.slice(0, -1), 'menu 200', 'snapshot second.png'],
    secondDrive);
  // Both tabs are open before either saves.
  const other = await v.tab();
  await savedScene.play(v);
  await other.page.bringToFront();
  await loadSettings(other);
  samePicture(await other.picture(), first.snapshots[0], 'the other tab loads the file this one saved');
  // The other tab saves over it: this tab's next load reads that.
  await other.key('F5');
  await other.click(200, 150);
  await other.key('n');
  await other.click(320, 120);
  await other.key('Alt+f'); await other.key('s');
  check((await other.box()).title === 'Save Info', 'the other tab saves');
  await other.key('Enter');
  await v.page.bringToFront();
  await loadSettings(v);
  samePicture(await v.picture(), second.snapshots[0], 'this tab loads the other tab\'s save');
  check((await v.storedSettings()).equals(fs.readFileSync(path.join(drive, 'brenvale.dat'))),
    'drive C: holds the last save');
});

test('leaving asks first only when a save would keep something', async (v) => {
  // The steps are those of the program's first size, 460 x 230, chosen with the grip: in a
  // larger window Up moves the placed set with the horizon, and a set's place is saved.
  await v.resizeBy(460 - v.clientSize[0], 230 - v.clientSize[1], 2);
  const steps = [
    ['nothing done', async () => {}, false],
    ['a box and the mouse', async () => {
      await v.key('F1'); await v.box(); await v.key('Enter'); await v.page.mouse.move(10, 10);
    }, false],
    ['a set placed', async () => v.click(200, 150), true],
    ['saved', async () => {
      await v.key('Alt+f'); await v.key('s'); await v.box(); await v.key('Enter');
    }, false],
    ['the horizon moved (not in the file)', async () => v.key('ArrowUp'), false],
    ['the tall buildings left out', async () => v.key('n'), true],
    ['loaded', async () => loadSettings(v), false],
    ['a recording running', async () => v.page.click('#record'), true],
    ['the recording stopped and downloaded', async () => {
      await Promise.all([v.page.waitForEvent('download'), v.page.click('#record')]);
    }, false],
    ['all sets deleted', async () => v.key('F5'), true],
  ];
  for (const [what, act, asks] of steps) {
    await act();
    check(await v.wouldAskBeforeLeaving() === asks, `${what}: the page ${asks ? 'does not ask' : 'asks'} before leaving`);
  }
  // The browser's own question, as a reload or closing the tab shows it.
  const asked = new Promise((resolve) => v.page.once('dialog', (dialog) => {
    resolve(dialog.type());
    dialog.accept();
  }));
  await v.page.close({ runBeforeUnload: true });
  check(await asked === 'beforeunload', 'closing the tab asks first');
});

test('a page opened from a file says how to serve it', async (v) => {
  await v.close();
  v.url = pathToFileURL(path.resolve(site, 'index.html')).href;
  v.expectedErrors.push(/Failed to load|CORS|ERR_FAILED|Access to script/);
  await v.open({ start: false });
  await v.page.waitForFunction(() => !document.getElementById('failure').hidden);
  const failure = await v.failure();
  check(/served over http/.test(failure.text) && failure.text.includes('tools/run.sh --web'),
    `the page says "${failure.text}"`);
  check(!failure.reload && !failure.loading && !failure.window, `the page shows ${JSON.stringify(failure)}`);
  // Only the explanation: no buttons, no Keys and no help line under it.
  const shown = await v.page.$$eval('#side button, #side p, #side a', (all) => all.filter((e) => e.offsetParent !== null).map((e) => e.id || e.textContent));
  check(shown.length === 0, `the page also shows ${shown}`);
});

test('without working IndexedDB the program starts with drive C: in memory', async (v) => {
  const ways = {
    'no IndexedDB': () => Object.defineProperty(window, 'indexedDB', { get: () => undefined, configurable: true }),
    'an open that never answers': () => { IDBFactory.prototype.open = function () { return {}; }; },
    'an open that fails': () => {
      IDBFactory.prototype.open = function () {
        const request = {};
        setTimeout(() => request.onerror && request.onerror(new Event('error')), 10);
        return request;
      };
    },
  };
  for (const [way, script] of Object.entries(ways)) {
    await v.close();
    await v.open({ before: (context) => context.addInitScript(script) });
    const warning = await v.page.evaluate(() => {
      const line = document.getElementById('warning');
      return line.hidden ? '' : line.textContent;
    });
    check(/lasts only until the page is closed/.test(warning), `${way}: the page warns "${warning}"`);
    await v.click(200, 150);
    await v.key('Alt+f'); await v.key('s');
    check((await v.box()).title === 'Save Info', `${way}: saving works`);
    await v.key('Enter');
    await v.key('F5');
    await loadSettings(v);
    check((await v.storedSettings()).length > 0, `${way}: the settings file can be downloaded`);
  }
});

test('a site whose files cannot be fetched fails visibly, with a reload button', async (v) => {
  v.expectedErrors.push(/Failed to load resource|404|Aborted/);
  // Each file the start needs, refused (404) or lost on the way (the request failed or the
  // connection was reset): the failure shows within seconds, and the reload starts the program.
  const cases = [['brenvale.wasm', 404], ['brenvale.js', 404], ['page/menubar.js', 404],
    ['brenvale.wasm', 'failed'], ['brenvale.wasm', 'connectionreset'], ['page/queue.js', 'failed'],
    ['brenvale.js', 'connectionreset']];
  for (const [file, how] of cases) {
    const what = `${file} (${how})`;
    await v.close();
    await v.open({ start: false, before: (context) => context.route(`**/${file}`,
      (route) => (how === 404 ? route.fulfill({ status: 404 }) : route.abort(how))) });
    await v.page.waitForFunction(() => !document.getElementById('failure').hidden, null, { timeout: 5000 });
    const failure = await v.failure();
    check(/could not (start|be fetched)/.test(failure.text), `${what}: the page says "${failure.text}"`);
    check(failure.reload && !failure.loading, `${what}: the page shows ${JSON.stringify(failure)}`);
    check(await v.focused() !== 'client', `${what}: the keyboard is not left on a window that is not there`);
    // Once the site answers again, the button starts the program.
    await v.context.unroute(`**/${file}`);
    await Promise.all([v.page.waitForNavigation(), v.page.click('#failure button')]);
    await v.idle();
    check(await v.failure() === null, `${what}: the failure is gone after the reload`);
  }
});

test('a file of the site that never arrives is said within seconds; the start goes on when it comes', async (v) => {
  const release = await v.openHolding('page/queue.js');
  await v.page.waitForFunction(() => !document.getElementById('failure').hidden, null, { timeout: 15000 });
  const failure = await v.failure();
  check(/not started/.test(failure.text) && failure.reload && failure.loading, `the page shows ${JSON.stringify(failure)}`);
  release();
  await v.idle();
  check(await v.failure() === null, 'the notice goes once the program runs');
});

test('a fault in the running program is shown, with a reload button', async (v) => {
  v.expectedErrors.push(/Aborted|RuntimeError|memory access/);
  await v.click(200, 150);
  // A call into the program reads far beyond its memory and traps, in an event listener of its own.
  await v.page.evaluate(() => {
    const target = new EventTarget();
    target.addEventListener('fault', () => Module._brenvaleCheckSettings(0x7ffffff0));
    target.dispatchEvent(new Event('fault'));
  });
  await v.page.waitForFunction(() => !document.getElementById('failure').hidden);
  const failure = await v.failure();
  check(/stopped on a fault/.test(failure.text) && failure.reload, `the page shows ${JSON.stringify(failure)}`);
  check(await v.page.isDisabled('#download-settings'), 'the tools stop with the program');
  check(!(await v.wouldAskBeforeLeaving()), 'a stopped program keeps nobody on the page');
});

test('by keyboard alone: Escape then Tab leaves the window, the grip resizes, the keys come back', async (v) => {
  // The window fills the page: the grip makes it smaller, then one pixel wider again.
  const [width, height] = v.clientSize;
  const expected = await replayOf('keyboard', ['move 200 150', 'click 200 150', 'key TAB', 'key ESCAPE', 'key h', 'key TAB',
    'key ESCAPE', `size ${width - 19} ${height - 10}`, 'snapshot keyboard.png']);
  await v.click(200, 150);
  await v.key('Tab');
  check(await v.focused() === 'client', 'Tab alone is the program\'s');
  await v.key('Escape'); await v.key('h'); await v.key('Tab');
  check(await v.focused() === 'client', 'a key between Escape and Tab keeps Tab the program\'s');
  await v.key('Escape'); await v.key('Tab');
  check(await v.focused() === 'grip', `Escape then Tab moves on to the grip, not to ${await v.focused()}`);
  const outline = await v.page.evaluate(() => {
    const grip = document.getElementById('grip');
    return grip.matches(':focus-visible') && getComputedStyle(grip).outlineStyle !== 'none';
  });
  check(outline, 'the grip shows that it has the keyboard');
  for (const k of ['ArrowLeft', 'ArrowLeft', 'ArrowUp', 'Shift+ArrowRight']) await v.key(k);
  const size = await v.page.evaluate(() => [document.getElementById('client').width, document.getElementById('client').height]);
  check(size[0] === width - 19 && size[1] === height - 10, `the arrow keys on the grip make the client area ${size}`);
  samePicture(await v.picture(), expected.snapshots[0], 'the window after the keyboard session');
  await v.page.keyboard.press('Shift+Tab');
  check(await v.focused() === 'client', 'Shift+Tab from the grip goes back to the window');
  await v.key('Escape'); await v.key('Tab');
  // On through the page's controls to a button, which Enter presses and which keeps the focus.
  for (let i = 0; i < 6 && await v.focused() !== 'download-picture'; ++i) await v.page.keyboard.press('Tab');
  check(await v.focused() === 'download-picture', 'Tab reaches Download picture');
  const [download] = await Promise.all([v.page.waitForEvent('download'), v.page.keyboard.press('Enter')]);
  check(download.suggestedFilename() === 'brenvale.png', 'Enter on the button downloads the picture');
  check(await v.focused() === 'download-picture', 'a button pressed by keyboard keeps the focus');
  for (let i = 0; i < 2; ++i) {
    await v.page.focus('#show-keys');
    await v.page.keyboard.press('Enter');
    check(await v.focused() === 'show-keys', 'Enter on the Keys button keeps the focus on it');
    check(await v.page.isHidden('#keystrip') === (i === 1), 'Enter on the Keys button toggles the strip');
  }
  // A click on a button (a disabled one too), on the empty part of the menu bar, on the caption,
  // on the page's background, on the help line's words or on the frame's grey edge under the
  // client area gives the keys back.
  const bar = await (await v.page.$('#menubar')).boundingBox();
  const frame = await (await v.page.$('#window')).boundingBox();
  const client = await v.canvas.boundingBox();
  const places = [
    ['a button', () => v.page.click('#download-settings')],
    ['the menu bar beside the titles', () => v.page.mouse.click(bar.x + bar.width - 5, bar.y + bar.height / 2)],
    ['the caption', () => v.page.click('#caption')],
    ['the page beside the window', () => v.page.mouse.click(4, frame.y + 40)],
    ['the page under the buttons', () => v.page.mouse.click(500, 697)],
    ['the grey edge under the client area', () => v.page.mouse.click(client.x + 100, (client.y + client.height + frame.y + frame.height) / 2)],
    ['the help line\'s words', () => v.page.click('#help-line', { position: { x: 4, y: 4 } })],
    ['the disabled Redo button', () => v.page.click('#redo:disabled', { force: true })],
  ];
  for (const [where, clickIt] of places) {
    await v.page.focus('#download-picture');
    await clickIt();
    check(await v.focused() === 'client', `after a click on ${where} the keys go to the program, not to ${await v.focused()}`);
  }
  await v.key('F1'); // the program has them
  await v.box();
  await v.key('Enter');
});

test('the page names its parts and states for assistive software', async (v) => {
  const model = (await replayOf('aria', ['dump menu'])).events.find((e) => e.event === 'menu').items;
  const role = (name, options) => v.page.getByRole(name, options).count();
  check(await role('application', { name: 'Brenvale\'s window' }) === 1, 'the canvas is a named application');
  check(await role('menubar') === 1, 'the menu bar is a menu bar');
  check(await role('menuitem', { name: 'Options', expanded: false }) === 1, 'a closed title is not expanded');
  check(await role('button', { name: 'Resize the window' }) === 1, 'the grip is a named control');
  const state = () => v.page.evaluate(() => {
    const items = {};
    document.querySelectorAll('#menubar [data-id]').forEach((e) => {
      items[e.dataset.id] = { role: e.getAttribute('role'), checked: e.getAttribute('aria-checked') };
    });
    return items;
  });
  let shown = await state();
  for (const [id, item] of Object.entries(model)) {
    if (item.checked) check(shown[id].role === 'menuitemcheckbox' && shown[id].checked === 'true', `${id} is ticked: ${JSON.stringify(shown[id])}`);
  }
  check(shown[323].role === 'menuitemcheckbox' && shown[323].checked === 'false', 'large sun is checkable and not checked');
  check(shown[200].role === 'menuitem' && shown[200].checked === null, 'load settings is no checkbox');
  await v.key('Alt+o');
  check(await role('menuitem', { name: 'Options', expanded: true }) === 1, 'an open title is expanded');
  await v.key('ArrowDown'); await v.key('Enter'); // large sun
  shown = await state();
  check(shown[322].checked === 'false' && shown[323].checked === 'true', `the ticks follow the choice: ${JSON.stringify([shown[322], shown[323]])}`);
  await v.key('F1');
  const box = await v.box();
  check(await role('dialog', { name: box.title }) === 1, 'the message box is a dialog named by its caption');
  const description = await v.page.evaluate(() => {
    const dialog = document.getElementById('box');
    return document.getElementById(dialog.getAttribute('aria-describedby')).textContent;
  });
  check(description === box.text, 'the dialog is described by its text');
  await v.key('Enter');
  // Tooltips, and the help line's link to a page that is there.
  const titles = await v.page.$$eval('#tools button', (buttons) => buttons.map((b) => `${b.id}: ${b.title}`));
  check(titles.length >= 4 && titles.every((t) => /: .{20}/.test(t)), `the buttons' tooltips: ${JSON.stringify(titles)}`);
  const link = await v.page.$eval('#help-line a', (a) => a.href);
  const help = await v.page.request.get(link);
  check(help.ok() && /Escape/.test(await help.text()), `the help line links to ${link}`);
});

test('a loading line shows until the program starts', async (v) => {
  const release = await v.openHolding('brenvale.wasm');
  await v.page.waitForSelector('#loading', { state: 'visible' });
  check(await v.page.isHidden('#window'), 'no window before the program opens it');
  check(await v.page.isDisabled('#download-picture'), 'no download before the program runs');
  release();
  await v.idle();
  check(await v.page.isHidden('#loading'), 'the loading line goes once the program runs');
  check(!(await v.page.isDisabled('#download-picture')), 'the buttons work once the program runs');
});

test('the site is sent gzip-compressed where the browser accepts it', async (v) => {
  // The page itself: its program's files came compressed and work.
  const encodings = {};
  v.page.on('response', (response) => { encodings[new URL(response.url()).pathname] = response.headers()['content-encoding']; });
  await v.load(true);
  for (const file of ['/', '/brenvale.wasm', '/brenvale.js', '/page/start.js']) {
    check(encodings[file] === 'gzip', `${file} came as ${encodings[file]}`);
  }
  // Each Accept-Encoding a client may send, and the bytes that arrive.
  const get = (file, accept) => new Promise((resolve, reject) => {
    const headers = accept === null ? {} : { 'Accept-Encoding': accept };
    http.get(new URL(file, v.url), { headers }, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => resolve({ encoding: response.headers['content-encoding'], body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
  const cases = [
    ['brenvale.wasm', 'gzip, deflate, br', 'gzip'], ['brenvale.wasm', null, undefined], ['brenvale.wasm', 'br', undefined],
    ['brenvale.wasm', 'gzip;q=0', undefined], ['brenvale.wasm', 'deflate, GZIP;q=0.5', 'gzip'], ['index.html', '*', 'gzip'],
    ['icons/brenvale-192.png', 'gzip', undefined],
  ];
  for (const [file, accept, want] of cases) {
    const { encoding, body } = await get(file, accept);
    check(encoding === want, `${file} with "${accept}" came as ${encoding}, expected ${want}`);
    const bytes = encoding === 'gzip' ? zlib.gunzipSync(body) : body;
    check(bytes.equals(fs.readFileSync(path.join(site, file))), `${file} with "${accept}" came changed`);
  }
});

test('the grip chooses a size inside the page; a double click fills it again', async (v) => {
  const [width, height] = v.clientSize;
  const expected = await replayOf('resize', ['move 200 150', 'click 200 150', `size ${width - 300} ${height - 160}`,
    'snapshot resized.png', `size ${width} ${height}`, 'snapshot filled.png']);
  await v.click(200, 150);
  const shownSize = () => v.page.evaluate(() => {
    const r = document.querySelector('canvas').getBoundingClientRect();
    return [r.width, r.height];
  });
  const waitForSize = async (size, what) => {
    await v.page.waitForFunction(([w, h]) => {
      const canvas = document.querySelector('canvas');
      return canvas.width === w && canvas.height === h;
    }, size, { timeout: 5000 }).catch(() => {});
    await v.settle();
    const shown = await shownSize();
    check(shown[0] === size[0] && shown[1] === size[1], `${what}: the client area is ${shown}, expected ${size}`);
  };
  const dragGrip = (dx, dy) => v.resizeBy(dx, dy, 6);
  await dragGrip(-300, -160);
  await waitForSize([width - 300, height - 160], 'a smaller size chosen');
  samePicture(await v.picture(), expected.snapshots[0], 'the resized window');
  // A larger page keeps the chosen size; one smaller than it shrinks the window to fit.
  await v.page.setViewportSize({ width: 1200, height: 800 });
  await waitForSize([width - 300, height - 160], 'the chosen size in a larger page');
  await v.page.setViewportSize({ width: 620, height: 700 });
  await waitForSize([width - 380, height - 160], 'the chosen size in a narrower page');
  await v.page.setViewportSize({ width: 1000, height: 700 });
  await waitForSize([width - 300, height - 160], 'the chosen size again');
  // The grip cannot take the window past the page's space.
  await dragGrip(600, 600);
  await waitForSize([width, height], 'the grip dragged past the page');
  samePicture(await v.picture(), expected.snapshots[1], 'the window filling the page again');
  await dragGrip(-300, -160);
  await waitForSize([width - 300, height - 160], 'a smaller size chosen again');
  await v.page.dblclick('#grip');
  await waitForSize([width, height], 'a double click on the grip');
});

test('device scale 2 gives 2x2 blocks, 1.5 stays crisp', async (v) => {
  const expected = (await replayOf('scale', ['move 200 150', 'click 200 150', 'snapshot scale.png'])).snapshots[0];
  for (const scale of [2, 1.5]) {
    await v.close();
    await v.open({ scale });
    await v.click(200, 150);
    const shown = await v.picture();
    // Every pixel shows one of the picture's colours, none a blend of two. The screenshot's
    // outermost rows and columns may take in part of the frame where the canvas does not start
    // on a whole device pixel, so they are left out.
    const colours = new Set(expected.pixels);
    for (let y = 1; y < shown.height - 1; ++y) {
      for (let x = 1; x < shown.width - 1; ++x) {
        check(colours.has(shown.pixels[y * shown.width + x]), `scale ${scale}: a blended colour at (${x}, ${y})`);
      }
    }
    if (scale !== 2) continue;
    check(shown.width === 2 * expected.width && shown.height === 2 * expected.height,
      `scale 2: the canvas shows ${shown.width} x ${shown.height}`);
    for (let y = 0; y < shown.height; ++y) {
      for (let x = 0; x < shown.width; ++x) {
        const want = expected.pixels[(y >> 1) * expected.width + (x >> 1)];
        if (shown.pixels[y * shown.width + x] !== want) throw new Error(`scale 2: pixel (${x}, ${y}) is not its block's`);
      }
    }
  }
});

test('download picture', async (v) => {
  const expected = await replayOf('download', ['move 200 150', 'click 200 150', 'key TAB', 'snapshot download.png']);
  await v.click(200, 150);
  await v.key('Tab');
  const [download] = await Promise.all([v.page.waitForEvent('download'), v.page.click('#download-picture')]);
  const file = path.join(work, 'downloaded.png');
  await download.saveAs(file);
  samePicture(decodePng(fs.readFileSync(file)), expected.snapshots[0], 'the downloaded picture');
  check(download.suggestedFilename() === 'brenvale.png', 'the picture is brenvale.png');
  check(await v.focused() !== null, 'the page still has the focus');
});

test('record and replay', (v) => recordAndReplay(v, { replayProgram, work }));

test('the session\'s record says its limit, warns before it and keeps nothing past it', async (v) => {
  check(/keeps 16 MB/.test(await v.page.getAttribute('#record', 'title')), 'the Record button says the limit');
  const megabyte = 1024 * 1024;
  // A long session, as lines of the script the program hands the page (comments, which a replay
  // passes over), up to four fifths of the limit.
  const fill = (count) => v.page.evaluate(([n, size]) => {
    for (let i = 0; i < n; ++i) brenvalePage.recordLine(`# ${'x'.repeat(size - 3)}\n`);
  }, [count, megabyte]);
  await fill(12);
  check(!/nearly full/.test(await v.page.textContent('#notice')), 'the page warns too early');
  await fill(1);
  check(/nearly full \(it keeps 16 MB\)/.test(await v.page.textContent('#notice')), `the page says "${await v.page.textContent('#notice')}"`);
  await v.page.click('#record');
  await v.click(200, 150);
  await fill(3);
  check(/is full \(16 MB\)/.test(await v.page.textContent('#notice')), `the page says "${await v.page.textContent('#notice')}"`);
  await v.click(300, 100); // not kept
  const [download] = await Promise.all([v.page.waitForEvent('download'), v.page.click('#record')]);
  const file = path.join(work, 'record-full.replay');
  await download.saveAs(file);
  const text = fs.readFileSync(file, 'latin1');
  check(text.length <= 16 * megabyte + 100, `the record is ${text.length} characters`);
  const ending = text.slice(text.lastIndexOf('# Record was pressed here'));
  check(/200 150/.test(ending) && !/300 100/.test(ending) && /# The record was full here[^\n]*\n$/.test(ending),
    `the recording ends ${JSON.stringify(ending.replace(/x{20,}/g, 'x…'))}`);
  await v.page.click('#record');
  check(await v.page.textContent('#record') === 'Record' && /reload the page to record anew/.test(await v.page.textContent('#notice')),
    'a full record starts no recording');
});

test('copy picture: the button and Ctrl+C put the picture on the clipboard as PNG', async (v) => {
  const expected = await replayOf('copy', ['move 200 150', 'click 200 150', 'snapshot one.png', 'key TAB',
    'snapshot two.png', 'dump menu']);
  await v.context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const clipboardPicture = async () => {
    const base64 = await v.page.evaluate(async () => {
      const [item] = await navigator.clipboard.read();
      const bytes = new Uint8Array(await (await item.getType('image/png')).arrayBuffer());
      let binary = '';
      bytes.forEach((b) => { binary += String.fromCharCode(b); });
      return btoa(binary);
    });
    return decodePng(Buffer.from(base64, 'base64'));
  };
  await v.click(200, 150);
  await v.page.click('#copy-picture');
  await v.page.waitForFunction(() => /clipboard/.test(document.getElementById('notice').textContent));
  samePicture(await clipboardPicture(), expected.snapshots[0], 'the picture copied by the button');
  check(await v.focused() === 'client', 'the window has the keyboard after the button');
  await v.key('Tab');
  await v.page.evaluate(() => { document.getElementById('notice').textContent = ''; });
  await v.page.keyboard.press('Control+c');
  await v.page.waitForFunction(() => /clipboard/.test(document.getElementById('notice').textContent));
  samePicture(await clipboardPicture(), expected.snapshots[1], 'the picture copied by Ctrl+C');
  // The program's own copy command stays grayed, as the program has it.
  const model = expected.events.find((e) => e.event === 'menu').items;
  const grayed = Object.keys(model).filter((id) => model[id].grayed);
  check(grayed.length > 0, 'the program grays an item');
  const shown = await v.page.evaluate((ids) => ids.map((id) => document.querySelector(`[data-id="${id}"]`).classList.contains('grayed')), grayed);
  check(shown.every(Boolean), `the grayed items ${grayed} show grayed: ${shown}`);
});

test('event storm', async (v) => {
  const seed = Number(process.env.BRENVALE_STORM_SEED || Date.now() % 100000);
  console.log(`# event storm seed ${seed}`);
  let state = seed;
  const random = (n) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return Math.floor((state / 2147483648) * n);
  };
  const keys = ['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'Tab', 'ArrowLeft', 'ArrowRight', 'ArrowUp',
    'ArrowDown', 'Backspace', 'Escape', 'Shift', 'Enter', 'Delete', 'n', 'c', 'h', '0', '1', '2', '+', '-', 'a', 'z'];
  const box = await v.canvas.boundingBox();
  for (let i = 0; i < 3000; ++i) {
    const kind = random(10);
    const x = box.x + random(box.width + 40) - 20, y = box.y + random(box.height + 40) - 20;
    if (kind < 5) await v.page.mouse.move(x, y);
    else if (kind < 6) await v.page.mouse.down({ button: random(2) ? 'left' : 'right' });
    else if (kind < 7) await v.page.mouse.up({ button: random(2) ? 'left' : 'right' });
    else await v.page.keyboard.press(keys[random(keys.length)]);
  }
  await v.page.mouse.up();
  await v.page.mouse.up({ button: 'right' });
  await v.settle();
  // A box the storm left open closes with Enter, wherever in it the focus went.
  for (let i = 0; i < 50 && await v.page.evaluate(() => brenvalePage.isBoxOpen()); ++i) await v.key('Enter');
  await v.idle();
});

addPhoneTests(test, { replayOf, clientSize });
addLayoutTests(test, { replayOf });
addStandardsTests(test);
addUndoTests(test, { replayOf });
addOfflineTests(test, { site, work, replayOf });
addShareTests(test, { replayOf, work });

// ---- Running them -----------------------------------------------------------------------------

// The sessions of the debug site, whose runtime stops the program when a wait unwinds through a
// function the asyncify list leaves uninstrumented: the start, the message boxes, saves and loads,
// and the storage's faults. What the other tests check is the same on both sites.
const debugSessions = ['first frame', 'a loading line shows until the program starts', 'F1 box',
  'save, reload, load', 'uploads are checked by the program\'s reader and never replace a good file',
  'two tabs share drive C: and each load reads what is stored now', 'a failed store keeps the stored file',
  'a storage that stops answering leaves drive C: in memory, said on the page',
  'without working IndexedDB the program starts with drive C: in memory'];

// Tests that use the clipboard, which every context of the browser shares: one at a time.
const clipboardTests = ['copy picture: the button and Ctrl+C put the picture on the clipboard as PNG',
  'share link: the link carries the stored scene to another browser'];

// The longest tests, which start first so that none of them is left to end the run alone.
const longTests = ['event storm', 'layout: phones both ways and small windows keep the window large and everything in reach'];

function chosenTests() {
  for (const name of [...debugSessions, ...clipboardTests, ...longTests]) {
    if (!tests.some((t) => t.name === name)) throw new Error(`run.js names a test that is not there: "${name}"`);
  }
  const chosen = tests.filter((t) => (!debugSite || debugSessions.includes(t.name)) && (!only || t.name.includes(only)));
  const long = chosen.filter((t) => longTests.includes(t.name));
  return [...long, ...chosen.filter((t) => !long.includes(t))];
}

function parallelTests() {
  const cpus = os.availableParallelism ? os.availableParallelism() : os.cpus().length;
  return Number(process.env.BRENVALE_WEB_JOBS) || Math.max(2, Math.min(6, Math.floor(cpus / 2)));
}

(async () => {
  fs.mkdirSync(work, { recursive: true });
  const { server, url } = await serve(site);
  const browser = await chromium.launch({ executablePath: browserExecutable(), args: browserArguments() });
  const waiting = chosenTests();
  let failed = 0, clipboardInUse = false;
  const runTest = async (t) => {
    const visit = new ChromiumVisit(browser, url, t.name.replace(/[^a-z0-9]+/gi, '-'));
    const start = Date.now();
    const took = () => `(${((Date.now() - start) / 1000).toFixed(1)} s)`;
    try {
      await running.run(visit, async () => {
        await visit.open();
        await t.body(visit);
      });
      check(visit.errors.length === 0, visit.errors.join('\n'));
      console.log(`ok - ${t.name} ${took()}`);
    } catch (error) {
      ++failed;
      // One write, so that the lines of tests ending at once do not mix.
      console.log(`not ok - ${t.name} ${took()}\n  ${String(error.stack || error).replace(/\n/g, '\n  ')}` +
        (visit.errors.length ? `\n  ${visit.errors.join('\n  ')}` : ''));
    } finally {
      await visit.close();
    }
  };
  // Each lane takes the next test that may start now, until none is left.
  const lane = async () => {
    for (;;) {
      const next = waiting.findIndex((t) => !(clipboardInUse && clipboardTests.includes(t.name)));
      if (next < 0) {
        if (waiting.length === 0) return;
        await new Promise((resolve) => setTimeout(resolve, 50));
        continue;
      }
      const [t] = waiting.splice(next, 1);
      const clipboard = clipboardTests.includes(t.name);
      if (clipboard) clipboardInUse = true;
      await runTest(t);
      if (clipboard) clipboardInUse = false;
    }
  };
  await Promise.all(Array.from({ length: parallelTests() }, lane));
  await browser.close();
  server.close();
  console.log(failed ? `${failed} browser tests failed` : 'All browser tests passed.');
  process.exit(failed ? 1 : 0);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
