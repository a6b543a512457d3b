// upload.js: "Open settings file": a file the user picks becomes drive C:'s settings file,
// which File > load settings then reads, once the program's own reader accepted it; a refused
// file changes nothing and the notice gives the reader's reason.
import { focusWindow } from './window.js';
import { say } from './notice.js';
import { replaceSettings, settingsName } from './storage.js';

export const settingsLimit = 64 * 1024; // far above any settings file the program writes

const storedName = 'C:\\' + settingsName.toUpperCase();

async function takeSettingsFile(file) {
  if (file.size > settingsLimit) {
    say(`"${file.name}" is not a settings file: it is larger than ${settingsLimit / 1024} KB. ` +
        `${storedName} was not changed.`);
    return;
  }
  const reason = await replaceSettings(new Uint8Array(await file.arrayBuffer()));
  if (reason) {
    say(`"${file.name}" was not taken: ${reason}. ${storedName} was not changed.`);
    return;
  }
  say(`"${file.name}" is now ${storedName}: File > load settings reads it.`);
  focusWindow();
}

export function installUpload() {
  const fileInput = document.getElementById('settings-file');
  document.getElementById('open-settings').addEventListener('click', () => fileInput.click());
  fileInput.addEventListener('change', () => {
    const file = fileInput.files[0];
    fileInput.value = '';
    if (file) takeSettingsFile(file);
  });
}
