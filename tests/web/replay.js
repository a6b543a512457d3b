// replay.js: runs brenvale-replay on a list of script lines, for the pictures and events the
// browser must match. Snapshot lines name files in the output folder; the result holds the
// decoded snapshots in order and every JSON event of the session.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFile } = require('child_process');
const { decodePng } = require('./png.js');

function replay(program, lines, out, { time, drive }) {
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(out, { recursive: true });
  const driveC = drive || path.join(out, 'drive-c');
  fs.mkdirSync(driveC, { recursive: true });
  const script = path.join(out, 'session.replay');
  fs.writeFileSync(script, lines.join('\n') + '\n');
  return new Promise((resolve, reject) => {
    execFile(program, ['--drive-c', driveC, '--time', String(time), '--out', out, script], (error, stdout, stderr) => {
      if (error) {
        reject(new Error(`brenvale-replay failed: ${stderr}`));
        return;
      }
      const events = stdout.split('\n').filter((l) => l.trim()).map((l) => JSON.parse(l));
      const snapshots = events.filter((e) => e.event === 'snapshot')
        .map((e) => decodePng(fs.readFileSync(path.isAbsolute(e.file) ? e.file : path.join(out, e.file))));
      resolve({ events, snapshots });
    });
  });
}

module.exports = { replay };
