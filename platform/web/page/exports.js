// exports.js: the buttons that save what the program made to the user's downloads: the client
// area as a PNG, pixel for pixel, and drive C:'s settings file as it is stored.
import { canvas } from './window.js';
import { say } from './notice.js';
import { settingsName, storedSettings } from './storage.js';

export function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// Downloads the bytes of a settings file under the file's own name.
export function downloadSettings(data) {
  download(new Blob([data], { type: 'application/octet-stream' }), settingsName);
}

export function installExports() {
  document.getElementById('download-picture').addEventListener('click', () => {
    // The canvas holds the client area pixel for pixel, whatever the display's scale.
    canvas.toBlob((blob) => download(blob, 'brenvale.png'), 'image/png');
  });
  document.getElementById('download-settings').addEventListener('click', () => {
    const data = storedSettings();
    if (!data) {
      say('No settings file is stored yet: File > save settings writes one.');
      return;
    }
    downloadSettings(data);
  });
}
