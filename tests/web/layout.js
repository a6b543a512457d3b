// layout.js: the browser tests of the page's layout on phones held both ways and in small desktop
// windows: the client area keeps its share of the screen, everything beside or under it can be
// reached, and every popup and submenu of the menus lies inside the viewport while it is open.
'use strict';
const { check, samePicture } = require('./picture.js');

function phone(width, height) {
  return { viewport: { width, height }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
}

// The screens, each with the least share of the viewport the client area takes across and down.
const screens = [
  { name: 'phone 390 x 844', device: phone(390, 844), across: 0.9, down: 1 / 3 },
  { name: 'phone 844 x 390', device: phone(844, 390), across: 0.8, down: 0.55 },
  { name: 'phone 412 x 915', device: phone(412, 915), across: 0.9, down: 1 / 3 },
  { name: 'phone 915 x 412', device: phone(915, 412), across: 0.8, down: 0.55 },
  { name: 'window 300 x 300', device: { viewport: { width: 300, height: 300 } }, across: 0.9, down: 1 / 3 },
  { name: 'window 200 x 150', device: { viewport: { width: 200, height: 150 } }, across: 0.85, down: 1 / 3 },
];

// Run in the page: every control beside or under the window, brought into view as a user would
// scroll to it, and whether it is then wholly on the screen and the one a press there reaches.
function reachableInPage() {
  const out = [];
  for (const control of document.querySelectorAll('#side button, #side a')) {
    if (control.offsetParent === null) continue; // not shown
    control.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const r = control.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    const inside = r.left >= 0 && r.top >= 0 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5;
    if (!inside || !(hit === control || control.contains(hit))) {
      out.push(`${control.id || control.dataset.key || control.textContent}: ${JSON.stringify(r)}`);
    }
  }
  window.scrollTo(0, 0);
  document.querySelectorAll('#side').forEach((side) => { side.scrollTop = 0; });
  return out;
}

// Run in the page: the entries of the popup opened last that are not wholly inside the viewport,
// each scrolled into its popup's view first where the popup scrolls.
function entriesOffScreenInPage() {
  const open = [...document.querySelectorAll('#menubar .popup')].filter((p) => !p.hidden);
  const off = [];
  const view = { width: document.documentElement.clientWidth, height: document.documentElement.clientHeight };
  for (const popup of open) {
    const box = popup.getBoundingClientRect();
    if (box.left < 0 || box.top < 0 || box.right > view.width + 0.5 || box.bottom > view.height + 0.5) {
      off.push(`a popup at ${JSON.stringify(box)}`);
    }
  }
  const last = open[open.length - 1];
  const scrolled = last.scrollTop;
  for (const item of last.querySelectorAll(':scope > .item')) {
    if (item.offsetTop < last.scrollTop) last.scrollTop = item.offsetTop;
    else if (item.offsetTop + item.offsetHeight > last.scrollTop + last.clientHeight) {
      last.scrollTop = item.offsetTop + item.offsetHeight - last.clientHeight;
    }
    const r = item.querySelector('.label').getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    if (r.left < 0 || r.top < 0 || r.right > view.width + 0.5 || r.bottom > view.height + 0.5 || !item.contains(hit)) {
      off.push(`${item.textContent.trim()} at ${JSON.stringify(r)}`);
    }
  }
  last.scrollTop = scrolled;
  return off;
}

// Run in the page: a point of the viewport that no part of the menus covers, or null.
function freePointInPage() {
  for (let y = innerHeight - 2; y > 0; y -= 8) {
    for (let x = innerWidth - 2; x > 0; x -= 8) {
      if (!document.getElementById('menubar').contains(document.elementFromPoint(x, y))) return [x, y];
    }
  }
  return null;
}

// Opens every popup of the menus by pointer, as the user would, and checks the entries of each;
// Escape closes each submenu again.
async function checkEveryPopup(v, what, touch) {
  // Forced: a submenu that fits nowhere else covers the entry that opened it.
  const press = (handle) => (touch ? handle.tap({ force: true }) : handle.hover({ force: true }));
  let popups = 0;
  const walk = async (labels) => {
    const off = await v.page.evaluate(entriesOffScreenInPage);
    ++popups;
    check(off.length === 0, `${what}, ${labels.join(' > ')}: off the screen: ${off.join('; ')}`);
    const popup = await v.page.evaluateHandle(() => [...document.querySelectorAll('#menubar .popup')].filter((p) => !p.hidden).pop());
    for (const label of await popup.$$(':scope > .item.submenu > .label')) {
      await press(label);
      await walk([...labels, (await label.textContent()).trim()]);
      // The mouse leaves the menus first, or the entry under it would open its submenu again.
      if (!touch) {
        const free = await v.page.evaluate(freePointInPage);
        if (free) await v.page.mouse.move(...free);
      }
      await v.page.keyboard.press('Escape');
    }
  };
  for (const title of await v.page.$$('#menubar > .title')) {
    await (touch ? title.tap() : title.click());
    await walk([(await title.evaluate((e) => [...e.childNodes].filter((n) => n.nodeType === 3 || n.tagName === 'U').map((n) => n.textContent).join(''))).trim()]);
    await v.page.keyboard.press('Escape');
    await v.page.keyboard.press('Escape');
    check(await v.focused() === 'client', `${what}: Escape gives the keys back to the window, not to ${await v.focused()} (${await title.textContent()})`);
  }
  check(popups >= 8, `${what}: only ${popups} popups were opened`);
}

function addLayoutTests(test, { replayOf }) {
  test('layout: phones both ways and small windows keep the window large and everything in reach', async (v) => {
    for (const screen of screens) {
      await v.close();
      await v.open({ device: screen.device });
      const touch = !!screen.device.hasTouch;
      const layout = await v.page.evaluate(() => {
        const client = document.getElementById('client').getBoundingClientRect();
        const side = document.getElementById('side').getBoundingClientRect();
        return { width: innerWidth, height: innerHeight, client: client.toJSON(), side: side.toJSON(),
          scrollWidth: document.documentElement.scrollWidth };
      });
      const where = `${screen.name}: ${JSON.stringify(layout)}`;
      check(layout.client.width >= screen.across * layout.width && layout.client.height >= screen.down * layout.height,
        `the client area is too small, ${where}`);
      check(layout.client.left >= 0 && layout.client.right <= layout.width && layout.client.top >= 0 &&
        layout.client.bottom <= layout.height, `the client area is not wholly on the screen, ${where}`);
      check(layout.scrollWidth <= layout.width, `the page scrolls sideways, ${where}`);
      // On a phone held sideways the keys and the tools are beside the window, not under it.
      if (screen.down > 0.5) check(layout.side.left >= layout.client.right, `the tools are not beside the window, ${where}`);
      const unreachable = await v.page.evaluate(reachableInPage);
      check(unreachable.length === 0, `${screen.name}: out of reach: ${unreachable.join('; ')}`);
      await checkEveryPopup(v, screen.name, touch);
      // The help box, the program's longest, lies inside the screen's width and scrolls down to
      // what does not fit its height.
      await v.key('F1');
      await v.box();
      const box = await v.page.evaluate(() => {
        const dialog = document.getElementById('box');
        const r = dialog.getBoundingClientRect();
        return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, scrolls: getComputedStyle(dialog).overflowY,
          taller: dialog.scrollHeight > dialog.clientHeight, width: innerWidth, height: innerHeight };
      });
      check(box.left >= 0 && box.right <= box.width && box.top >= 0 && box.bottom <= box.height &&
        (!box.taller || ['auto', 'scroll'].includes(box.scrolls)), `${screen.name}: the help box is cut off: ${JSON.stringify(box)}`);
      await v.key('Enter');
    }
  });

  test('layout: the help box on a phone keeps the program\'s text and leaves no word alone on a line', async (v) => {
    const help = (await replayOf('phone-help', ['key F1'])).events.find((e) => e.event === 'box');
    for (const [width, height] of [[390, 844], [320, 640], [844, 390]]) {
      await v.close();
      await v.open({ device: phone(width, height) });
      await v.page.tap('#keystrip button[data-key="F1"]');
      const box = await v.box();
      check(box.text === help.text, `${width} x ${height}: the box says\n${box.text}\nexpected\n${help.text}`);
      // Each word's line on the screen, and the program's line it belongs to.
      const alone = await v.page.evaluate(() => {
        const paragraph = document.querySelector('#box p');
        const walker = document.createTreeWalker(paragraph, NodeFilter.SHOW_TEXT);
        const words = [];
        let programLine = 0;
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          for (const match of node.textContent.matchAll(/\S+|\n/g)) {
            if (match[0] === '\n') { ++programLine; continue; }
            const range = document.createRange();
            range.setStart(node, match.index);
            range.setEnd(node, match.index + match[0].length);
            const rects = [...range.getClientRects()];
            words.push({ word: match[0], top: Math.round(rects[rects.length - 1].top), programLine });
          }
        }
        const byTop = new Map();
        words.forEach((w) => byTop.set(w.top, [...(byTop.get(w.top) || []), w]));
        return [...byTop.values()].filter((line) => line.length === 1 &&
          words.filter((w) => w.programLine === line[0].programLine).length > 1).map((line) => line[0].word);
      });
      check(alone.length === 0, `${width} x ${height}: words alone on a line: ${alone}`);
      await v.key('Enter');
    }
  });

  test('layout: a deep submenu chosen by taps on an upright phone', async (v) => {
    await v.close();
    await v.open({ device: phone(390, 844) });
    const expected = await replayOf('deep-menu', ['menu 308', 'move 100 200', 'click 100 200', 'snapshot deep.png']);
    await v.page.tap('#menubar > .title:has-text("Options")');
    await v.page.tap('#menubar .popup:visible >> .label:has-text("userdrawn objects")');
    await v.page.tap('#menubar .popup:visible >> .label:has-text("number of building repetitions")');
    const five = v.page.locator('[data-id="308"] > .label');
    const box = await five.boundingBox();
    check(box.x >= 0 && box.x + box.width <= 390, `"5" lies at ${JSON.stringify(box)}`);
    await five.tap();
    await v.settle();
    const point = await v.point(100, 200);
    await v.page.touchscreen.tap(...point);
    await v.settle();
    samePicture(await v.canvasPixels(), expected.snapshots[0], 'five sets placed by one tap');
    check(await v.focused() === 'client', 'the window has the keyboard after the menu');
  });
}

module.exports = { addLayoutTests };
