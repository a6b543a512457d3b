// undo.js: the browser tests of undo and redo: Ctrl+Z, Cmd+Z, Ctrl+Y and Ctrl+Shift+Z in the
// window, the Undo and Redo buttons and their enabled state, the key strip's Undo and Redo on a
// phone, and the leave prompt after an undo. Every picture after an undo or a redo is the
// replay's for the same keys.
'use strict';
const { check, samePicture } = require('./picture.js');

async function buttons(v) {
  return v.page.evaluate(() => ({ undo: !document.getElementById('undo').disabled,
    redo: !document.getElementById('redo').disabled }));
}

function addUndoTests(test, { replayOf }) {
  test('undo and redo: the keys, the buttons and the leave prompt', async (v) => {
    const expected = await replayOf('undo', [
      'move 100 150', 'click 100 150', 'move 200 170', 'click 200 170', 'key F5',
      'key ctrl+z', 'snapshot f5-undone.png',
      'key ctrl+z', 'snapshot set-undone.png',
      'key ctrl+y', 'snapshot redone.png',
      'key ctrl+z', 'key ctrl+z', 'snapshot none.png',
      'key ctrl+shift+z', 'key ctrl+y', 'menu 201', 'key ctrl+z', 'key ctrl+y', 'snapshot end.png']);
    const state = async (undo, redo, asks, what) => {
      const shown = await buttons(v);
      check(shown.undo === undo && shown.redo === redo, `${what}: the buttons are ${JSON.stringify(shown)}`);
      check(await v.wouldAskBeforeLeaving() === asks, `${what}: the page ${asks ? 'does not ask' : 'asks'} before leaving`);
    };
    await state(false, false, false, 'at the start');
    await v.click(100, 150);
    await v.click(200, 170);
    await state(true, false, true, 'two sets placed');
    await v.key('F5');
    await v.key('Control+z');
    samePicture(await v.picture(), expected.snapshots[0], 'F5 undone with Ctrl+Z');
    await state(true, true, true, 'F5 undone');

    // Cmd+Z, as a Mac's keyboard gives it: the page keeps it from the browser.
    const kept = await v.page.evaluate(() => {
      const canvas = document.getElementById('client');
      const press = new KeyboardEvent('keydown', { key: 'z', code: 'KeyZ', metaKey: true, bubbles: true, cancelable: true });
      canvas.dispatchEvent(press);
      document.dispatchEvent(new KeyboardEvent('keyup', { key: 'z', code: 'KeyZ', bubbles: true, cancelable: true }));
      return press.defaultPrevented;
    });
    await v.settle();
    check(kept, 'Cmd+Z is kept from the browser');
    samePicture(await v.picture(), expected.snapshots[1], 'the second set undone with Cmd+Z');

    await v.page.click('#redo');
    await v.settle();
    samePicture(await v.picture(), expected.snapshots[2], 'the Redo button');
    check(await v.focused() === 'client', 'the keyboard is back on the window after the Redo button');
    await v.page.click('#undo');
    await v.settle();
    await v.page.click('#undo');
    await v.settle();
    samePicture(await v.picture(), expected.snapshots[3], 'the Undo button twice');
    await state(false, true, false, 'everything undone: the scene is the start\'s');

    await v.key('Control+Shift+z');
    await v.key('Control+y');
    await state(true, true, true, 'both sets redone');
    await v.key('Alt+f');
    await v.key('s');
    check((await v.box()).title === 'Save Info', 'saving shows the program\'s box');
    await v.key('Enter');
    await state(true, true, false, 'saved (a save is no step: redo is still there)');
    await v.key('Control+z');
    await state(true, true, true, 'the saved scene\'s last set undone');
    await v.key('Control+y');
    await state(true, true, false, 'redone: back at the saved scene (F5 is still there to redo)');
    samePicture(await v.picture(), expected.snapshots[4], 'the end');
  });

  test('phone: the key strip\'s Undo and Redo', async (v) => {
    await v.close();
    await v.open({ device: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true } });
    const expected = await replayOf('strip-undo', ['key UP', 'key UP', 'key ctrl+z', 'snapshot undone.png',
      'key ctrl+y', 'snapshot redone.png']);
    const strip = async (key) => {
      await v.page.tap(`#keystrip button[data-key="${key}"]`);
      await v.settle();
    };
    await strip('ArrowUp');
    await strip('ArrowUp');
    await strip('Ctrl+z');
    samePicture(await v.canvasPixels(), expected.snapshots[0], 'the strip\'s Undo');
    await strip('Ctrl+y');
    samePicture(await v.canvasPixels(), expected.snapshots[1], 'the strip\'s Redo');
    check(await v.focused() === 'client', 'the keyboard stays on the window');
  });
}

module.exports = { addUndoTests };
