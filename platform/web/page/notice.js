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
  delete failure.dataset.slow;
  document.getElementById('loading').hidden = true;
  failure.querySelector('button').focus();
}

// The notice that the start is slow (index.html shows it when the program has not started
// within a few seconds, a file of the site perhaps never arriving) goes once the program runs.
export function endSlowStart() {
  const failure = document.getElementById('failure');
  if (!failure.dataset.slow) return;
  failure.hidden = true;
  delete failure.dataset.slow;
}
