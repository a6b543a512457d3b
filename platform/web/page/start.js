// start.js: the page's start-up. It wires the page's parts to the document, gives the program's
// runtime the one object it calls (window.brenvalePage) and starts the program's script; a
// program that cannot start or stops on a fault leaves a visible message and a reload button.
import { changedByPage, codePointText, program, startProgram } from './runtime.js';
import { nextEvent, takeEvent, isWaiting } from './queue.js';
import { closeWindow, focusWindow, openWindow, present, presented, setCursor, setIcon } from './window.js';
import { addMenuNode, installMenuBar, leaveMenu, openMenuBar, setMenuState, showMenuBar } from './menubar.js';
import { installInput } from './input.js';
import { installMessageBox, isBoxOpen, messageBox } from './messagebox.js';
import { mountDrive, storeFile } from './storage.js';
import { installExports } from './exports.js';
import { installUpload } from './upload.js';
import { installLeaving, programRuns } from './leaving.js';
import { installRecording, recordLine, startSeconds } from './record.js';
import { endSlowStart, fail, say } from './notice.js';
import { installKeyStrip } from './keystrip.js';
import { installHistory, updateHistory } from './history.js';
import { installClipboard } from './clipboard.js';
import { installOffline, takeNewVersion } from './offline.js';
import { installShare, openSharedScene } from './share.js';

const tools = ['download-picture', 'download-settings', 'open-settings', 'copy-picture', 'share-link'].map((id) => document.getElementById(id));
// The Undo and Redo buttons are enabled by what the program can take back (history.js).
const historyButtons = ['undo', 'redo'].map((id) => document.getElementById(id));
let started = false;

// The buttons beside the window work while the program runs, and only then.
function setRunning(runs) {
  programRuns(runs);
  updateHistory();
  tools.forEach((button) => { button.disabled = !runs; });
}

// Shows why the program could not start or stopped: the first reason only (an abort is also
// thrown as an error afterwards), in the user's words where the runtime's are known.
let failed = false;
function stopped(reason) {
  if (failed) return;
  failed = true;
  setRunning(false);
  leaveMenu();
  let why = String(reason).replace(/\s*Build with -s ASSERTIONS=1 for more info\.?/g, '').replace(/^Aborted\((.*)\)$/, '$1');
  if (!started && /wasm/.test(why) && /fetch|load/.test(why)) why = `${program.wasm} could not be fetched from the site`;
  fail(started
    ? `Brenvale stopped on a fault (${why}). What was not saved is lost; reload the page to start again.`
    : `Brenvale could not start: ${why}. Reload the page to try again.`);
}

// What the program's side calls, by these names.
window.brenvalePage = {
  text: codePointText, takeEvent, nextEvent, setIcon, addMenuNode, showMenuBar, setMenuState,
  openMenuBar, present, messageBox, setCursor, storeFile, mountDrive, recordLine, changedByPage,
  // Returns the client size the window opened at (it fills the page).
  openWindow(title) {
    started = true;
    document.getElementById('loading').hidden = true;
    endSlowStart();
    const size = openWindow(title);
    setRunning(true);
    installOffline();
    // A scene in the address is offered once the program has shown its first frame.
    setTimeout(openSharedScene, 0);
    return size;
  },
  closeWindow() {
    setRunning(false);
    leaveMenu();
    closeWindow();
  },
  // For tests and benchmarks: whether the program waits for input with nothing queued.
  isIdle: () => isWaiting() && !isBoxOpen(),
  isBoxOpen,
  // For the benchmark: when the first and the latest pixels were put on the canvas.
  get firstFrame() { return presented.firstFrame; },
  get lastPresent() { return presented.lastPresent; },
  get frames() { return presented.frames; },
  // For tests in browsers whose clock cannot be fixed: the second the program's choices are
  // seeded from, which a replay of the session is given.
  get startSeconds() { return startSeconds(); },
};

// A click on a button beside the window gives the keyboard back to the program; a button
// pressed from the keyboard (the click's detail is 0) keeps the focus, so Tab goes on from it.
[...tools, ...historyButtons].forEach((button) => button.addEventListener('click', (event) => {
  if (event.detail > 0) focusWindow();
}));

// A press on any part of the page that takes no press itself gives the keyboard back to the
// window, so it never rests on the page itself, where F1 or F5 would be the browser's: the
// background, the column or the strip around the buttons, the frame's grey edge under the client
// area, the help line's words, a button that is disabled. The menus, the boxes, links, fields and
// what can take the keyboard (the window, the grip) handle their own presses.
const takesItsPress = 'button:not(:disabled), a[href], input, dialog, [tabindex]';
document.addEventListener('pointerdown', (event) => {
  if (!started || failed || !(event.target instanceof Element) || event.target.closest(takesItsPress)) return;
  event.preventDefault();
  focusWindow();
});

installInput();
installMenuBar();
installMessageBox();
installExports();
installUpload();
installLeaving();
installKeyStrip();
installHistory();
installClipboard();
installShare(() => started && !failed);
// The recording stays at hand after the program stopped, on a fault too: it is the bug report.
installRecording();
// A fault that escapes the program (a trap in its WebAssembly) stops it as an abort does.
window.addEventListener('error', (event) => {
  if (event.error instanceof WebAssembly.RuntimeError) stopped(event.error.message);
});
// Any other failure of work the page started is said too; it stays on the console as well.
window.addEventListener('unhandledrejection', (event) => {
  if (!(event.reason instanceof WebAssembly.RuntimeError)) {
    say(`Something the page did failed: ${(event.reason && event.reason.message) || event.reason}.`);
    return;
  }
  event.preventDefault(); // told on the page, not left for the console alone
  stopped(event.reason.message);
});
// A new version of the site stored since the last visit takes over first (the page then loads
// again); otherwise the program starts from the files this page came with.
if (!(await takeNewVersion())) {
  startProgram({
    onAbort: (reason) => stopped(String(reason)),
    onScriptError: () => stopped(`${program.script} could not be fetched from the site`),
  });
}
