// clipboard.js: "Copy picture": the client area as a PNG on the system clipboard, pixel for
// pixel, where the browser lets the page write images there. Ctrl+C (Cmd+C) over the window does
// the same (input.js). The program's own copy command stays as the program has it.
import { canvas } from './window.js';
import { say } from './notice.js';

export function copyPicture() {
  if (!navigator.clipboard || !navigator.clipboard.write || typeof ClipboardItem === 'undefined') {
    say('This browser does not let the page put a picture on the clipboard: use Download picture.');
    return Promise.resolve(false);
  }
  // The item is made at once, within the click or key that asked for it, with the picture to
  // follow: some browsers allow the write only then.
  const png = new Promise((resolve, reject) => canvas.toBlob(
    (blob) => (blob ? resolve(blob) : reject(new Error('no picture'))), 'image/png'));
  return navigator.clipboard.write([new ClipboardItem({ 'image/png': png })]).then(() => {
    say('The picture is on the clipboard.');
    return true;
  }, () => {
    say('The browser refused the clipboard: use Download picture.');
    return false;
  });
}

export function installClipboard() {
  document.getElementById('copy-picture').addEventListener('click', () => copyPicture());
}
