// leaving.js: a reload or a closed tab ends the program, which saves nothing on the way out:
// the browser asks first whenever a save would keep settings or sets that no file holds yet, or
// while a recording runs that has not been downloaded.
import { sceneChanged } from './runtime.js';
import { isRecording } from './record.js';

let running = false;

// Whether the program runs and can be asked (not before it started, nor after it ended or stopped).
export function programRuns(runs) { running = runs; }
export function isProgramRunning() { return running; }

export function installLeaving() {
  window.addEventListener('beforeunload', (event) => {
    let changed = false;
    try {
      changed = running && sceneChanged();
    } catch (error) {
      changed = false; // a program that cannot answer has nothing more to lose
    }
    if (changed || isRecording()) {
      event.preventDefault();
      event.returnValue = ''; // the browser shows its own question
    }
  });
}
