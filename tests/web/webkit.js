// webkit.js: the engine driver for WebKit: WebKitGTK's MiniBrowser driven by webkit2gtk-driver's
// WebKitWebDriver (classic WebDriver over HTTP) on an Xvfb display of its own. It offers what
// engines.js needs of a page. WebDriver classic has no preload script, so the clock cannot be
// fixed before the page's scripts run, and no log of the page's errors: an error listener is
// put in after each load, and engines.js finds the second the program started in. Touch cannot
// be emulated here.
'use strict';
const fs = require('fs');
const path = require('path');
const net = require('net');
const http = require('http');
const { spawn } = require('child_process');
const { splitKeys } = require('./firefox.js');

function miniBrowser() {
  if (process.env.BRENVALE_MINIBROWSER) return process.env.BRENVALE_MINIBROWSER;
  for (const dir of ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib']) {
    for (const api of ['webkit2gtk-4.1', 'webkit2gtk-4.0', 'webkitgtk-6.0']) {
      const file = path.join(dir, api, 'MiniBrowser');
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error('no MiniBrowser: install webkit2gtk-driver (tools/setup.sh) or set BRENVALE_MINIBROWSER');
}

// Starts Xvfb on a display no one uses; resolves to the process and the display's name. An X
// server resets when its last client leaves, and refuses connections while it does: the browser
// of the next session, started as the last one's closes, then found no display ("cannot open
// display"), and its session never came. -noreset keeps the server as it is between sessions.
function startDisplay() {
  return new Promise((resolve, reject) => {
    const x = spawn('Xvfb', ['-displayfd', '1', '-noreset', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'pipe', 'pipe'] });
    x.stderr.on('data', (data) => { x.said = ((x.said || '') + data).slice(-2000); });
    let out = '';
    x.stdout.on('data', (data) => {
      out += data;
      if (out.includes('\n')) resolve({ process: x, display: ':' + out.trim() });
    });
    x.on('error', reject);
    x.on('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it gave a display`)));
  });
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// How long a command may take before the session is given up: a page's load with the program's start.
const commandWait = 60000;

// WebDriver's codes for the keys the sessions press.
const keyValues = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Alt: '\uE00A', Escape: '\uE00C',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Delete: '\uE017',
};
for (let n = 1; n <= 12; ++n) keyValues['F' + n] = String.fromCharCode(0xE031 + n - 1);
const keyValue = (name) => keyValues[name] || name;
const buttons = { left: 0, middle: 1, right: 2 };

class WebKitEngine {
  // log: a file that takes the driver's and the browser's output, for a session that fails.
  static async launch({ log } = {}) {
    const engine = new WebKitEngine();
    engine.x = await startDisplay();
    const port = await freePort();
    engine.log = log;
    const out = log ? fs.openSync(log, 'w') : 'ignore';
    engine.driver = spawn('WebKitWebDriver', [`--port=${port}`], {
      env: { ...process.env, DISPLAY: engine.x.display }, stdio: ['ignore', out, out] });
    if (log) fs.closeSync(out);
    engine.base = `http://127.0.0.1:${port}`;
    for (let i = 0; ; ++i) {
      try {
        await engine.command('GET', '/status');
        break;
      } catch (error) {
        if (i === 100) throw new Error('WebKitWebDriver did not start');
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    }
    return engine;
  }

  get name() { return 'WebKitGTK ' + this.version; }
  get fixesClock() { return false; }
  // WebKitWebDriver reports a right button's release as the left button's (button 0 with the
  // right one still held), so the page sees the right button stay down and every later click
  // as a chord. Sessions press the right button only where nothing follows it.
  get rightButton() { return false; }

  // One WebDriver command, on a connection of its own that closes with the answer: a pooled
  // connection the driver had dropped would fail the next command ("fetch failed"), and a command
  // is not safe to send twice. A command unanswered within commandWait fails, saying whether the
  // browser is still there, instead of hanging the run.
  command(method, where, body) {
    const data = body ? JSON.stringify(body) : '';
    return new Promise((resolve, reject) => {
      const request = http.request(`${this.base}${where}`, { method, agent: false, timeout: commandWait,
        headers: { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(data), Connection: 'close' } },
      (response) => {
        const parts = [];
        response.on('data', (part) => parts.push(part));
        response.on('end', () => {
          let answer;
          try {
            answer = JSON.parse(Buffer.concat(parts).toString('utf8'));
          } catch (error) {
            reject(new Error(`WebDriver ${where}: no answer it could read (HTTP ${response.statusCode})`));
            return;
          }
          if (answer.value && answer.value.error) reject(new Error(`WebDriver ${where}: ${answer.value.error}: ${answer.value.message}`));
          else resolve(answer.value);
        });
        response.on('error', (error) => reject(this.failure(where, error)));
      });
      request.on('timeout', () => request.destroy(new Error(`no answer within ${commandWait / 1000} s`)));
      request.on('error', (error) => reject(this.failure(where, error)));
      request.end(data);
    });
  }

  // Why a command failed, with what the driver and the browser said last.
  failure(where, error) {
    const said = this.log && fs.existsSync(this.log) ? fs.readFileSync(this.log, 'utf8').trim().split('\n').slice(-5).join('\n  ') : '';
    const driver = this.driver.exitCode === null ? 'the driver runs' : `the driver ended (${this.driver.exitCode})`;
    const x = this.x.process.exitCode === null && this.x.process.signalCode === null ? `the display ${this.x.display} runs`
      : `the display ${this.x.display} ended (${this.x.process.exitCode ?? this.x.process.signalCode}: ${(this.x.process.said || '').trim().split('\n').slice(-3).join(' / ')})`;
    return new Error(`WebDriver ${where}: ${error.message}; ${driver}, ${x}${said ? `; their last output:\n  ${said}` : ''}`);
  }

  async open(url) {
    const session = await this.command('POST', '/session', { capabilities: { alwaysMatch: {
      'webkitgtk:browserOptions': { binary: miniBrowser(), args: ['--automation'] } } } });
    this.version = session.capabilities.browserVersion;
    const visit = new WebKitPage(this, `/session/${session.sessionId}`);
    await this.command('POST', `${visit.session}/window/rect`, { width: 1000, height: 700 });
    await visit.goto(url);
    return visit;
  }

  async close() {
    this.driver.kill();
    this.x.process.kill();
  }
}

// Run in the page after a load: collects its errors where the test can read them.
function listenForErrors() {
  window.pageErrors = [];
  window.addEventListener('error', (event) => window.pageErrors.push(`page error: ${event.message}`));
  window.addEventListener('unhandledrejection', (event) => window.pageErrors.push(`page error: ${event.reason}`));
}

class WebKitPage {
  constructor(engine, session) {
    this.engine = engine;
    this.session = session;
    this.earlier = [];
  }

  command(method, where, body) { return this.engine.command(method, this.session + where, body); }

  async goto(url) {
    await this.command('POST', '/url', { url });
    await this.evaluate(listenForErrors);
  }

  async reload() {
    this.earlier.push(...await this.pageErrors());
    await this.command('POST', '/refresh', {});
    await this.evaluate(listenForErrors);
  }

  async pageErrors() { return (await this.evaluate(() => window.pageErrors || [])) || []; }
  async errorsSoFar() { return [...this.earlier, ...await this.pageErrors()]; }

  evaluate(fn, ...args) {
    return this.command('POST', '/execute/sync', { script: `return (${fn}).apply(null, arguments);`, args });
  }

  pointer(actions) {
    return this.command('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse',
      parameters: { pointerType: 'mouse' }, actions }] });
  }

  async move(x, y) { await this.pointer([{ type: 'pointerMove', x: Math.floor(x), y: Math.floor(y), origin: 'viewport', duration: 0 }]); }
  async down(button = 'left') { await this.pointer([{ type: 'pointerDown', button: buttons[button] }]); }
  async up(button = 'left') { await this.pointer([{ type: 'pointerUp', button: buttons[button] }]); }

  async key(combo) {
    const { modifiers, key } = splitKeys(combo);
    const actions = [];
    for (const m of modifiers) actions.push({ type: 'keyDown', value: keyValue(m) });
    actions.push({ type: 'keyDown', value: keyValue(key) }, { type: 'keyUp', value: keyValue(key) });
    for (const m of modifiers.reverse()) actions.push({ type: 'keyUp', value: keyValue(m) });
    await this.command('POST', '/actions', { actions: [{ type: 'key', id: 'keys', actions }] });
  }

  async close() { await this.command('DELETE', ''); }
}

module.exports = { WebKitEngine };
