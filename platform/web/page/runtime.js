// runtime.js: the one module that knows the compiled program's runtime: its memory, its file
// system and how its script is started. The other modules reach the program only through these
// functions, so a change in how the runtime names things touches this file alone.

function runtime() { return window.Module; }

// The program's memory as 32-bit words, signed and unsigned, and as bytes. Read afresh at each
// call: the views are replaced whenever the memory grows.
export function words() { return runtime().HEAP32; }
function unsignedWords() { return runtime().HEAPU32; }
export function bytes() { return runtime().HEAPU8; }

// Writes text as UTF-8 with its ending 0 into size bytes at address.
export function writeUtf8(text, address, size) { runtime().stringToUTF8(text, address, size); }

// The text of the code points at address, up to a 0.
export function codePointText(address) {
  const memory = unsignedWords();
  let result = '';
  for (let at = address >> 2; memory[at] !== 0; ++at) result += String.fromCodePoint(memory[at]);
  return result;
}

let storedMount = null; // drive C:'s mount, kept in IndexedDB

// Whether the page changed the file system since the program's recorder last asked
// (changedByPage). Every change the page makes goes through files below, so the recorder needs
// to read the files it carries again only after one (it learns of the program's own saves).
let pageChanged = false;
function changing(change) {
  return (...args) => {
    pageChanged = true;
    return change(...args);
  };
}

export function changedByPage() {
  const changed = pageChanged;
  pageChanged = false;
  return changed;
}

// The program's file system, as far as the page uses it. Each call throws as the runtime's does.
export const files = {
  read: (path) => runtime().FS.readFile(path),
  write: changing((path, data) => runtime().FS.writeFile(path, data)),
  rename: changing((from, to) => runtime().FS.rename(from, to)),
  remove: changing((path) => runtime().FS.unlink(path)),
  makeFolder: changing((path) => runtime().FS.mkdir(path)),
  list: (path) => runtime().FS.readdir(path).filter((name) => name !== '.' && name !== '..'),
  modified: (path) => runtime().FS.stat(path).mtime.getTime(),
  setModified: changing((path, time) => runtime().FS.utime(path, time, time)),
  // Mounts a folder kept in IndexedDB at path. The mount's type has the IndexedDB file system's
  // mount and not its synchronisation, so the runtime's fsync (which would store the whole drive
  // in the middle of the program's save, and whose failure path is broken) leaves storing to
  // sync, which the page runs after each file the program makes durable.
  mountStored: changing((path) => {
    const fs = runtime().FS;
    fs.mount({ mount: fs.filesystems.IDBFS.mount }, {}, path);
    storedMount = fs.lookupPath(path).node.mount;
  }),
  // Copies the stored folder into memory (populate) or memory into storage; calls done(error).
  // A copy into memory changes files until it is done.
  sync: (populate, done) => {
    if (populate) pageChanged = true;
    runtime().FS.filesystems.IDBFS.syncfs(storedMount, populate, (error) => {
      if (populate) pageChanged = true;
      done(error);
    });
  },
};

// The program's own entries (platform/web/entries.cpp).
// brenvaleCheckSettings: reads the file at a DOS path with the reader of File > load settings,
// applying nothing; returns '' when the program would take it, else the reader's reason.
export function checkSettings(dosPath) {
  // Called directly, not through the runtime's ccall, which takes any call made while the program
  // awaits the page for one that waits itself.
  const size = dosPath.length * 3 + 1;
  const path = runtime()._malloc(size);
  try {
    writeUtf8(dosPath, path, size);
    return codePointText(runtime()._brenvaleCheckSettings(path));
  } finally {
    runtime()._free(path);
  }
}
// brenvaleSceneChanged: whether a save would keep what the last load or save did not.
export function sceneChanged() { return runtime()._brenvaleSceneChanged() === 1; }
// brenvaleHistoryState: whether a step can be undone and redone now.
export function historyState() {
  const state = runtime()._brenvaleHistoryState();
  return { undo: (state & 1) !== 0, redo: (state & 2) !== 0 };
}

// Fetches and instantiates the program's WebAssembly, compiled as it arrives where the site
// sends it as WebAssembly; rejects with the reason when it cannot be fetched or compiled.
async function instantiate(file, imports) {
  let response;
  try {
    response = await fetch(file, { credentials: 'same-origin' });
  } catch (error) {
    throw new Error(`${file} could not be fetched from the site`);
  }
  if (!response.ok) throw new Error(`${file} could not be fetched from the site (it answered ${response.status})`);
  try {
    if ((response.headers.get('Content-Type') || '').startsWith('application/wasm')) {
      return await WebAssembly.instantiateStreaming(response, imports);
    }
    return await WebAssembly.instantiate(await response.arrayBuffer(), imports);
  } catch (error) {
    // A connection lost part way shows as a failed read of the body.
    if (error instanceof TypeError) throw new Error(`${file} could not be fetched from the site`);
    throw error;
  }
}

// The smallest module that uses one of WebAssembly's vector instructions (SIMD): a function that
// returns a zero vector. sw.js.in holds the same bytes.
const vectorModule = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 22,
  1, 20, 0, 253, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11]);

// The program's script and WebAssembly: built with the vector instructions where the browser has
// them, else without.
export const program = WebAssembly.validate(vectorModule)
  ? { script: 'brenvale.js', wasm: 'brenvale.wasm' }
  : { script: 'brenvale-scalar.js', wasm: 'brenvale-scalar.wasm' };

// Starts the program: its script, which has the page fetch and run its WebAssembly. onAbort gets
// the runtime's reason when the program stops on a fault or its WebAssembly cannot be fetched or
// run; onScriptError is called when the script itself cannot be fetched.
export function startProgram({ onAbort, onScriptError }) {
  window.Module = {
    onAbort,
    // The runtime's own fetch leaves a failed request unanswered; this one says why.
    instantiateWasm(imports, receiveInstance) {
      instantiate(program.wasm, imports).then((result) => receiveInstance(result.instance, result.module),
        (error) => onAbort(error.message));
      return {};
    },
  };
  const element = document.createElement('script');
  element.src = program.script;
  element.async = true;
  element.addEventListener('error', onScriptError);
  document.body.appendChild(element);
}
