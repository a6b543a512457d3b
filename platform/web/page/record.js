// record.js: the Record toggle under the window. The program hands the page every input it
// receives as a line of brenvale-replay's script (recordLine), from its start; stopping the
// recording downloads the session so far as brenvale-session.replay, which replays frame for frame.
// The session's record is kept up to a limit, so that a long session does not take ever more
// memory: the page says when the record is nearly full, and when it is full.
import { download } from './exports.js';
import { focusWindow } from './window.js';
import { say } from './notice.js';

// Characters of script the record keeps at most: hours of steady drawing. The queue already
// merges the moves the program has not taken yet, so every line is one the replay needs.
export const recordLimit = 16 * 1024 * 1024;
const nearlyFull = 0.8 * recordLimit;
const limitText = `${recordLimit / (1024 * 1024)} MB`;

const lines = [];
let kept = 0; // characters in lines
let full = false;
let button = null;
let recording = false;

export function recordLine(line) {
  if (full) return;
  if (kept + line.length > recordLimit) {
    full = true;
    lines.push('# The record was full here: the input that followed is not in it\n');
    say(`The record of this session is full (${limitText}): what you do from here on is not in it, so a ` +
      'recording replays only up to here. Stop the recording to download it; reload the page to record anew.');
    return;
  }
  const wasBelow = kept < nearlyFull;
  lines.push(line);
  kept += line.length;
  if (wasBelow && kept >= nearlyFull) {
    say(`The record of this session is nearly full (it keeps ${limitText}): download a recording soon ` +
      '(Record, then Stop recording), or reload the page to start a new record.');
  }
}

// The clock's second the program read at its start (the session's time line), or null before.
export function startSeconds() {
  const line = lines.find((l) => l.startsWith('time '));
  return line ? Number(line.slice(5)) : null;
}

// Whether a recording runs that stopping would download.
export function isRecording() { return recording; }

function show() {
  button.textContent = recording ? 'Stop recording' : 'Record';
  button.title = recording ? 'Stops the recording and downloads it as brenvale-session.replay'
    : `Records every input from here on as a script that brenvale-replay plays back (a session keeps ${limitText} of it)`;
  button.setAttribute('aria-pressed', String(recording));
}

function toggle() {
  if (!recording && full) {
    say(`The record of this session is full (${limitText}): reload the page to record anew.`);
    focusWindow();
    return;
  }
  recording = !recording;
  if (recording) {
    // The lines before this one rebuild the scene the recording starts from.
    lines.push('# Record was pressed here\n');
    say('Recording: every input goes into the session until you stop it.');
  } else {
    download(new Blob(lines, { type: 'text/plain' }), 'brenvale-session.replay');
    say('brenvale-session.replay is downloaded: brenvale-replay plays it back.');
  }
  show();
  focusWindow();
}

export function installRecording() {
  button = document.getElementById('record');
  button.addEventListener('click', toggle);
  show();
}
