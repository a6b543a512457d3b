// run.js: the web site's performance beside the native build, in one run on this machine:
// the paint benchmark's heavy case at 1920 x 1080 (native bench_paint against the same source as
// WebAssembly in headless Chromium), navigation to the first frame, the gzipped size of the
// site's code, and the time from a pointer event of a horizon drag to its pixels on the canvas.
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
const cases = ['heavy/w:1920/h:1080/threads:1', 'horizonDragStep/w:1920/h:1080/threads:1'];
const allThreads = (name) => name.replace(/threads:1$/, 'threads:0');

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Each figure is the best of several runs: the machine is shared, and the best run is the one
// least disturbed by other work.
function nativePaint() {
  const out = execFileSync(nativeBench, ['--benchmark_filter=^(heavy|horizonDragStep)/w:1920/h:1080/threads:[01]/',
    '--benchmark_format=json',
    '--benchmark_repetitions=5'], { encoding: 'utf8' });
  const result = {};
  for (const b of JSON.parse(out).benchmarks) {
    if (b.run_type !== 'iteration') continue;
    const name = b.run_name.replace(/\/real_time$/, '');
    result[name] = Math.min(result[name] ?? Infinity, b.real_time); // milliseconds
  }
  return result;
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

(async () => {
  const gz = (name) => zlib.gzipSync(fs.readFileSync(path.join(buildWeb, 'site', name)), { level: 9 }).length;
  // The program's script and the page's own modules, each sent on its own.
  const pageModules = fs.readdirSync(path.join(buildWeb, 'site', 'page')).map((name) => gz(path.join('page', name)));
  const size = { wasm: gz('brenvale.wasm'), js: gz('brenvale.js') + pageModules.reduce((a, b) => a + b, 0) };
  const native = nativePaint();
  const { server, url } = await serve(buildWeb);
  const browser = await chromium.launch({ executablePath: browserExecutable(), args: browserArguments() });
  const asyncify = await wasmPaint(browser, url, 'asyncify');
  const plain = await wasmPaint(browser, url, 'plain');
  const frames = await firstFrames(browser, url, 7);
  const latency = await dragLatency(browser, url);
  await browser.close();
  server.close();

  const ms = (v) => `${v.toFixed(2)} ms`;
  console.log('Paint at 1920 x 1080, ms per repaint (best of several runs):');
  for (const name of cases) {
    console.log(`  ${name}: native ${ms(native[name])} (all render threads ${ms(native[allThreads(name)])}), wasm as the site (asyncify) ${ms(asyncify[name])} ` +
      `(${(asyncify[name] / native[name]).toFixed(2)}x), wasm without asyncify ${ms(plain[name])} ` +
      `(${(plain[name] / native[name]).toFixed(2)}x)`);
  }
  console.log(`Navigation to first frame: median ${ms(median(frames))}, runs ${frames.map((t) => t.toFixed(0)).join(' ')}`);
  console.log(`Site code gzipped: brenvale.wasm ${size.wasm} B + the scripts ${size.js} B = ${((size.wasm + size.js) / 1024).toFixed(1)} KB`);
  console.log(`Horizon drag, pointer event to pixels on the canvas: median ${ms(median(latency.toPixels))}, ` +
    `max ${ms(Math.max(...latency.toPixels))}; to the start of the frame that shows them: median ${ms(median(latency.toFrame))}, max ${ms(Math.max(...latency.toFrame))}`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
