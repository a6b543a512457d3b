// phone.js: the browser tests of the page on phones, in Chromium's device emulation (a touch
// screen, a mobile viewport, three device pixels to the CSS pixel): the window fits the screen
// and follows a rotation, and a finger and the key strip do what the mouse and keys do.
'use strict';
const { check, samePicture } = require('./picture.js');

function phone(width, height) {
  return { viewport: { width, height }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
}

// The client area's pixels as the page holds them (a screenshot would show them three times).
async function clientNow(v) {
  return v.page.evaluate(() => [document.getElementById('client').width, document.getElementById('client').height]);
}

// Nothing scrolls sideways or down; the window, the key strip and the tools lie one under the
// other inside the screen, or, held sideways, the strip and the tools beside the window; the
// menu rows and the grip are finger-sized.
async function checkFits(v, what) {
  const layout = await v.page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    return { width: innerWidth, height: innerHeight, scrollWidth: document.documentElement.scrollWidth,
      scrollHeight: document.documentElement.scrollHeight, frame: box('window'), strip: box('keystrip'),
      tools: box('tools'), grip: box('grip'), title: document.querySelector('#menubar .title').getBoundingClientRect().height,
      stripShown: !document.getElementById('keystrip').hidden };
  });
  const where = `${what}: ${JSON.stringify(layout)}`;
  check(layout.scrollWidth <= layout.width && layout.scrollHeight <= layout.height, `the page scrolls, ${where}`);
  check(layout.frame.left >= 0 && layout.frame.right <= layout.width, `the window is wider than the screen, ${where}`);
  if (layout.width > layout.height) {
    check(layout.stripShown && layout.frame.right <= layout.strip.left && layout.strip.bottom <= layout.tools.top,
      `the key strip and the tools are not beside the window, ${where}`);
    check(layout.height - layout.frame.bottom <= 1, `the window does not fill the screen's height, ${where}`);
  } else {
    check(layout.stripShown && layout.frame.bottom <= layout.strip.top && layout.strip.bottom <= layout.tools.top &&
      layout.tools.bottom <= layout.height, `the window, the key strip and the tools overlap, ${where}`);
    check(layout.width - layout.frame.right <= 17, `the window does not fill the screen's width, ${where}`);
  }
  check(layout.title >= 36 && layout.grip.width >= 28 && layout.grip.height >= 28, `menu rows or grip too small, ${where}`);
}

function addPhoneTests(test, { replayOf, clientSize }) {
  test('phone: the window fits the screen and follows a rotation', async (v) => {
    for (const [width, height] of [[390, 844], [412, 915]]) {
      await v.close();
      await v.open({ device: phone(width, height) });
      await checkFits(v, `${width} x ${height}`);
      const upright = clientSize();
      await v.page.setViewportSize({ width: height, height: width });
      await v.page.waitForFunction((w) => document.getElementById('client').width > w, upright[0], { timeout: 5000 });
      await v.settle();
      await checkFits(v, `${height} x ${width}`);
      const turned = await clientNow(v);
      check(turned[1] < upright[1], `turned, the client area is ${turned}, upright ${upright}`);
      const expected = await replayOf(`rotate-${width}`, [`size ${turned[0]} ${turned[1]}`, 'snapshot turned.png']);
      samePicture(await v.canvasPixels(), expected.snapshots[0], `the window turned to ${height} x ${width}`);
    }
  });

  test('phone: a tap, a drag, a long press and the key strip act as the mouse and the keys', async (v) => {
    await v.close();
    await v.open({ device: phone(390, 844) });
    const cdp = await v.context.newCDPSession(v.page);
    const finger = async (type, x, y) => {
      const points = type === 'touchEnd' ? [] : [await v.point(x, y)].map(([px, py]) => ({ x: px, y: py }));
      await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    };
    const horizon = (await replayOf('phone-horizon', ['dump scene'])).events.find((e) => e.event === 'scene').horizonY;
    const expected = await replayOf('phone', ['move 100 300', 'click 100 300', 'snapshot tap.png',
      `move 150 ${horizon}`, `press 150 ${horizon}`, `move 150 ${horizon - 10}`, `move 150 ${horizon - 20}`,
      'move 150 100', 'release 150 100', 'snapshot drag.png',
      'move 250 250', 'rclick 250 250', 'snapshot long.png',
      'key F3', 'move 60 330', 'click 60 330', 'key +', 'key TAB', 'key LEFT', 'key h', 'key BACK', 'key 0',
      'snapshot keys.png']);

    await finger('touchStart', 100, 300);
    await finger('touchEnd');
    await v.settle();
    samePicture(await v.canvasPixels(), expected.snapshots[0], 'a tap');

    // Two short moves, then a long one, each a step of the drag: a finger's first moves come as
    // pointermove alone, and a lost one would leave the streets elsewhere.
    await finger('touchStart', 150, horizon);
    for (const y of [horizon - 10, horizon - 20, 100]) await finger('touchMove', 150, y);
    await finger('touchEnd');
    await v.settle();
    samePicture(await v.canvasPixels(), expected.snapshots[1], 'a drag of the horizon');

    await finger('touchStart', 250, 250);
    await v.page.waitForFunction(() => document.querySelector('.long-press') !== null, null, { timeout: 2000 });
    await finger('touchEnd');
    await v.settle();
    samePicture(await v.canvasPixels(), expected.snapshots[2], 'a long press');

    const strip = async (key) => {
      await v.page.tap(`#keystrip button[data-key="${key}"]`);
      await v.settle();
    };
    await strip('F3');
    await finger('touchStart', 60, 330);
    await finger('touchEnd');
    await v.settle();
    for (const key of ['+', 'Tab', 'ArrowLeft', 'h', 'Backspace', '0']) await strip(key);
    samePicture(await v.canvasPixels(), expected.snapshots[3], 'the key strip');
    check(await v.focused() === 'client', 'the keyboard stays on the window');
  });

  test('phone: finger moves heard as pointermove alone, or twice, drag the horizon as the mouse does', async (v) => {
    await v.close();
    await v.open({ device: phone(390, 844) });
    const horizon = (await replayOf('heard-horizon', ['dump scene'])).events.find((e) => e.event === 'scene').horizonY;
    const steps = [horizon - 10, horizon - 20, 100];
    const expected = await replayOf('heard', [`move 150 ${horizon}`, `press 150 ${horizon}`,
      ...steps.map((y) => `move 150 ${y}`), 'release 150 100', 'snapshot heard.png']);
    // As Chromium sends a finger's first moves (pointermove alone), and later ones (pointerrawupdate,
    // then pointermove for the same move): the first and the last here come alone.
    await v.page.evaluate(([start, ys]) => {
      const canvas = document.getElementById('client');
      const r = canvas.getBoundingClientRect();
      const send = (type, y) => canvas.dispatchEvent(new PointerEvent(type, { pointerId: 7, pointerType: 'touch',
        isPrimary: true, bubbles: true, cancelable: true, clientX: r.left + 150.5, clientY: r.top + y + 0.5,
        button: type === 'pointermove' || type === 'pointerrawupdate' ? -1 : 0, buttons: type === 'pointerup' ? 0 : 1 }));
      send('pointerdown', start);
      ys.forEach((y, i) => {
        if (i === 1) send('pointerrawupdate', y);
        send('pointermove', y);
      });
      send('pointerup', ys[ys.length - 1]);
    }, [horizon, steps]);
    await v.settle();
    samePicture(await v.canvasPixels(), expected.snapshots[0], 'the drag heard as pointermove and pointerrawupdate');
  });

  // Held sideways the strip is beside the window, upright under it: either way no popup the strip
  // opens covers a key of it.
  test('phone: the key strip runs the menus: Alt, the arrows, Enter and Escape', async (v) => {
    for (const [width, height] of [[844, 390], [390, 844]]) await stripRunsMenus(v, width, height);
  });

  async function stripRunsMenus(v, width, height) {
    await v.close();
    await v.open({ device: phone(width, height) });
    const expected = await replayOf(`strip-menu-${width}`, ['menu 323', 'menu 308', 'move 100 200', 'click 100 200', 'snapshot strip.png']);
    const tap = async (key) => {
      await v.page.tap(`#keystrip button[data-key="${key}"]`);
      await v.settle();
    };
    const covered = () => v.page.evaluate(() => {
      const popups = [...document.querySelectorAll('#menubar .popup')].filter((p) => !p.hidden).map((p) => p.getBoundingClientRect());
      return [...document.querySelectorAll('#keystrip button')].filter((button) => {
        const r = button.getBoundingClientRect();
        return popups.some((p) => p.left < r.right && r.left < p.right && p.top < r.bottom && r.top < p.bottom);
      }).map((button) => button.dataset.key);
    });
    const open = () => v.page.evaluate(() => [...document.querySelectorAll('#menubar [aria-expanded="true"]')]
      .map((e) => e.firstChild.textContent + (e.children[0] ? e.children[0].textContent : '')));
    // Options > large sun: the fourth title, its second entry.
    await tap('Alt');
    check(await v.focused() === 'menubar', 'the strip\'s Alt gives the keys to the menu bar');
    for (const key of ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowDown']) await tap(key);
    check((await open()).length === 1, `one popup stays open between taps: ${await open()}`);
    await tap('ArrowDown');
    await tap('Enter');
    check(await v.focused() === 'client', 'a chosen entry gives the keys back to the window');
    // Options > userdrawn objects > number of building repetitions > 5, by arrows, then Escape
    // out of a submenu and back in.
    await tap('Alt');
    for (const key of ['ArrowLeft', 'ArrowLeft', 'Enter', 'ArrowUp', 'ArrowRight', 'ArrowUp', 'ArrowRight']) await tap(key);
    check((await open()).length === 3, `three popups are open: ${await open()}`);
    check((await covered()).length === 0, `${width} x ${height}: the popups cover the strip's ${await covered()}`);
    await tap('Escape');
    check((await open()).length === 2, `Escape closes the last: ${await open()}`);
    await tap('ArrowRight');
    for (let i = 0; i < 4; ++i) await tap('ArrowDown');
    await tap('Enter');
    await v.page.touchscreen.tap(...(await v.point(100, 200)));
    await v.settle();
    samePicture(await v.canvasPixels(), expected.snapshots[0], `${width} x ${height}: the choices made with the strip`);
    // Escape with the bar active and no popup leaves the menus.
    await tap('Alt');
    await tap('Escape');
    check(await v.focused() === 'client', 'Escape leaves the menu bar');
  }

  test('the key strip: off on a desktop, toggled by its button, never over the window', async (v) => {
    const shown = () => v.page.evaluate(() => {
      const strip = document.getElementById('keystrip');
      return { hidden: strip.hidden, pressed: document.getElementById('show-keys').getAttribute('aria-pressed'),
        frameBottom: document.getElementById('window').getBoundingClientRect().bottom,
        stripTop: strip.getBoundingClientRect().top,
        names: [...strip.querySelectorAll('button')].map((b) => b.getAttribute('aria-label') || b.textContent) };
    });
    let state = await shown();
    check(state.hidden && state.pressed === 'false', `the strip at load on a desktop: ${JSON.stringify(state)}`);
    const before = clientSize();
    await v.page.click('#show-keys');
    await v.page.waitForFunction((h) => document.getElementById('client').height < h, before[1], { timeout: 5000 });
    await v.settle();
    state = await shown();
    check(!state.hidden && state.pressed === 'true' && state.frameBottom <= state.stripTop,
      `the strip shown: ${JSON.stringify(state)}`);
    const names = ['F1', 'F9', 'Backspace', 'Tab', 'Left arrow', 'Down arrow', '0', '2', 'Plus', 'Minus', 'h', 'c'];
    check(names.every((n) => state.names.includes(n)), `the keys are named ${state.names}`);
    check(await v.focused() === 'client', 'the window keeps the keyboard');
    // A key of the strip by the mouse: F1 opens the help box as the key does.
    const help = (await replayOf('strip-help', ['key F1'])).events.find((e) => e.event === 'box');
    await v.page.click('#keystrip button[data-key="F1"]');
    const box = await v.box();
    check(box.title === help.title, `the strip's F1 shows ${JSON.stringify(box)}`);
    await v.key('Enter');
    // Alt gives the keyboard to the menu bar, as the key does.
    await v.page.click('#keystrip button[data-key="Alt"]');
    await v.settle();
    check(await v.focused() === 'menubar', 'the strip\'s Alt opens the menu bar');
    await v.key('Escape');
    await v.page.click('#show-keys');
    await v.page.waitForFunction((h) => document.getElementById('client').height === h, before[1], { timeout: 5000 });
  });
}

module.exports = { addPhoneTests };
