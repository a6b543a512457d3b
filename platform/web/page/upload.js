// upload.js: "Open settings file": a file the user picks becomes drive C:'s settings file,
// which File > load settings then reads.
import { files } from './runtime.js';
import { focusWindow } from './window.js';
import { say } from './notice.js';
import { settingsName, settingsPath, storeFile } from './storage.js';

const settingsLimit = 64 * 1024; // far above any settings file the program writes

async function takeSettingsFile(file) {
  if (file.size > settingsLimit) {
    say('"' + file.name + '" is not a settings file: it is larger than ' + settingsLimit / 1024 +
        ' KB. Nothing was changed.');
    return;
  }
  const data = new Uint8Array(await file.arrayBuffer());
  // Written beside the settings file, then moved over it, so it is replaced whole or not at all.
  const target = settingsPath();
  const temporary = target.replace(/[^/]*$/, '.upload-' + settingsName);
  try {
    files.write(temporary, data);
    files.rename(temporary, target);
  } catch (error) {
    try { files.remove(temporary); } catch (ignored) { /* not written */ }
    say('"' + file.name + '" could not be put on drive C:. Nothing was changed.');
    return;
  }
  if (!(await storeFile(target))) {
    say('"' + file.name + '" could not be stored in this browser. Nothing was changed.');
    return;
  }
  say('"' + file.name + '" is now C:\\' + settingsName.toUpperCase() + ': File > load settings reads it.');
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
