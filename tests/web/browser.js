// browser.js: which Chromium the browser tests and the benchmark drive, and how: Debian's
// chromium on PATH (or BRENVALE_CHROMIUM), headless, with nothing running in the background.
'use strict';
const fs = require('fs');
const path = require('path');

function browserExecutable() {
  if (process.env.BRENVALE_CHROMIUM) return process.env.BRENVALE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error('no chromium on PATH: install it (tools/setup.sh) or set BRENVALE_CHROMIUM');
}

function browserArguments() {
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

module.exports = { browserExecutable, browserArguments };
