// sessions.js: the user sessions that more than one browser runner plays, each as the replay's
// script lines and as the page actions that do the same. A runner's visit offers key(name),
// click(x, y, button) and box().
'use strict';
const { check } = require('./picture.js');

// Three sets with random heights off, the second selected and resized, the zoom toggled by the
// right button (or, where a driver's right button does not work, by + twice), then File > save
// settings, with its box closed.
function savedSceneFor({ rightButton = true } = {}) {
  const zoomLines = rightButton ? ['move 300 200', 'rclick 300 200'] : ['key +', 'key +'];
  return {
    lines: ['menu 321', 'move 120 160', 'click 120 160', 'key TAB', 'key 1', ...zoomLines, 'move 250 120',
      'click 250 120', 'menu 201'],
    async play(v) {
      await v.key('Alt+o'); await v.key('o'); await v.key('s');
      await v.click(120, 160);
      await v.key('Tab'); await v.key('1');
      if (rightButton) await v.click(300, 200, 'right');
      else for (let i = 0; i < 2; ++i) await v.key('+');
      await v.click(250, 120);
      await v.key('Alt+f'); await v.key('s');
      check((await v.box()).title === 'Save Info', 'saving shows the program\'s box');
      await v.key('Enter');
    },
  };
}

const savedScene = savedSceneFor();

// File > load settings, which must succeed; its box is closed.
async function loadSettings(v) {
  await v.key('Alt+f'); await v.key('l');
  const loaded = await v.box();
  check(loaded.title === 'Load Info', `loading shows ${JSON.stringify(loaded)}`);
  await v.key('Enter');
}

module.exports = { savedScene, savedSceneFor, loadSettings };
