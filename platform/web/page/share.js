// share.js: a scene in a link. "Share link" copies the page's address with drive C:'s settings
// file in its fragment (#scene=, base64url), which no server sees. Opening such a link offers
// that scene once the program runs: the program's reader checks it as it checks an upload, and
// the stored settings file it would replace is kept (downloaded first, or left alone) unless
// the user agrees to replace it. A link that does not hold a settings file changes nothing.
import { commandId } from './commandids.js';
import { eventType, post } from './queue.js';
import { focusWindow } from './window.js';
import { say } from './notice.js';
import { downloadSettings } from './exports.js';
import { checkSettingsData, replaceSettings, storedName, storedSettings } from './storage.js';
import { settingsLimit } from './upload.js';

const prefix = '#scene=';

function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// The bytes of a base64url text, or null when it is not one (or is far too long to be a scene).
function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1 || text.length > (settingsLimit * 4) / 3 + 4) return null;
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

function sameBytes(a, b) {
  return a.length === b.length && a.every((byte, i) => byte === b[i]);
}

async function shareLink() {
  const data = storedSettings();
  if (!data) {
    say('No settings file is stored yet: File > save settings writes one, and the link carries it.');
    return;
  }
  const link = location.href.replace(/#.*$/, '') + prefix + toBase64Url(data);
  const field = document.getElementById('share-text');
  try {
    await navigator.clipboard.writeText(link);
    field.hidden = true;
    say(`The link to the scene in ${storedName}, as last saved, is on the clipboard.`);
  } catch (error) {
    // No clipboard for the page: the link is shown, selected, for the user to copy.
    field.value = link;
    field.hidden = false;
    field.select();
    say(`Copy this link to the scene in ${storedName}, as last saved:`);
  }
}

const shareBox = document.getElementById('share-box');
let answerOffer = null; // resolves the offer the share box shows, while it is open
let offers = 0; // links offered so far: only the latest one's offer goes on

// Asks what to do with a checked scene; resolves to 'open', 'keep' (download the stored file,
// then open), 'cancel', or 'replaced' when a later link's offer takes the open box's place.
function ask(replaces) {
  shareBox.querySelector('p').textContent = replaces
    ? `This link holds a scene. Opening it replaces the settings file stored here, ${storedName}. ` +
      'Download yours first to keep it.'
    : 'This link holds a scene. Open it?';
  shareBox.querySelector('[value="keep"]').hidden = !replaces;
  if (answerOffer) answerOffer('replaced');
  return new Promise((resolve) => {
    answerOffer = resolve;
    if (shareBox.open) return;
    shareBox.returnValue = '';
    shareBox.showModal();
    shareBox.querySelector('[value="cancel"]').focus();
  });
}

// Offers the scene of the address's fragment, if it holds one; the fragment is then cleared, so
// a reload does not offer it again. Called once the program runs and drive C: is loaded. A link
// opened while one is offered replaces that offer: only the latest is offered and opened.
async function offerSharedScene() {
  if (!location.hash.startsWith(prefix)) return;
  const offer = ++offers;
  const data = fromBase64Url(location.hash.slice(prefix.length));
  history.replaceState(null, '', location.href.replace(/#.*$/, ''));
  const reason = data ? await checkSettingsData(data) : 'it is not a settings file';
  if (offer !== offers) return;
  if (reason) {
    say(`The link's scene was not opened: ${reason}. ${storedName} was not changed.`);
    return;
  }
  const stored = storedSettings();
  const answer = await ask(stored !== null && !sameBytes(stored, data));
  if (answer === 'replaced') return;
  if (answer === 'cancel') {
    say(`The link's scene was not opened. ${storedName} was not changed.`);
    focusWindow();
    return;
  }
  if (answer === 'keep') downloadSettings(stored);
  const refused = await replaceSettings(data);
  if (refused) {
    say(`The link's scene was not opened: ${refused}. ${storedName} was not changed.`);
    return;
  }
  say(`The link's scene is now ${storedName}.`);
  focusWindow();
  post({ type: eventType.menu, a: commandId.loadSettings });
}

// Offers the address's scene, and says so when that fails on the way.
export function openSharedScene() {
  return offerSharedScene().catch((error) => {
    say(`The link's scene was not opened: ${error.message || error}. ${storedName} was not changed.`);
  });
}

// A link opened in the page before the program runs is offered once it does (start.js).
export function installShare(programRuns) {
  document.getElementById('share-link').addEventListener('click', shareLink);
  shareBox.addEventListener('close', () => {
    const answer = answerOffer;
    answerOffer = null;
    if (answer) answer(shareBox.returnValue || 'cancel');
  });
  window.addEventListener('hashchange', () => { if (programRuns()) openSharedScene(); });
}
