// standards.js: the browser tests of the page against accessibility rules: axe-core's checks
// (contrast, landmarks, headings, names and roles) find nothing on a desktop and on a phone,
// with the page at rest, with the key strip shown, a menu and a submenu open, and a box open;
// and on the help page.
'use strict';
const { check } = require('./picture.js');

const axeScript = require.resolve('axe-core/axe.min.js');

// Runs axe-core on the page as it is now; resolves to its violations, one line each.
async function violations(v) {
  if (!(await v.page.evaluate(() => typeof window.axe === 'object'))) await v.page.addScriptTag({ path: axeScript });
  const result = await v.page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.map((r) => `${r.id}: ${r.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

function addStandardsTests(test) {
  test('axe-core finds nothing at rest, with the key strip, a menu and a box open', async (v) => {
    const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
    for (const [name, device] of [['desktop', undefined], ['phone', phone]]) {
      if (device) {
        await v.close();
        await v.open({ device });
      }
      const states = [
        ['at rest', async () => {}],
        ['with the key strip', async () => {
          if (await v.page.isHidden('#keystrip')) await v.page.click('#show-keys');
        }],
        ['with a menu and its submenu open', async () => {
          await v.key('Alt+o');
          await v.key('o');
        }],
        ['with a box open', async () => {
          await v.key('Escape'); await v.key('Escape'); await v.key('Escape');
          await v.key('F1');
          await v.box();
        }],
      ];
      for (const [state, reach] of states) {
        await reach();
        const found = await violations(v);
        check(found.length === 0, `${name}, ${state}: ${found.join('; ')}`);
      }
      await v.key('Enter');
    }
    // The help page the help line links to.
    await v.page.goto(new URL('help.html', v.url).href);
    const found = await violations(v);
    check(found.length === 0, `the help page: ${found.join('; ')}`);
  });
}

module.exports = { addStandardsTests };
