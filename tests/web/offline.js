// offline.js: the browser tests of the installable, offline site: after one visit the page
// starts with the network gone, from a subfolder too; a changed site replaces the stored one
// whole at the next start; the manifest names icons that exist in the sizes it says; the page
// asks for every file its start needs at once.
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const { execFileSync } = require('child_process');
const { serve } = require('../../tools/web-server.js');
const { check, samePicture, idleInPage } = require('./picture.js');
const { decodePng } = require('./png.js');

const workerScript = path.join(__dirname, '../../platform/web/offline.cmake');
const workerTemplate = path.join(__dirname, '../../platform/web/sw.js.in');

// A copy of the site in a subfolder of a folder of its own, served; resolves to the copy's
// folder, its address and the server.
async function servedCopy(site, work, name) {
  const root = path.join(work, name);
  fs.rmSync(root, { recursive: true, force: true });
  const folder = path.join(root, 'apps', 'brenvale');
  fs.cpSync(site, folder, { recursive: true });
  const { server, url } = await serve(root);
  return { folder, url: url + 'apps/brenvale/', server };
}

// Resolves once the site's worker has stored the site and is active.
async function workerReady(v) {
  for (const end = Date.now() + 15000; Date.now() < end; await new Promise((r) => setTimeout(r, 50))) {
    const state = await v.page.evaluate(() => navigator.serviceWorker.getRegistration()
      .then((r) => (r && r.active ? r.active.state : '')));
    if (state === 'activated') return;
  }
  throw new Error('the site\'s worker did not become active');
}

// Waits through the loads a start may make (a new version taking over loads the page again)
// until the program waits for input.
async function started(v) {
  for (const end = Date.now() + 15000; Date.now() < end; await new Promise((r) => setTimeout(r, 50))) {
    try {
      if (await v.page.evaluate(idleInPage)) {
        v.canvas = await v.page.$('canvas');
        return;
      }
    } catch (error) { /* the page was loading again */ }
  }
  throw new Error('the program did not start');
}

// The site's files as the page gets them now, each as its SHA-256.
function servedSums(v, names) {
  return v.page.evaluate(async (list) => {
    const sums = {};
    for (const name of list) {
      const bytes = await (await fetch(name)).arrayBuffer();
      sums[name] = [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))]
        .map((b) => b.toString(16).padStart(2, '0')).join('');
    }
    return sums;
  }, names);
}

function sumsOnDisk(folder, names) {
  const sums = {};
  for (const name of names) sums[name] = crypto.createHash('sha256').update(fs.readFileSync(path.join(folder, name))).digest('hex');
  return sums;
}

function workerOf(folder) {
  const text = fs.readFileSync(path.join(folder, 'sw.js'), 'utf8');
  return { version: /const version = '([0-9a-f]+)'/.exec(text)[1],
    files: JSON.parse(/const files = (\[.*\]);/.exec(text)[1].replace(/'/g, '"')) };
}

// The first visit to the copy, until its worker has stored the site.
async function firstVisit(v, copy) {
  await v.close();
  v.url = copy.url;
  await v.open();
  await workerReady(v);
}

function addOfflineTests(test, { site, work, replayOf }) {
  test('the page asks for every file of the start at once', async () => {
    // Read from the built site: a module missing here would be fetched only when the module that
    // imports it has arrived, a round trip later on a slow link.
    const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
    const preloaded = [...html.matchAll(/<link rel="(?:module)?preload" href="([^"]+)"/g)].map((m) => m[1]);
    const wanted = ['brenvale.js', 'brenvale.wasm',
      ...fs.readdirSync(path.join(site, 'page')).filter((name) => name.endsWith('.js')).map((name) => `page/${name}`)];
    const missing = wanted.filter((name) => !preloaded.includes(name));
    const extra = preloaded.filter((name) => !wanted.includes(name));
    check(missing.length === 0 && extra.length === 0, `not preloaded: ${missing}; preloaded but no file: ${extra}`);
  });

  test('offline: after one visit the page starts without the network, from a subfolder', async (v) => {
    const copy = await servedCopy(site, work, 'offline-site');
    try {
      await firstVisit(v, copy);
      await v.context.setOffline(true);
      await v.load(true);
      check(await v.page.evaluate(() => navigator.serviceWorker.controller !== null), 'the worker answered the start');
      const expected = await replayOf('offline', ['snapshot first.png']);
      samePicture(await v.picture(), expected.snapshots[0], 'the first frame offline');
      // The manifest, offline too, names the program's icon in sizes that the files have.
      const manifest = await v.page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
      check(manifest.display === 'standalone' && manifest.short_name && manifest.theme_color,
        `the manifest is ${JSON.stringify(manifest)}`);
      const sizes = manifest.icons.map((icon) => icon.sizes);
      check(sizes.includes('192x192') && sizes.includes('512x512'), `the icons are ${sizes}`);
      for (const icon of manifest.icons) {
        const png = decodePng(fs.readFileSync(path.join(copy.folder, icon.src)));
        check(`${png.width}x${png.height}` === icon.sizes, `${icon.src} is ${png.width} x ${png.height}`);
      }
      await v.context.setOffline(false);
    } finally {
      copy.server.close();
    }
  });

  test('offline: a changed site replaces the stored one whole, at the next start', async (v) => {
    const copy = await servedCopy(site, work, 'changed-site');
    try {
      await firstVisit(v, copy);
      const first = workerOf(copy.folder);
      const firstSums = sumsOnDisk(copy.folder, first.files);
      // The site changes: the program's script and a page module, and the worker written anew.
      for (const name of ['brenvale.js', 'page/notice.js']) fs.appendFileSync(path.join(copy.folder, name), '\n// changed\n');
      execFileSync('cmake', [`-DSITE=${copy.folder}`, `-DTEMPLATE=${workerTemplate}`, '-P', workerScript]);
      const second = workerOf(copy.folder);
      check(second.version !== first.version, 'a changed file changes the version');
      // A start runs one version whole: the first, while the second is stored (then the start
      // after that runs the second), or the second already, where it was stored in time.
      const whole = async (what) => {
        const now = await servedSums(v, second.files);
        const disk = sumsOnDisk(copy.folder, second.files);
        const fromSecond = second.files.filter((name) => now[name] === disk[name]);
        const fromFirst = first.files.filter((name) => now[name] === firstSums[name]);
        check(fromSecond.length === second.files.length || fromFirst.length === first.files.length,
          `${what}: a mix of versions, of the second ${fromSecond}, of the first ${fromFirst}`);
        return fromSecond.length === second.files.length;
      };
      // Each start until the second version has taken over: one version whole, never a mix.
      const stored = () => v.page.evaluate(() => caches.keys());
      let caches = [];
      for (let start = 1; start <= 4; ++start) {
        await v.page.reload();
        await started(v);
        const fromSecond = await whole(`start ${start} after the change`);
        caches = await stored();
        if (fromSecond && caches.length === 1 && caches[0] === `brenvale-${second.version}`) break;
        // The second version is stored by a worker that waits for the next start.
        for (const end = Date.now() + 15000; Date.now() < end; await new Promise((r) => setTimeout(r, 100))) {
          if ((await stored()).length === 2) break;
        }
      }
      check(JSON.stringify(caches) === JSON.stringify([`brenvale-${second.version}`]), `the stored versions are ${caches}`);
      const expected = await replayOf('changed', ['snapshot first.png']);
      samePicture(await v.picture(), expected.snapshots[0], 'the first frame of the second version');
    } finally {
      copy.server.close();
    }
  });

  test('offline: a new version waits while another tab runs the old one, then takes over', async (v) => {
    const copy = await servedCopy(site, work, 'two-tabs-site');
    try {
      await firstVisit(v, copy);
      await v.load(true); // now the old version's worker answers this tab
      const first = workerOf(copy.folder);
      const firstSums = sumsOnDisk(copy.folder, first.files);
      for (const name of ['brenvale.js', 'page/notice.js']) fs.appendFileSync(path.join(copy.folder, name), '\n// changed\n');
      execFileSync('cmake', [`-DSITE=${copy.folder}`, `-DTEMPLATE=${workerTemplate}`, '-P', workerScript]);
      const second = workerOf(copy.folder);
      // A second tab finds the new version and stores it while this one runs the old.
      const other = await v.tab();
      await other.page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      const waiting = () => other.page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => !!(r && r.waiting)));
      for (const end = Date.now() + 15000; !(await waiting()); await new Promise((r) => setTimeout(r, 100))) {
        check(Date.now() < end, 'the new version was not stored');
      }
      await other.page.reload();
      await started(other);
      const runsFirst = async (tab, what) => {
        const now = await servedSums(tab, first.files);
        const changed = first.files.filter((name) => now[name] !== firstSums[name]);
        check(changed.length === 0, `${what}: these files are not the old version's: ${changed}`);
      };
      await runsFirst(other, 'the tab started while another runs');
      await runsFirst(v, 'the tab that ran first');
      check(/new version .* no other tab/.test(await other.page.textContent('#notice')),
        `the tab says "${await other.page.textContent('#notice')}"`);
      const caches = await v.page.evaluate(() => caches.keys());
      check(caches.includes(`brenvale-${first.version}`) && caches.includes(`brenvale-${second.version}`),
        `the stored versions under a running tab are ${caches}`);
      // With the first tab closed, the next start of the other takes the new version, whole.
      await v.page.close();
      await other.page.reload();
      await started(other);
      const now = await servedSums(other, second.files);
      const disk = sumsOnDisk(copy.folder, second.files);
      const old = second.files.filter((name) => now[name] !== disk[name]);
      check(old.length === 0, `after the other tab closed, these files are not the new version's: ${old}`);
      check(JSON.stringify(await other.page.evaluate(() => caches.keys())) === JSON.stringify([`brenvale-${second.version}`]),
        'the old version is deleted once no tab runs it');
    } finally {
      copy.server.close();
    }
  });
}

module.exports = { addOfflineTests };
