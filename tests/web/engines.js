// engines.js: the browser tests' main sessions in the other two engines, Firefox (firefox.js)
// and WebKit (webkit.js): the first frame, a session of clicks with menu keys, a horizon drag
// with keys, and save, reload, load. Every picture is read from the canvas and compared pixel
// for pixel with what brenvale-replay draws for the same actions. A test fails on a page error.
// Usage: node engines.js SITE_DIR REPLAY WORK_DIR [firefox|webkit ...]
'use strict';
const fs = require('fs');
const path = require('path');
const { serve } = require('../../tools/web-server.js');
const { replay } = require('./replay.js');
const { check, samePicture } = require('./picture.js');
const { Visit } = require('./visit.js');
const { FirefoxEngine } = require('./firefox.js');
const { WebKitEngine } = require('./webkit.js');
const { savedSceneFor, loadSettings } = require('./sessions.js');

const [site, replayProgram, work, ...chosen] = process.argv.slice(2);
if (!site || !replayProgram || !work) {
  console.error('usage: node engines.js SITE_DIR REPLAY WORK_DIR [firefox|webkit ...]');
  process.exit(2);
}
const engines = { firefox: FirefoxEngine, webkit: WebKitEngine };
const fixedSeconds = 1000000;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// One page of the site in one engine, with the waits and gestures the sessions use.
class EngineVisit extends Visit {
  constructor(engine, url, name) {
    super(url, name);
    this.engine = engine;
  }

  // Opens the page. Where the engine fixes the clock, the program starts at fixedSeconds;
  // elsewhere this.seconds is the second the program read at its start, which the page keeps.
  async open() {
    if (this.engine.fixesClock) {
      this.page = await this.engine.open(this.url, fixedSeconds * 1000);
      this.seconds = fixedSeconds;
      await this.idle();
      return;
    }
    this.page = await this.engine.open('about:blank');
    await this.load(() => this.page.goto(this.url));
  }

  async reload() {
    if (this.engine.fixesClock) {
      await this.page.reload();
      await this.idle();
    } else {
      await this.load(() => this.page.reload());
    }
  }

  async load(navigate) {
    await navigate();
    await this.idle();
    this.seconds = await this.page.evaluate(() => brenvalePage.startSeconds);
    check(Number.isInteger(this.seconds), `the page kept no start time (${this.seconds})`);
  }

  // The gestures and waits of visit.js, through the engine's driver (firefox.js, webkit.js).
  async waitFor(condition, what) {
    for (const end = Date.now() + 15000; Date.now() < end; await pause(15)) {
      if (await this.page.evaluate(condition)) return;
    }
    throw new Error(`timed out waiting for ${what}`);
  }
  pressKey(combo) { return this.page.key(combo); }
  move(x, y) { return this.page.move(x, y); }
  down(button) { return this.page.down(button); }
  up(button) { return this.page.up(button); }

  async point(x, y) {
    const r = await this.page.evaluate(() => {
      const box = document.getElementById('client').getBoundingClientRect();
      return [box.left, box.top];
    });
    // Whole CSS pixels: Firefox rounds a fractional point, so x + 0.5 could land on x + 1.
    return [Math.ceil(r[0]) + x, Math.ceil(r[1]) + y];
  }

  picture() {
    return this.canvasPixels();
  }

  // Replays lines with the replay's window at the size the page's window opened at.
  async replayOf(name, lines, drive) {
    const size = await this.clientArea();
    return replay(replayProgram, [`client ${size[0]} ${size[1]}`, ...lines], path.join(work, `${this.name}-${name}`),
      { time: this.seconds, drive });
  }
}

const sessions = [];
function session(name, body) { sessions.push({ name, body }); }

session('first frame', async (v) => {
  const expected = await v.replayOf('first', ['snapshot first.png']);
  samePicture(await v.picture(), expected.snapshots[0], 'the first frame');
  const layout = await v.page.evaluate(() => {
    const r = document.getElementById('client').getBoundingClientRect();
    const frame = document.getElementById('window').getBoundingClientRect();
    return { width: r.width, height: r.height, right: innerWidth - frame.right, scroll: document.documentElement.scrollWidth - innerWidth,
      focus: document.activeElement && document.activeElement.id };
  });
  // The window fills the page's width within its margin.
  check(layout.width > 460 && Math.abs(layout.right - 16) < 1 && layout.scroll <= 0,
    `the client area is ${layout.width} x ${layout.height}, ${layout.right} from the right edge`);
  check(layout.focus === 'client', `the window has the keyboard at load, not ${layout.focus}`);
});

session('clicks and menu keys', async (v) => {
  // Options > options > switch random heights off, taller buildings, two sets, the zoom.
  const expected = await v.replayOf('clicks', ['menu 321', ...Array(6).fill('key h'), 'move 200 150',
    'click 200 150', 'move 90 170', 'click 90 170', 'move 300 200', 'rclick 300 200', 'snapshot clicks.png']);
  await v.key('Alt+o');
  await v.key('o');
  await v.key('s');
  for (let i = 0; i < 6; ++i) await v.key('h');
  await v.click(200, 150);
  await v.click(90, 170);
  await v.click(300, 200, 'right'); // the right button's press toggles the zoom
  samePicture(await v.picture(), expected.snapshots[0], 'the sets after the clicks');
});

session('horizon drag and keys', async (v) => {
  const start = await v.replayOf('horizon', ['dump scene']);
  const horizon = start.events.find((e) => e.event === 'scene').horizonY;
  const expected = await v.replayOf('drag', ['move 150 ' + horizon, 'press 150 ' + horizon, 'move 150 80',
    'release 150 80', 'move 220 160', 'click 220 160', 'key F3', 'key +', 'key TAB', 'key RIGHT', 'key UP',
    'key l', 'key BACK', 'move 100 150', 'click 100 150', 'snapshot drag.png']);
  await v.drag(150, horizon, 80);
  await v.click(220, 160);
  for (const k of ['F3', '+', 'Tab', 'ArrowRight', 'ArrowUp', 'l', 'Backspace']) await v.key(k);
  await v.click(100, 150);
  samePicture(await v.picture(), expected.snapshots[0], 'the scene after the drag and the keys');
});

session('save, reload, load', async (v) => {
  const drive = path.join(work, `${v.name}-drive`);
  fs.rmSync(drive, { recursive: true, force: true });
  const scene = savedSceneFor({ rightButton: v.engine.rightButton });
  await v.replayOf('save1', scene.lines, drive);
  await scene.play(v);
  await v.reload();
  // Replayed after the reload: where the clock is not fixed, it started the program anew.
  const expected = await v.replayOf('save2', ['menu 200', 'snapshot loaded.png'], drive);
  await loadSettings(v);
  samePicture(await v.picture(), expected.snapshots[0], 'the scene loaded after a reload');
});

(async () => {
  fs.mkdirSync(work, { recursive: true });
  const { server, url } = await serve(site);
  let failed = 0, passed = 0;
  // The engines side by side, each with its sessions one after another.
  const runEngine = async (key) => {
    const engine = await engines[key].launch({ log: path.join(work, `${key}-driver.log`) });
    for (const s of sessions) {
      const visit = new EngineVisit(engine, url, `${key}-${s.name.replace(/[^a-z0-9]+/gi, '-')}`);
      try {
        await visit.open();
        await s.body(visit);
        const errors = await visit.page.errorsSoFar();
        check(errors.length === 0, errors.join('\n'));
        console.log(`ok - ${engine.name}: ${s.name}`);
        ++passed;
      } catch (error) {
        ++failed;
        console.log(`not ok - ${engine.name || key}: ${s.name}\n  ${String(error.stack || error).replace(/\n/g, '\n  ')}`);
      } finally {
        if (visit.page) await visit.page.close().catch(() => {});
      }
    }
    await engine.close();
  };
  await Promise.all((chosen.length ? chosen : Object.keys(engines)).map(runEngine));
  server.close();
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
