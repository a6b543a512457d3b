// record.js: the page's Record toggle, end to end. A session recorded in the browser (menus by
// keyboard, clicks, a horizon drag, a message box, a settings file taken in and loaded, a resize
// with the grip) is downloaded and replayed by brenvale-replay with its own clock and a fresh
// drive C:; the last frame equals what the canvas shows.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFile } = require('child_process');
const { decodePng } = require('./png.js');
const { check, samePicture } = require('./picture.js');
const { savedScene } = require('./sessions.js');
const { replay } = require('./replay.js');

function run(program, args) {
  return new Promise((resolve, reject) => {
    execFile(program, args, (error, stdout, stderr) => {
      if (error) reject(new Error(`${path.basename(program)} ${args.join(' ')} failed: ${stderr}`));
      else resolve(stdout);
    });
  });
}

async function recordAndReplay(v, { replayProgram, work }) {
  const out = path.join(work, 'record');
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(out, { recursive: true });
  // Something happens before Record is pressed: the recording must rebuild it.
  const [width, height] = await v.page.evaluate(() => [document.getElementById('client').width,
    document.getElementById('client').height]);
  await v.click(60, 170);
  await v.page.click('#record');
  check(await v.page.textContent('#record') === 'Stop recording', 'the toggle shows that it records');
  check(await v.focused() === 'client', 'the keyboard is back on the window after Record');
  await savedScene.play(v);
  await v.drag(200, 55, 100);
  // A settings file of the user's, made by another session, taken in while recording, then loaded.
  const other = path.join(out, 'other-c');
  await replay(replayProgram, ['menu 321', 'move 330 150', 'click 330 150', 'key F2', 'menu 201'],
    path.join(out, 'other'), { time: 5, drive: other });
  const settings = path.join(other, 'brenvale.dat');
  const bytes = fs.readFileSync(settings);
  await v.page.setInputFiles('#settings-file', settings);
  await v.page.waitForFunction(() => /load settings/.test(document.getElementById('notice').textContent));
  await v.key('Alt+f'); await v.key('l');
  check((await v.box()).title === 'Load Info', 'the file taken in loads');
  await v.key('Enter');
  await v.resizeBy(-60, -40, 4); // the window fills the page: it can only shrink
  await v.click(400, 240);
  await v.key('c');
  const shown = await v.picture();

  const [download] = await Promise.all([v.page.waitForEvent('download'), v.page.click('#record')]);
  check(download.suggestedFilename() === 'brenvale-session.replay', `the download is ${download.suggestedFilename()}`);
  const script = path.join(out, 'session.replay');
  await download.saveAs(script);
  check(await v.page.textContent('#record') === 'Record', 'the toggle is off again');
  const lines = fs.readFileSync(script, 'utf8').split('\n');
  // The recording begins with the settings file as drive C: held it, absent included, so that
  // its replay never runs on whatever drive it finds.
  check(/^file "c:\\\\brenvale\.dat" (absent|".*")$/.test(lines[0]), `the recording begins with ${lines[0]}`);
  for (const want of [/^time 1000000$/, new RegExp(`^client ${width} ${height}$`), /^press 60 170$/,
    /^# Record was pressed here$/, /^keydown 0x12 0 sys$/, /^menu 201$/, /^menu 200$/,
    new RegExp(`^size ${width - 60} ${height - 40}$`)]) {
    check(lines.some((l) => want.test(l)), `no line ${want} in the recording`);
  }
  const fileLine = 'file "c:\\\\brenvale.dat" "' + bytes.toString('latin1').replace(/\r/g, '\\r').replace(/\n/g, '\\n') + '"';
  check(lines.includes(fileLine), `no line ${fileLine} in the recording`);

  // Replayed on a fresh drive C: and with no clock given: the recording brings both.
  const frames = path.join(out, 'frames');
  const drive = path.join(out, 'drive-c');
  fs.mkdirSync(drive, { recursive: true });
  await run(replayProgram, ['--drive-c', drive, '--frames', frames, script]);
  const index = JSON.parse(fs.readFileSync(path.join(frames, 'frames.json'), 'utf8')).frames;
  check(index.length > 3, `only ${index.length} frames`);
  const last = decodePng(fs.readFileSync(path.join(frames, index[index.length - 1].file)));
  samePicture(shown, last, 'the last replayed frame');
}

module.exports = { recordAndReplay };
