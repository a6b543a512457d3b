// record.js: the Record toggle under the window. The program hands the page every input it
// receives as a line of brenvale-replay's script (recordLine), from its start; stopping the
// recording downloads the session so far as brenvale-session.replay, which replays frame for frame.
import { download } from './exports.js';
import { focusWindow } from './window.js';
import { say } from './notice.js';

const lines = [];
let button = null;
let recording = false;

export function recordLine(line) { lines.push(line); }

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
    : 'Records every input from here on as a script that brenvale-replay plays back';
  button.setAttribute('aria-pressed', String(recording));
}

function toggle() {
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
  button = document.createElement('button');
  button.id = 'record';
  button.type = 'button';
  button.addEventListener('click', toggle);
  show();
  const tools = document.getElementById('tools');
  tools.insertBefore(button, tools.firstChild);
}
