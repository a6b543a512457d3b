// storage.js: drive C: of the program, a folder of its file system kept in the browser's
// IndexedDB. It is loaded before the program starts and stored after each file the program
// makes durable; the settings file's place is known here for the tools beside the window.
import { files } from './runtime.js';
import { say } from './notice.js';

export const settingsName = 'brenvale.dat';
let drivePath = '';
let driveQueue = Promise.resolve();

export function settingsPath() { return drivePath + '/' + settingsName; }

// Runs one synchronisation after the ones before it; resolves to 1, or 0 when it failed.
function syncfs(populate) {
  const run = () => new Promise((resolve) => {
    files.sync(populate, (error) => resolve(error ? 0 : 1));
  });
  const result = driveQueue.then(run);
  driveQueue = result;
  return result;
}

// Stores drive C:; when that fails the drive is loaded back, so what is stored stays in use.
async function syncDrive() {
  if (await syncfs(false)) return 1;
  await syncfs(true);
  return 0;
}

// Stores drive C: after path was written. The storage copies the files whose time differs from
// the stored one, so each written file gets a time later than any given before, even where the
// clock has not moved on (two saves in one millisecond, a clock that stands still).
let lastStamp = 0;
export function storeFile(path) {
  lastStamp = Math.max(Date.now(), lastStamp + 1);
  try {
    files.setModified(path, lastStamp);
  } catch (error) {
    return Promise.resolve(0);
  }
  return syncDrive();
}

// Makes the folder path drive C: and loads what is stored; resolves to 1, or 0 when the
// browser keeps nothing (the drive then lasts as long as the page).
export async function mountDrive(path) {
  drivePath = path;
  files.makeFolder(path);
  try {
    files.mountStored(path);
  } catch (error) {
    say('This browser keeps no files for the page: settings last only until it is closed.');
    return 0;
  }
  const loaded = await syncfs(true);
  files.list(path).forEach((name) => {
    lastStamp = Math.max(lastStamp, files.modified(path + '/' + name));
  });
  if (!loaded) say('This browser keeps no files for the page: settings last only until it is closed.');
  return loaded;
}
