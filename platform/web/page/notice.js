// notice.js: the lines beside the window where the page tells the user what happened: a notice
// that the next one replaces (a file taken in, a download refused), a warning that stays (drive
// C: kept in memory only), and a failure that stopped the program, with a button to reload.
const notice = document.getElementById('notice');

export function say(text) { notice.textContent = text; }

export function warn(text) {
  const line = document.getElementById('warning');
  line.textContent = text;
  line.hidden = false;
}

export function fail(text) {
  const failure = document.getElementById('failure');
  failure.querySelector('p').textContent = text;
  failure.hidden = false;
  document.getElementById('loading').hidden = true;
  failure.querySelector('button').focus();
}
