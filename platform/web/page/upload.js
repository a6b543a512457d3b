// upload.js: "Open settings file": a file the user picks, or drops onto the page, becomes drive
// C:'s settings file, which File > load settings then reads, once the program's own reader
// accepted it; a refused file changes nothing and the notice gives the reader's reason.
import { focusWindow } from './window.js';
import { say } from './notice.js';
import { replaceSettings, storedName } from './storage.js';

export const settingsLimit = 64 * 1024; // far above any settings file the program writes

async function takeSettingsFile(file) {
  if (file.size > settingsLimit) {
    say(`"${file.name}" is not a settings file: it is larger than ${settingsLimit / 1024} KB. ` +
        `${storedName} was not changed.`);
    return;
  }
  let reason;
  try {
    reason = await replaceSettings(new Uint8Array(await file.arrayBuffer()));
  } catch (error) {
    reason = 'it could not be read'; // a file gone or unreadable since it was picked
  }
  if (reason) {
    say(`"${file.name}" was not taken: ${reason}. ${storedName} was not changed.`);
    return;
  }
  say(`"${file.name}" is now ${storedName}: File > load settings reads it.`);
  focusWindow();
}

export function installUpload() {
  const fileInput = document.getElementById('settings-file');
  const button = document.getElementById('open-settings');
  button.addEventListener('click', () => fileInput.click());
  // A file dropped anywhere on the page is taken as the button takes one, while the button works;
  // the browser never opens it in the page's place.
  const carriesFiles = (event) => event.dataTransfer && Array.from(event.dataTransfer.types).includes('Files');
  document.addEventListener('dragover', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = button.disabled ? 'none' : 'copy';
  });
  document.addEventListener('drop', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    const file = event.dataTransfer.files[0];
    if (file && !button.disabled) takeSettingsFile(file);
  });
  fileInput.addEventListener('change', () => {
    const file = fileInput.files[0];
    fileInput.value = '';
    if (file) takeSettingsFile(file);
  });
}
