// offline.js: the site kept offline by its service worker (sw.js). The worker is registered once
// the program runs. A new version of the site, once stored whole, takes over only at a start,
// before the program's files are fetched, and the page then loads again from it: one start never
// mixes two versions' files. Without service workers (plain http on another host) nothing changes.
import { say } from './notice.js';

const supported = 'serviceWorker' in navigator && window.isSecureContext;

// Resolves to true when a stored new version takes over and the page loads again from it.
export async function takeNewVersion() {
  if (!supported) return false;
  let registration;
  try {
    registration = await navigator.serviceWorker.getRegistration();
  } catch (error) {
    return false;
  }
  const worker = registration && registration.waiting;
  if (!worker) return false;
  await new Promise((resolve) => {
    worker.addEventListener('statechange', () => {
      if (worker.state === 'activated' || worker.state === 'redundant') resolve();
    });
    worker.postMessage('take over');
  });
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
        if (worker.state === 'installed' && navigator.serviceWorker.controller) {
          say('A new version of Brenvale is stored: it starts the next time the page is opened.');
        }
      });
    });
  }, () => { /* no worker (storage refused, say): the page works as it does without one */ });
}
