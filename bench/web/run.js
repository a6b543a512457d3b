// run.js: the web site's performance beside the native build, in one run on this machine:
// the paint benchmark's heavy case at 1920 x 1080 (native bench_paint against the same source as
// WebAssembly in headless Chromium), navigation to the first frame, the gzipped size of the
// site's code, the time from a pointer event of a horizon drag to its pixels on the canvas, and
// the time from a key to the pixels of a heavy repaint on the page at a 958 x 504 client area,
// against the same paint natively on one thread.
// Usage: node bench/web/run.js BUILD_WEB_DIR NATIVE_BENCH_PAINT (after tools/build-web.sh).
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const { chromium } = require('../../tests/web/node_modules/playwright-core');
const { serve } = require('../../tools/web-server.js');
const { browserExecutable, browserArguments } = require('../../tests/web/browser.js');

const [buildWeb, nativeBench] = process.argv.slice(2);
// The heavy repaint and a drag step at 1920 x 1080 on one thread: the browser build has no
// threads. The native build is also measured with all its render threads (threads:0).
const cases = ['heavy/w:1920/h:1080/threads:1', 'horizonDragStep/w:1920/h:1080/threads:1', 'heavy/w:958/h:504/threads:1'];
// The page's heavy repaint is timed at this client size against this native case.
const pageClient = [958, 504];
const pageCase = 'heavy/w:958/h:504/threads:1';
const allThreads = (name) => name.replace(/threads:1$/, 'threads:0');

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Each figure is the best of several runs: the machine is shared, and the best run is the one
// least disturbed by other work. The median of the runs (medians) is kept too: the page's heavy
// repaint, a median of many keys, is compared with it.
function nativePaint() {
  const out = execFileSync(nativeBench, ['--benchmark_filter=^((heavy|horizonDragStep)/w:1920/h:1080/threads:[01]|heavy/w:958/h:504/threads:1)/',
    '--benchmark_format=json',
    '--benchmark_repetitions=9'], { encoding: 'utf8' });
  const result = {}, runs = {};
  for (const b of JSON.parse(out).benchmarks) {
    if (b.run_type !== 'iteration') continue;
    const name = b.run_name.replace(/\/real_time$/, '');
    result[name] = Math.min(result[name] ?? Infinity, b.real_time); // milliseconds
    (runs[name] ??= []).push(b.real_time);
  }
  const medians = Object.fromEntries(Object.entries(runs).map(([name, times]) => [name, median(times)]));
  return { best: result, medians };
}

async function wasmPaint(browser, url, variant) {
  const result = {};
  for (const name of cases) {
    for (let run = 0; run < 3; ++run) {
      const page = await browser.newPage();
      const line = new Promise((resolve) => {
        page.on('console', (message) => {
          if (message.text().startsWith('{')) resolve(JSON.parse(message.text()));
        });
      });
      const pageName = name.replace(/[^a-z0-9]+/gi, '-');
      await page.route(`${url}bench/${pageName}.html`, (route) => route.fulfill({ contentType: 'text/html', body:
        `<!doctype html><script>var Module = { arguments: ['--benchmark_filter=${name}'], ` +
        `print: (t) => console.log(t) };</script><script src="bench_paint_${variant}.js"></script>` }));
      await page.goto(`${url}bench/${pageName}.html`);
      result[name] = Math.min(result[name] ?? Infinity, (await line).ms);
      await page.close();
    }
  }
  return result;
}

async function firstFrames(browser, url, runs) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${url}site/`);
    await page.waitForFunction(() => window.brenvalePage && brenvalePage.frames > 0);
    times.push(await page.evaluate(() => brenvalePage.firstFrame));
    await context.close();
  }
  return times;
}

async function dragLatency(browser, url) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${url}site/`);
  await page.waitForFunction(() => window.brenvalePage && brenvalePage.frames > 0 && brenvalePage.isIdle());
  await page.evaluate(() => {
    window.moveTimes = [];
    const canvas = document.querySelector('canvas');
    const move = 'onpointerrawupdate' in canvas ? 'pointerrawupdate' : 'pointermove';
    // The event's time, and the start of the next frame: the one that shows what the program
    // put on the canvas for it.
    canvas.addEventListener(move, (e) => {
      const record = { event: e.timeStamp, frame: 0 };
      window.moveTimes.push(record);
      requestAnimationFrame(() => { record.frame = performance.now(); });
    }, true);
  });
  const box = await (await page.$('canvas')).boundingBox();
  const at = (x, y) => [box.x + x + 0.5, box.y + y + 0.5];
  await page.mouse.move(...at(100, 55));
  await page.mouse.down();
  const toPixels = [], toFrame = [];
  for (let step = 1; step <= 60; ++step) {
    const y = 55 + (step <= 30 ? step : 60 - step) * 2;
    await page.mouse.move(...at(100, y));
    await page.waitForFunction(() => brenvalePage.isIdle());
    await page.waitForFunction(() => window.moveTimes[window.moveTimes.length - 1].frame > 0);
    const [event, presented, frame] = await page.evaluate(() => {
      const last = window.moveTimes[window.moveTimes.length - 1];
      return [last.event, brenvalePage.lastPresent, last.frame];
    });
    toPixels.push(presented - event);
    toFrame.push(frame - event);
  }
  await page.mouse.up();
  await context.close();
  return { toPixels, toFrame };
}

// A settings file with the heavy scene of bench_paint (bench/paint_scene.h): 100 sets of three
// buildings with 20-pixel floors and nine tall floors on a 10 x 10 grid, nine repetitions a
// click, zoom 2; the other settings as a new program has them.
function heavySettings() {
  const lines = [9, 2, 0, 0, 2, 2, 99];
  for (let i = 0; i < 100; ++i) lines.push(3, 20, 9, (i % 10) * 192, 100 + Math.floor(i / 10) * 95);
  return Buffer.from(lines.map((v) => `${v}\r\n`).join(''), 'latin1');
}

// The heavy scene loaded on the page at a 958 x 504 client area, in building-location mode,
// where every arrow key repaints the whole client area: the time from each key's event, and from
// the page's key listener, to the pixels on the canvas (brenvalePage.lastPresent), over runs keys.
// The site is served cross-origin isolated here, which gives the page's clock its fine steps
// (5 microseconds instead of 100); the page itself runs the same.
async function heavyKeyToPixels(browser, url, runs) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.route(`${url}**`, async (route) => {
    const response = await route.fetch();
    await route.fulfill({ response, headers: { ...response.headers(),
      'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' } });
  });
  const page = await context.newPage();
  await page.goto(`${url}site/`);
  const idle = () => page.waitForFunction(() => window.brenvalePage && brenvalePage.frames > 0 && brenvalePage.isIdle());
  await idle();
  // The viewport grows or shrinks by what the client area lacks or has over the size wanted.
  const client = () => page.evaluate(() => [document.querySelector('canvas').width, document.querySelector('canvas').height]);
  for (let attempt = 0; attempt < 3; ++attempt) {
    const [w, h] = await client();
    if (w === pageClient[0] && h === pageClient[1]) break;
    const viewport = page.viewportSize();
    await page.setViewportSize({ width: viewport.width + pageClient[0] - w, height: viewport.height + pageClient[1] - h });
    await page.waitForTimeout(200);
    await idle();
  }
  const size = await client();
  if (size[0] !== pageClient[0] || size[1] !== pageClient[1]) throw new Error(`the client area is ${size.join(' x ')}`);
  await page.setInputFiles('#settings-file', { name: 'heavy.dat', mimeType: 'application/octet-stream', buffer: heavySettings() });
  await page.waitForFunction(() => /load settings/.test(document.getElementById('notice').textContent));
  await page.keyboard.press('Alt+f');
  await page.keyboard.press('l');
  await page.waitForFunction(() => document.getElementById('box').open);
  // A file the program refuses would leave the light scene to be timed.
  const title = await page.textContent('#box-title');
  if (title !== 'Load Info') throw new Error(`loading the heavy scene gave "${title}": ${await page.textContent('#box-text')}`);
  await page.keyboard.press('Enter');
  await idle();
  await page.keyboard.press('Alt+e');
  await page.keyboard.press('p');
  await page.keyboard.press('b');
  await idle();
  const fineClock = await page.evaluate(() => crossOriginIsolated);
  await page.evaluate(() => {
    window.keyTimes = [];
    // Capturing: it runs before the page's own listener, when the event reaches the page.
    document.querySelector('canvas').addEventListener('keydown', (e) => {
      window.keyTimes.push({ event: e.timeStamp, listener: performance.now() });
    }, true);
  });
  const toPixels = [], fromListener = [];
  for (let run = 0; run < runs; ++run) {
    const before = await page.evaluate(() => brenvalePage.frames);
    await page.keyboard.press(run % 2 ? 'ArrowLeft' : 'ArrowRight');
    await page.waitForFunction((frames) => brenvalePage.frames > frames && brenvalePage.isIdle(), before);
    const [event, listener, presented] = await page.evaluate(() => {
      const last = window.keyTimes[window.keyTimes.length - 1];
      return [last.event, last.listener, brenvalePage.lastPresent];
    });
    toPixels.push(presented - event);
    fromListener.push(presented - listener);
  }
  await context.close();
  return { toPixels, fromListener, fineClock };
}

(async () => {
  const gz = (name) => zlib.gzipSync(fs.readFileSync(path.join(buildWeb, 'site', name)), { level: 9 }).length;
  // The program's script and the page's own modules, each sent on its own.
  const pageModules = fs.readdirSync(path.join(buildWeb, 'site', 'page')).map((name) => gz(path.join('page', name)));
  const size = { wasm: gz('brenvale.wasm'), js: gz('brenvale.js') + pageModules.reduce((a, b) => a + b, 0) };
  const { best: native, medians: nativeMedians } = nativePaint();
  const { server, url } = await serve(buildWeb);
  const browser = await chromium.launch({ executablePath: browserExecutable(), args: browserArguments() });
  const asyncify = await wasmPaint(browser, url, 'asyncify');
  const plain = await wasmPaint(browser, url, 'plain');
  const frames = await firstFrames(browser, url, 7);
  const latency = await dragLatency(browser, url);
  const heavyKeys = await heavyKeyToPixels(browser, url, 60);
  await browser.close();
  server.close();

  const ms = (v) => `${v.toFixed(2)} ms`;
  console.log('Paint, ms per repaint (best of several runs):');
  for (const name of cases) {
    const allOnes = native[allThreads(name)] === undefined ? '' : ` (all render threads ${ms(native[allThreads(name)])})`;
    console.log(`  ${name}: native ${ms(native[name])}${allOnes}, wasm as the site (asyncify) ${ms(asyncify[name])} ` +
      `(${(asyncify[name] / native[name]).toFixed(2)}x), wasm without asyncify ${ms(plain[name])} ` +
      `(${(plain[name] / native[name]).toFixed(2)}x)`);
  }
  console.log(`Navigation to first frame: median ${ms(median(frames))}, runs ${frames.map((t) => t.toFixed(0)).join(' ')}`);
  console.log(`Site code gzipped: brenvale.wasm ${size.wasm} B + the scripts ${size.js} B = ${((size.wasm + size.js) / 1024).toFixed(1)} KB`);
  console.log(`Horizon drag, pointer event to pixels on the canvas: median ${ms(median(latency.toPixels))}, ` +
    `max ${ms(Math.max(...latency.toPixels))}; to the start of the frame that shows them: median ${ms(median(latency.toFrame))}, max ${ms(Math.max(...latency.toFrame))}`);
  // Should the page's clock count in steps of 0.1 ms (no cross-origin isolation), the mean,
  // shown beside the median, is the finer figure.
  const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;
  const nativeHeavy = nativeMedians[pageCase];
  const { toPixels, fromListener, fineClock } = heavyKeys;
  const figures = (values) => `median ${ms(median(values))} (${(median(values) / nativeHeavy).toFixed(2)}x), ` +
    `mean ${ms(mean(values))}, min ${ms(Math.min(...values))}, max ${ms(Math.max(...values))}`;
  console.log(`Heavy repaint on the page at ${pageClient.join(' x ')}, native on one thread ${ms(nativeHeavy)} ` +
    `(median of its repetitions); the page's clock counts in ${fineClock ? 'fine steps' : 'steps of 0.1 ms'}:`);
  // The repaint is what the page does with a key: from its listener taking the key to the
  // pixels on the canvas. Before that the browser delivers the key, which the page cannot change.
  console.log(`  the heavy repaint, the page's key listener to pixels on the canvas: ${figures(fromListener)}`);
  console.log(`  with the browser's key delivery, the key event to pixels on the canvas: ${figures(toPixels)}`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
