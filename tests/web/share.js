// share.js: the browser tests of a scene in a link and of a dropped settings file: a link carries
// the stored scene to another browser; a scene stored there is replaced only when the user
// agrees, and downloaded first when asked; a link without a good settings file changes nothing;
// a dropped file is taken exactly as an uploaded one.
'use strict';
const fs = require('fs');
const path = require('path');
const { check, samePicture } = require('./picture.js');
const { savedScene } = require('./sessions.js');

const base64Url = (bytes) => Buffer.from(bytes).toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');

async function notice(v) { return v.page.textContent('#notice'); }

async function clearNotice(v) {
  await v.page.evaluate(() => { document.getElementById('notice').textContent = ''; });
}

// The share box once it is open: its text and whether it offers to download the stored file.
async function shareBox(v) {
  await v.page.waitForFunction(() => document.getElementById('share-box').open, null, { timeout: 10000 });
  return v.page.evaluate(() => {
    const box = document.getElementById('share-box');
    return { text: box.querySelector('p').textContent, keep: !box.querySelector('[value="keep"]').hidden };
  });
}

// Opens address as a new load of the page (not a jump within the page it shows).
async function openAddress(v, address) {
  await v.page.goto('about:blank');
  v.url = address;
  await v.load();
}

function addShareTests(test, { replayOf, work }) {
  test('share link: the link carries the stored scene to another browser', async (v) => {
    const drive = path.join(work, 'share-drive');
    fs.rmSync(drive, { recursive: true, force: true });
    await replayOf('share1', savedScene.lines, drive);
    const expected = await replayOf('share2', ['menu 200', 'snapshot loaded.png'], drive);
    await v.context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await v.page.click('#share-link');
    check(/No settings file/.test(await notice(v)), 'a link needs a stored settings file');
    await savedScene.play(v);
    const saved = await v.storedSettings();
    await v.page.click('#share-link');
    await v.page.waitForFunction(() => /on the clipboard/.test(document.getElementById('notice').textContent));
    const link = await v.page.evaluate(() => navigator.clipboard.readText());
    check(link === `${v.url}#scene=${base64Url(saved)}`, `the link is ${link}`);
    // Another browser, with nothing stored: the scene is offered, opened and loaded.
    await v.close();
    v.url = link;
    await v.open();
    const box = await shareBox(v);
    check(!box.keep, `with nothing stored there is nothing to keep: ${JSON.stringify(box)}`);
    await v.page.click('#share-box [value="open"]');
    check((await v.box()).title === 'Load Info', 'the shared scene is loaded');
    await v.key('Enter');
    samePicture(await v.picture(), expected.snapshots[0], 'the shared scene');
    check((await v.storedSettings()).equals(saved), 'drive C: holds the shared file');
    check(!(await v.page.evaluate(() => location.hash)), 'the address no longer holds the scene');
  });

  test('share link: a stored scene is replaced only when the user agrees; a bad link changes nothing', async (v) => {
    const drive = path.join(work, 'shared-drive');
    fs.rmSync(drive, { recursive: true, force: true });
    await replayOf('shared1', savedScene.lines, drive);
    const shared = fs.readFileSync(path.join(drive, 'brenvale.dat'));
    const expected = await replayOf('shared2', ['menu 200', 'snapshot loaded.png'], drive);
    const page = v.url;
    // A scene of the user's own, stored here.
    await v.click(330, 150);
    await v.key('Alt+f'); await v.key('s');
    await v.box();
    await v.key('Enter');
    const mine = await v.storedSettings();
    const link = `${page}#scene=${base64Url(shared)}`;

    await openAddress(v, link);
    check((await shareBox(v)).keep, 'the box offers to keep the stored file');
    await v.page.click('#share-box [value="cancel"]');
    await v.page.waitForFunction(() => /not opened/.test(document.getElementById('notice').textContent));
    check((await v.storedSettings()).equals(mine), 'declined, the stored file is kept');

    await openAddress(v, link);
    await shareBox(v);
    const [download] = await Promise.all([v.page.waitForEvent('download'),
      v.page.click('#share-box [value="keep"]')]);
    const kept = path.join(work, 'shared-kept.dat');
    await download.saveAs(kept);
    check(fs.readFileSync(kept).equals(mine), 'the stored file is downloaded before it is replaced');
    check((await v.box()).title === 'Load Info', 'then the shared scene is loaded');
    await v.key('Enter');
    samePicture(await v.picture(), expected.snapshots[0], 'the shared scene');

    // Links that hold no good settings file: not base64, a file the reader refuses, far too long;
    // and the same jump made within the page that is open.
    const before = await v.storedSettings();
    const bad = ['#scene=%%%', `#scene=${base64Url(Buffer.from('1\r\nzoom?\r\n'))}`, `#scene=${'A'.repeat(200000)}`];
    for (const fragment of bad) {
      await openAddress(v, page + fragment);
      await v.page.waitForFunction(() => /not opened/.test(document.getElementById('notice').textContent));
      check(!(await v.page.evaluate(() => document.getElementById('share-box').open)), `${fragment.slice(0, 20)}: no box`);
      check((await v.storedSettings()).equals(before), `${fragment.slice(0, 20)}: the stored file is unchanged`);
      check(!(await v.page.evaluate(() => location.hash)), `${fragment.slice(0, 20)}: the address is cleared`);
    }
    await clearNotice(v);
    await v.page.evaluate((fragment) => { location.hash = fragment; }, bad[1]);
    await v.page.waitForFunction(() => /not opened/.test(document.getElementById('notice').textContent));
    check((await v.storedSettings()).equals(before), 'a jump within the page changes nothing either');
  });

  test('share link: of links opened while one is offered only the last is offered, and opened once', async (v) => {
    const driveA = path.join(work, 'offers-a');
    const driveB = path.join(work, 'offers-b');
    for (const drive of [driveA, driveB]) fs.rmSync(drive, { recursive: true, force: true });
    await replayOf('offers-a', savedScene.lines, driveA);
    await replayOf('offers-b', ['move 200 150', 'click 200 150', 'key n', 'menu 201'], driveB);
    const [a, b] = [driveA, driveB].map((drive) => fs.readFileSync(path.join(drive, 'brenvale.dat')));
    const expected = await replayOf('offers-b2', ['menu 200', 'snapshot b.png'], driveB);
    // The scene of link a is stored here already: its offer has nothing to keep, b's has.
    await savedScene.play(v);
    check((await v.storedSettings()).equals(a), 'the stored file is the replay\'s');
    await v.page.evaluate((fragment) => { location.hash = fragment; }, `#scene=${base64Url(a)}`);
    check(!(await shareBox(v)).keep, 'the first link is offered');
    await v.page.evaluate((fragment) => { location.hash = fragment; }, `#scene=${base64Url(b)}`);
    await v.page.waitForFunction(() => !document.querySelector('#share-box [value="keep"]').hidden, null, { timeout: 10000 });
    await v.page.click('#share-box [value="open"]');
    check((await v.box()).title === 'Load Info', 'the last link\'s scene is loaded');
    await v.key('Enter');
    await v.idle();
    check(!(await v.page.evaluate(() => brenvalePage.isBoxOpen() || document.getElementById('share-box').open)),
      'a second load or offer follows');
    samePicture(await v.picture(), expected.snapshots[0], 'the last link\'s scene');
    check((await v.storedSettings()).equals(b), 'drive C: holds the last link\'s file');
  });

  test('share link: a link opened before the program runs is offered once it does', async (v) => {
    const drive = path.join(work, 'early-drive');
    fs.rmSync(drive, { recursive: true, force: true });
    await replayOf('early', savedScene.lines, drive);
    const shared = fs.readFileSync(path.join(drive, 'brenvale.dat'));
    const release = await v.openHolding('brenvale.wasm');
    await v.page.waitForFunction(() => window.brenvalePage !== undefined);
    await v.page.evaluate((fragment) => { location.hash = fragment; }, `#scene=${base64Url(shared)}`);
    release();
    await v.idle();
    check(!(await shareBox(v)).keep, 'the scene is offered once the program runs');
    await v.page.click('#share-box [value="open"]');
    check((await v.box()).title === 'Load Info', 'the scene is loaded');
    await v.key('Enter');
    check((await v.storedSettings()).equals(shared), 'drive C: holds the shared file');
  });

  test('a settings file dropped onto the page is taken as an upload is', async (v) => {
    const drive = path.join(work, 'drop-drive');
    fs.rmSync(drive, { recursive: true, force: true });
    await replayOf('drop1', savedScene.lines, drive);
    const good = path.join(drive, 'brenvale.dat');
    const expected = await replayOf('drop2', ['menu 200', 'snapshot loaded.png'], drive);
    const damaged = path.join(work, 'drop-damaged.dat');
    fs.writeFileSync(damaged, '1\r\nzoom?\r\n');
    const drop = (file) => v.page.evaluate(([name, b64]) => {
      const data = new DataTransfer();
      data.items.add(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name));
      const client = document.getElementById('client');
      client.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }));
      const event = new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true });
      client.dispatchEvent(event);
      return event.defaultPrevented;
    }, [path.basename(file), fs.readFileSync(file).toString('base64')]);
    const waitForNotice = () => v.page.waitForFunction(() => document.getElementById('notice').textContent !== '');
    for (const file of [damaged, good]) {
      await clearNotice(v);
      await v.page.setInputFiles('#settings-file', file);
      await waitForNotice();
      const uploaded = await notice(v);
      await clearNotice(v);
      check(await drop(file), 'the page keeps the browser from opening the dropped file');
      await waitForNotice();
      check(await notice(v) === uploaded, `dropped, the page says "${await notice(v)}", uploaded "${uploaded}"`);
    }
    // A file that cannot be read once dropped (gone from the disk) is said, and changes nothing.
    const before = await v.storedSettings();
    await clearNotice(v);
    await v.page.evaluate(() => {
      const file = new File(['x'], 'gone.dat');
      file.arrayBuffer = () => Promise.reject(new DOMException('The file is gone.', 'NotReadableError'));
      const data = { types: ['Files'], files: [file], dropEffect: '' };
      const event = new DragEvent('drop', { bubbles: true, cancelable: true });
      Object.defineProperty(event, 'dataTransfer', { value: data });
      document.getElementById('client').dispatchEvent(event);
    });
    await waitForNotice();
    check(/"gone.dat" was not taken: it could not be read/.test(await notice(v)), `the page says "${await notice(v)}"`);
    check((await v.storedSettings()).equals(before), 'the stored file is unchanged');
    await v.key('Alt+f'); await v.key('l');
    check((await v.box()).title === 'Load Info', 'the dropped file loads');
    await v.key('Enter');
    samePicture(await v.picture(), expected.snapshots[0], 'the dropped scene');
  });
}

module.exports = { addShareTests };
