// run.js: the browser tests. Each test is a user's path through the site in real headless
// Chromium (playwright-core), and every picture is compared pixel for pixel with what
// brenvale-replay draws for the same actions. A test fails on any page error or console error.
// Usage: node run.js SITE_DIR REPLAY WORK_DIR [TEST_NAME_PART]
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('../../tools/web-server.js');
const { browserExecutable, browserArguments } = require('./browser.js');
const { decodePng } = require('./png.js');
const { replay } = require('./replay.js');
const { check, samePicture } = require('./picture.js');
const { savedScene, loadSettings } = require('./sessions.js');

const [site, replayProgram, work, only] = process.argv.slice(2);
if (!site || !replayProgram || !work) {
  console.error('usage: node run.js SITE_DIR REPLAY WORK_DIR [TEST_NAME_PART]');
  process.exit(2);
}

// The time the page and the replay both see, so the random numbers agree.
const fixedSeconds = 1000000;
const tests = [];
function test(name, body) { tests.push({ name, body }); }

// A browser context with one page of the site, its errors collected.
class Visit {
  constructor(browser, url, name) {
    this.browser = browser;
    this.url = url;
    this.name = name;
    this.errors = [];
    this.shots = 0;
  }

  async open(options = {}) {
    this.context = await this.browser.newContext({
      viewport: { width: 1000, height: 700 }, deviceScaleFactor: options.scale || 1, acceptDownloads: true,
    });
    await this.context.clock.setFixedTime(new Date(fixedSeconds * 1000));
    this.page = await this.context.newPage();
    this.page.on('console', (message) => {
      if (message.type() === 'error') this.errors.push(`console: ${message.text()}`);
    });
    this.page.on('pageerror', (error) => this.errors.push(`page error: ${error.message}`));
    this.page.on('crash', () => this.errors.push('the page crashed'));
    await this.load();
  }

  async load(reload = false) {
    if (reload) await this.page.reload(); else await this.page.goto(this.url);
    await this.idle();
    this.canvas = await this.page.$('canvas');
  }

  // Waits until the program waits for input with nothing queued and no box open.
  async idle() {
    await this.page.waitForFunction(() => window.brenvalePage && brenvalePage.frames > 0 && brenvalePage.isIdle(),
      null, { timeout: 10000 });
  }

  async key(name) {
    await this.page.keyboard.press(name);
    await this.settle();
  }

  // Waits for the program, or for a box that the last input opened.
  async settle() {
    await this.page.waitForFunction(() => brenvalePage.isIdle() || brenvalePage.isBoxOpen(), null, { timeout: 10000 });
  }

  async point(x, y) {
    const box = await this.canvas.boundingBox();
    return [box.x + x + 0.5, box.y + y + 0.5];
  }

  async click(x, y, button = 'left') {
    const [px, py] = await this.point(x, y);
    await this.page.mouse.move(px, py);
    await this.page.mouse.click(px, py, { button });
    await this.settle();
  }

  async drag(x, y1, y2) {
    await this.page.mouse.move(...(await this.point(x, y1)));
    await this.page.mouse.down();
    await this.page.mouse.move(...(await this.point(x, y2)), { steps: 5 });
    await this.page.mouse.up();
    await this.settle();
  }

  async box() {
    await this.page.waitForFunction(() => brenvalePage.isBoxOpen(), null, { timeout: 10000 });
    return this.page.evaluate(() => {
      const dialog = document.getElementById('box');
      return { title: dialog.querySelector('h1').textContent, text: dialog.querySelector('p').textContent };
    });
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


// Replays lines in a drive C: folder of the test's own; resolves to the snapshots and events.
function replayOf(name, lines, drive) {
  return replay(replayProgram, lines, path.join(work, name), { time: fixedSeconds, drive });
}

// ---- The tests --------------------------------------------------------------------------------

test('first frame', async (v) => {
  const expected = await replayOf('first', ['snapshot first.png']);
  samePicture(await v.picture(), expected.snapshots[0], 'the first frame');
  const layout = await v.page.evaluate(() => {
    const canvas = document.querySelector('canvas');
    const r = canvas.getBoundingClientRect();
    // document.title reads the title with its blanks collapsed; the element keeps them.
    return { id: canvas.id, width: r.width, height: r.height, title: document.querySelector('title').textContent,
      caption: document.getElementById('caption').textContent, focus: document.activeElement.id };
  });
  check(layout.id === 'client' && layout.width === 460 && layout.height === 230,
    `the client area is ${layout.width} x ${layout.height} CSS pixels`);
  check(layout.title === "'Brenvale' tool -  press key <F1> for Help", `the title is "${layout.title}"`);
  check(layout.caption === layout.title, 'the caption shows the title');
  check(layout.focus === 'client', 'the window has the keyboard at load');
});

test('worked example', async (v) => {
  const expected = await replayOf('worked', ['menu 321', ...Array(8).fill('key h'), 'move 200 150',
    'click 200 150', 'snapshot worked.png', 'dump scene']);
  await v.key('Alt+o');
  await v.key('o');
  await v.key('s');
  for (let i = 0; i < 8; ++i) await v.key('h');
  await v.click(200, 150);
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

test('damaged upload refused', async (v) => {
  const drive = path.join(work, 'damaged-drive');
  fs.mkdirSync(drive, { recursive: true });
  const damaged = path.join(work, 'damaged.dat');
  fs.writeFileSync(damaged, '1\r\nzoom?\r\n');
  fs.copyFileSync(damaged, path.join(drive, 'brenvale.dat'));
  const expected = await replayOf('damaged', ['move 200 150', 'click 200 150', 'snapshot before.png', 'menu 200',
    'snapshot after.png'], drive);
  const refusal = expected.events.find((e) => e.event === 'box');
  check(refusal, 'the replay refuses the damaged file');
  await v.click(200, 150);
  const before = await v.picture();
  samePicture(before, expected.snapshots[0], 'the scene before the upload');
  // Too large a file is refused by the page, before the program sees it.
  await v.page.setInputFiles('#settings-file', { name: 'big.dat', mimeType: 'application/octet-stream',
    buffer: Buffer.alloc(200 * 1024, 0x31) });
  await v.page.waitForFunction(() => /larger than/.test(document.getElementById('notice').textContent));
  await v.page.setInputFiles('#settings-file', damaged);
  await v.page.waitForFunction(() => /load settings/.test(document.getElementById('notice').textContent));
  await v.page.keyboard.press('Alt+f');
  await v.settle();
  await v.page.keyboard.press('l');
  const box = await v.box();
  check(box.title === refusal.title && box.text === refusal.text, `the box is ${JSON.stringify(box)}`);
  await v.key('Enter');
  samePicture(await v.picture(), expected.snapshots[1], 'the scene after the refusal');
  samePicture(expected.snapshots[1], before, 'the unchanged scene');
});

test('resize', async (v) => {
  const expected = await replayOf('resize', ['move 200 150', 'click 200 150', 'size 560 290', 'snapshot resized.png']);
  await v.click(200, 150);
  const grip = await (await v.page.$('#grip')).boundingBox();
  const x = grip.x + grip.width / 2, y = grip.y + grip.height / 2;
  await v.page.mouse.move(x, y);
  await v.page.mouse.down();
  await v.page.mouse.move(x + 100, y + 60, { steps: 6 });
  await v.page.mouse.up();
  await v.settle();
  const size = await v.page.evaluate(() => {
    const r = document.querySelector('canvas').getBoundingClientRect();
    return [r.width, r.height];
  });
  check(size[0] === 560 && size[1] === 290, `the client area is ${size} after the resize`);
  samePicture(await v.picture(), expected.snapshots[0], 'the resized window');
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
    check(shown.width === 920 && shown.height === 460, `scale 2: the canvas shows ${shown.width} x ${shown.height}`);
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

// ---- Running them -----------------------------------------------------------------------------

(async () => {
  fs.mkdirSync(work, { recursive: true });
  const { server, url } = await serve(site);
  const browser = await chromium.launch({ executablePath: browserExecutable(), args: browserArguments() });
  let failed = 0;
  for (const t of tests) {
    if (only && !t.name.includes(only)) continue;
    const visit = new Visit(browser, url, t.name.replace(/[^a-z0-9]+/gi, '-'));
    try {
      await visit.open();
      await t.body(visit);
      check(visit.errors.length === 0, visit.errors.join('\n'));
      console.log(`ok - ${t.name}`);
    } catch (error) {
      ++failed;
      console.log(`not ok - ${t.name}\n  ${String(error.stack || error).replace(/\n/g, '\n  ')}`);
      if (visit.errors.length) console.log(`  ${visit.errors.join('\n  ')}`);
    } finally {
      await visit.close();
    }
  }
  await browser.close();
  server.close();
  console.log(failed ? `${failed} browser tests failed` : 'All browser tests passed.');
  process.exit(failed ? 1 : 0);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
