// storage.js: drive C: of the program, a folder of its file system kept in the browser's
// IndexedDB. It is loaded before the program starts, stored after each file the program makes
// durable, and loaded again when another tab of the site stored it, so every tab reads what is
// stored now. A file from outside takes the settings file's place only once the program's own
// reader accepted it (replaceSettings, through the program's brenvaleCheckSettings).
import { checkSettings, files } from './runtime.js';
import { whileWaiting } from './queue.js';
import { warn } from './notice.js';

export const settingsName = 'brenvale.dat';
// The settings file as the program's boxes name it.
export const storedName = 'C:\\' + settingsName.toUpperCase();
// How long the browser's storage may take to answer at start before the page goes on without it,
// and to take or give drive C: later on.
const storageWait = 3000;
const syncWait = 5000;
let drivePath = '';
let driveQueue = Promise.resolve();
let stored = false; // whether drive C: is kept in IndexedDB (else in memory only)
const channel = 'BroadcastChannel' in window ? new BroadcastChannel('brenvale-drive-c') : null;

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

// Resolves once no synchronisation is queued or under way.
async function driveSettled() {
  let seen;
  do {
    seen = driveQueue;
    await seen;
  } while (seen !== driveQueue);
}

// Resolves to value, or to fallback when ms pass first.
function within(ms, promise, fallback) {
  return Promise.race([promise, new Promise((resolve) => setTimeout(() => resolve(fallback), ms))]);
}

// Every stored file's time is later than any the drive holds, so the storage, which copies the
// files whose time differs from the stored one, sees each save.
let lastStamp = 0;
function noteStamps() {
  files.list(drivePath).forEach((name) => {
    lastStamp = Math.max(lastStamp, files.modified(drivePath + '/' + name));
  });
}

const storageLost = "The browser's storage stopped answering: drive C: (the settings file) now lasts " +
  'only until the page is closed. Download the settings file to keep it.';

// Runs one synchronisation, waiting on the browser's storage for syncWait at most, so that the
// program never hangs on it: when it does not answer, drive C: stays in memory from then on and
// the page says so. Resolves to 1 or 0 as syncfs does, or to -1 when it gave up waiting.
async function syncWithin(populate) {
  const result = await within(syncWait, syncfs(populate), -1);
  if (result === -1) {
    stored = false;
    driveQueue = Promise.resolve(); // nothing waits behind the one that hangs
    warn(storageLost);
  }
  return result;
}

// Stores drive C:; when that fails the drive is loaded back, so what is stored stays in use.
// When the storage stops answering, the file is in place in the page's memory, which the
// warning says is all it has.
async function syncDrive() {
  const result = await syncWithin(false);
  if (result === 1 && channel) channel.postMessage('stored');
  if (result !== 0) return 1;
  await syncWithin(true);
  noteStamps();
  return 0;
}

// Stores drive C: after path was written. Each written file gets a time later than any given
// before, even where the clock has not moved on (two saves in one millisecond, a clock that
// stands still). A drive kept in memory has nothing to store.
export function storeFile(path) {
  lastStamp = Math.max(Date.now(), lastStamp + 1);
  try {
    files.setModified(path, lastStamp);
  } catch (error) {
    return Promise.resolve(0);
  }
  return stored ? syncDrive() : Promise.resolve(1);
}

// Loads drive C: again from the browser's storage, where another tab may have stored it.
async function refreshDrive() {
  if (!stored) return;
  await syncWithin(true);
  noteStamps();
}

// Whether the browser answers an IndexedDB open within ms.
function storageAnswers(ms) {
  if (!window.indexedDB) return Promise.resolve(false);
  return within(ms, new Promise((resolve) => {
    let request;
    try {
      request = indexedDB.open('brenvale-probe');
    } catch (error) {
      resolve(false);
      return;
    }
    request.onsuccess = () => {
      request.result.close();
      resolve(true);
    };
    request.onerror = () => resolve(false);
  }), false);
}

const memoryOnly = 'This browser keeps no files for the page: drive C: (the settings file) lasts only ' +
  'until the page is closed. Download the settings file to keep it.';

// Mounts the folder path on the browser's storage and loads what is stored; resolves to whether
// that worked within a few seconds at each step. A load that failed or never answered leaves no
// later store waiting behind it.
async function openStored(path) {
  if (!(await storageAnswers(storageWait))) return false;
  try {
    files.mountStored(path);
  } catch (error) {
    return false;
  }
  if (await within(storageWait, syncfs(true), 0) === 1) return true;
  driveQueue = Promise.resolve();
  return false;
}

// Makes the folder path drive C: and loads what is stored; resolves to 1, or 0 when the
// browser keeps nothing (the drive then lasts as long as the page). Never waits on the browser's
// storage for longer than a few seconds.
export async function mountDrive(path) {
  drivePath = path;
  files.makeFolder(path);
  stored = await openStored(path);
  if (!stored) {
    warn(memoryOnly);
    return 0;
  }
  noteStamps();
  // Another tab stored drive C:, or this one comes to the front: the next command reads what is
  // stored now.
  if (channel) channel.addEventListener('message', () => whileWaiting(refreshDrive));
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') whileWaiting(refreshDrive);
  });
  return 1;
}

// Writes data beside the settings file and has the program's reader check it. Returns the
// scratch file's path and '' when the reader accepts it, else why not (the scratch is then gone).
function checkedScratch(data) {
  const scratchName = '.upload-' + settingsName;
  const scratch = drivePath + '/' + scratchName;
  let reason = '';
  try {
    files.write(scratch, data);
    reason = checkSettings('c:\\' + scratchName);
  } catch (error) {
    reason = 'it could not be put on drive C:';
  }
  if (reason) {
    try { files.remove(scratch); } catch (ignored) { /* not written */ }
  }
  return { scratch, reason };
}

// Whether the program's reader takes data as a settings file: '' when it does, else why not.
// Nothing on drive C: changes.
export async function checkSettingsData(data) {
  await driveSettled();
  const { scratch, reason } = checkedScratch(data);
  if (!reason) files.remove(scratch);
  return reason;
}

// Drive C:'s settings file as it is stored, or null when there is none.
export function storedSettings() {
  try {
    return files.read(settingsPath());
  } catch (error) {
    return null;
  }
}

// Puts data in place of drive C:'s settings file once the program's reader accepts it, and
// stores it. Resolves to '' when it is in place, else to why not; the old file is then kept byte
// for byte.
export async function replaceSettings(data) {
  // No synchronisation runs between the check and the store: a load from the storage under way
  // would put the old file back over the new one.
  await driveSettled();
  const target = settingsPath();
  const { scratch, reason } = checkedScratch(data);
  if (reason) return reason;
  try {
    files.rename(scratch, target);
  } catch (error) {
    try { files.remove(scratch); } catch (ignored) { /* gone already */ }
    return 'it could not be put on drive C:';
  }
  if (!(await storeFile(target))) return 'it could not be stored in this browser';
  return '';
}
