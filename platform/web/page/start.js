// start.js: the page's start-up. It wires the page's parts to the document, gives the program's
// runtime the one object it calls (window.brenvalePage) and starts the program's script.
import { codePointText, startProgram } from './runtime.js';
import { nextEvent, takeEvent, isWaiting } from './queue.js';
import { closeWindow, openWindow, present, presented, setCursor, setIcon } from './window.js';
import { addMenuNode, installMenuBar, leaveMenu, openMenuBar, setMenuState, showMenuBar } from './menubar.js';
import { installInput } from './input.js';
import { installMessageBox, isBoxOpen, messageBox } from './messagebox.js';
import { mountDrive, storeFile } from './storage.js';
import { installExports } from './exports.js';
import { installUpload } from './upload.js';
import { say } from './notice.js';

// What the program's side calls, by these names.
window.brenvalePage = {
  text: codePointText, takeEvent, nextEvent, openWindow, setIcon, addMenuNode, showMenuBar, setMenuState,
  openMenuBar, present, messageBox, setCursor, storeFile, mountDrive,
  closeWindow() {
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
};

installInput();
installMenuBar();
installMessageBox();
installExports();
installUpload();
startProgram('brenvale.js', {
  onAbort: (reason) => say('Brenvale stopped: ' + reason + '. Reload the page to start it again.'),
  onScriptError: () => say('The program could not be fetched from the site. Reload the page to try again.'),
});
