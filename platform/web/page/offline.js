// offline.js: the site kept offline by its service worker (sw.js). The worker is registered once
// the program runs. A new version of the site, once stored whole, takes over at a start, before
// the program's files are fetched, when this is the site's one tab, and the page then loads again
// from it: one start never mixes two versions' files, and a tab that runs the old version keeps
// it. Without service workers (plain http on another host) nothing changes.
import { say } from './notice.js';

const supported = 'serviceWorker' in navigator && window.isSecureContext;
// How long a start waits on the worker's answer and on its taking over, at most.
const answerWait = 3000;
const activationWait = 5000;
// A take-over tried this long ago or less is not tried again: a reload that did not bring the new
// version starts the program from the old one rather than load again.
const retryAfter = 60000;
const triedKey = 'brenvale-take-over';

const newVersionWaits = 'A new version of Brenvale is stored: it starts the next time the page is opened ' +
  'with no other tab of Brenvale open.';

// Resolves to value, or to fallback when ms pass first.
function within(ms, promise, fallback) {
  return Promise.race([promise, new Promise((resolve) => setTimeout(() => resolve(fallback), ms))]);
}

// Asks the waiting worker to take over; resolves to its answer ('taking over' or 'wait'), or to
// '' when it gives none in time.
function askToTakeOver(worker) {
  const channel = new MessageChannel();
  const answer = new Promise((resolve) => { channel.port1.onmessage = (event) => resolve(event.data); });
  worker.postMessage('take over', [channel.port2]);
  return within(answerWait, answer, '');
}

function activated(worker) {
  return new Promise((resolve) => {
    const settled = () => worker.state === 'activated' || worker.state === 'redundant';
    if (settled()) resolve();
    worker.addEventListener('statechange', () => { if (settled()) resolve(); });
  });
}

// Resolves to true when a stored new version takes over and the page loads again from it.
// Never waits long: without an answer in time the program starts from the version at hand.
export async function takeNewVersion() {
  if (!supported) return false;
  let registration;
  try {
    registration = await within(answerWait, navigator.serviceWorker.getRegistration(), undefined);
  } catch (error) {
    return false;
  }
  const worker = registration && registration.waiting;
  if (!worker) return false;
  let tried = 0;
  try {
    tried = Number(sessionStorage.getItem(triedKey)) || 0;
  } catch (error) { /* no session storage: tried stays 0 */ }
  if (Date.now() - tried < retryAfter) return false;
  const answer = await askToTakeOver(worker);
  if (answer !== 'taking over') {
    if (answer === 'wait') say(newVersionWaits);
    return false;
  }
  try {
    sessionStorage.setItem(triedKey, String(Date.now()));
  } catch (error) { /* the next start may try again */ }
  // The worker takes over at once and the next load waits for it; the wait here only spares
  // that load a moment.
  await within(activationWait, activated(worker), undefined);
  location.reload();
  return true;
}

export function installOffline() {
  if (!supported) return;
  navigator.serviceWorker.register('sw.js').then((registration) => {
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker.addEventListener('statechange', () => {
        // A first worker has nothing to replace; a later one waits for the next start.
        if (worker.state === 'installed' && navigator.serviceWorker.controller) say(newVersionWaits);
      });
    });
  }, () => { /* no worker (storage refused, say): the page works as it does without one */ });
}
