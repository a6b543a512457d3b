// phone.js: the web site on a throttled phone in headless Chromium: a 412 x 915 touch screen, the
// CPU 4 times slower and slow 4G (562.5 ms latency, 1.47 Mbit/s down, 675 kbit/s up, as DevTools
// applies Lighthouse's mobile profile). It measures navigation to the first frame on a first
// visit and on a later one (the service worker's cache), and the bytes the first visit moves.
// Usage: node bench/web/phone.js SITE_DIR [RUNS]
'use strict';
const { chromium } = require('../../tests/web/node_modules/playwright-core');
const { serve } = require('../../tools/web-server.js');
const { browserExecutable, browserArguments } = require('../../tests/web/browser.js');

const [site, runsText] = process.argv.slice(2);
if (!site) {
  console.error('usage: node bench/web/phone.js SITE_DIR [RUNS]');
  process.exit(2);
}
const runs = Number(runsText || 3);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function throttle(context, page) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 562.5,
    downloadThroughput: (1474.56 * 1024) / 8, uploadThroughput: (675 * 1024) / 8 });
  let bytes = 0;
  cdp.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; });
  return () => bytes;
}

// The first frame's time from navigation on one visit, and the bytes moved until then.
async function visit(context, url) {
  const page = await context.newPage();
  const moved = await throttle(context, page);
  await page.goto(url, { timeout: 120000 });
  await page.waitForFunction(() => window.brenvalePage && brenvalePage.frames > 0, null, { timeout: 120000 });
  const firstFrame = await page.evaluate(() => brenvalePage.firstFrame);
  const bytes = moved();
  return { page, firstFrame, bytes };
}

(async () => {
  const { server, url } = await serve(site);
  const browser = await chromium.launch({ executablePath: browserExecutable(), args: browserArguments() });
  const first = [], later = [], bytes = [];
  for (let run = 0; run < runs; ++run) {
    const context = await browser.newContext({ viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.6,
      hasTouch: true, isMobile: true });
    const one = await visit(context, url);
    first.push(one.firstFrame);
    bytes.push(one.bytes);
    // The later visit starts once the worker has stored the site.
    for (let state = ''; state !== 'activated'; await new Promise((resolve) => setTimeout(resolve, 200))) {
      state = await one.page.evaluate(() => navigator.serviceWorker.getRegistration()
        .then((r) => (r && r.active ? r.active.state : '')));
    }
    await one.page.close();
    const two = await visit(context, url);
    later.push(two.firstFrame);
    await context.close();
  }
  await browser.close();
  server.close();
  const ms = (values) => `median ${median(values).toFixed(0)} ms (runs ${values.map((v) => v.toFixed(0)).join(' ')})`;
  console.log('Phone profile: 412 x 915 touch, CPU 4x slower, slow 4G');
  console.log(`  first visit, navigation to first frame: ${ms(first)}`);
  console.log(`  later visit (service worker cache), navigation to first frame: ${ms(later)}`);
  console.log(`  bytes moved on the first visit until the first frame: ${median(bytes)} B (${(median(bytes) / 1024).toFixed(1)} KB)`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
