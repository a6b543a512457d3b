// menubar.js: the window's menu bar, drawn from the program's menu model and run by mouse and
// keyboard as the desktop runs it: titles, popups, submenus, ticks, grayed entries, mnemonics.
// A chosen entry goes to the program's queue as a menu event.
import { eventType, post } from './queue.js';
import { focusWindow } from './window.js';

const menuBar = document.getElementById('menubar');

const menuNodes = [{ children: [], popup: true, title: true }];
const menuItems = {};
let menuActive = false;
// path[0] is the active title; path[k] the highlighted entry of the popup of path[k - 1];
// the popups of path[0 .. opened - 1] are open.
let path = [];
let opened = 0;
let pressedNode = null; // the entry the last press on a popup's entry began on
let byKeys = false; // whether the menus are run by keys (the keyboard's or the strip's) or the pointer
// While keys run the menus, a popup they open under a pointer at rest takes no hover from it (the
// browser says the pointer entered what now lies under it): the keys' highlight stays until the
// pointer moves, and then the pointer runs the menus again.
function hovers(event) { return menuActive && (event.type === 'pointermove') === byKeys; }

export function isMenuActive() { return menuActive; }

// Adds a node under the node numbered parent (0: the bar); returns the new node's number.
export function addMenuNode(parent, id, text, separator, popup, checked, grayed) {
  const node = { id, text, separator, popup, checked, grayed, children: [], parent: menuNodes[parent] };
  menuNodes[parent].children.push(node);
  menuNodes.push(node);
  if (!separator && !popup) menuItems[id] = node;
  return menuNodes.length - 1;
}

// "&File" shown with the F underlined; "&&" is an ampersand. Returns the mnemonic, lower case.
function appendLabel(element, text) {
  let mnemonic = '';
  let plain = '';
  for (let i = 0; i < text.length; ++i) {
    if (text[i] === '&' && i + 1 < text.length) {
      ++i;
      if (text[i] !== '&' && !mnemonic) {
        element.appendChild(document.createTextNode(plain));
        plain = '';
        const u = document.createElement('u');
        u.textContent = text[i];
        element.appendChild(u);
        mnemonic = text[i].toLowerCase();
        continue;
      }
    }
    plain += text[i];
  }
  element.appendChild(document.createTextNode(plain));
  return mnemonic;
}

// A popup with a ticked entry holds checkable entries (a radio group, toggles): each of its
// entries says whether it is checked, ticked or not, from the first tick on.
function leaves(popup) { return popup.children.filter((child) => !child.popup && !child.separator); }

function markCheckable(popup) {
  if (!leaves(popup).some((child) => child.checked)) return;
  leaves(popup).forEach((child) => {
    child.checkable = true;
    if (child.mark) showMarks(child);
  });
}

function buildPopup(node) {
  markCheckable(node);
  const list = document.createElement('div');
  list.className = 'popup';
  list.setAttribute('role', 'menu');
  list.hidden = true;
  node.children.forEach((child) => {
    if (child.separator) {
      child.element = document.createElement('div');
      child.element.className = 'separator';
      list.appendChild(child.element);
      return;
    }
    const item = document.createElement('div');
    item.className = 'item' + (child.popup ? ' submenu' : '');
    item.setAttribute('role', 'menuitem');
    if (child.popup) {
      item.setAttribute('aria-haspopup', 'menu');
      item.setAttribute('aria-expanded', 'false');
    }
    if (!child.popup) item.dataset.id = child.id;
    const label = document.createElement('div');
    label.className = 'label';
    child.mark = document.createElement('span');
    child.mark.className = 'mark';
    const parts = child.text.split('\t');
    const text = document.createElement('span');
    child.mnemonic = appendLabel(text, parts[0]);
    label.appendChild(child.mark);
    label.appendChild(text);
    if (parts.length > 1) {
      const keys = document.createElement('span');
      keys.className = 'keys';
      keys.textContent = parts[1];
      label.appendChild(keys);
    }
    item.appendChild(label);
    child.element = item;
    if (child.popup) {
      child.list = buildPopup(child);
      item.appendChild(child.list);
    }
    for (const type of ['pointerenter', 'pointermove']) {
      label.addEventListener(type, (event) => { if (hovers(event)) { runBy(false); hoverItem(child); } });
    }
    label.addEventListener('pointerdown', () => { pressedNode = child; });
    // An entry is chosen by a press and a release on it: a finger's tap that opened a submenu
    // over the point it touched chooses nothing in the submenu.
    label.addEventListener('click', (event) => {
      event.stopPropagation();
      runBy(false);
      if (child.popup) hoverItem(child);
      else if (pressedNode === child) chooseItem(child);
    });
    showMarks(child);
    list.appendChild(item);
  });
  return list;
}

// A checkable entry's tick is its aria-checked too.
function showMarks(node) {
  node.mark.textContent = node.checked ? '\u2713' : '';
  node.element.classList.toggle('grayed', node.grayed);
  node.element.setAttribute('aria-disabled', node.grayed ? 'true' : 'false');
  if (node.checkable) {
    node.element.setAttribute('role', 'menuitemcheckbox');
    node.element.setAttribute('aria-checked', node.checked ? 'true' : 'false');
  }
}

export function showMenuBar() {
  menuNodes[0].children.forEach((title) => {
    const element = document.createElement('div');
    element.className = 'title';
    element.setAttribute('role', 'menuitem');
    element.setAttribute('aria-haspopup', 'menu');
    element.setAttribute('aria-expanded', 'false');
    title.mnemonic = appendLabel(element, title.text);
    title.element = element;
    title.list = buildPopup(title);
    element.appendChild(title.list);
    element.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      if (title.list.contains(event.target)) return; // an entry of the open popup
      runBy(false);
      if (menuActive && opened > 0 && path[0] === title) leaveMenu();
      else enterMenu(title, true, false);
    });
    for (const type of ['pointerenter', 'pointermove']) {
      element.addEventListener(type, (event) => {
        if (hovers(event) && opened > 0 && path[0] !== title) { runBy(false); enterMenu(title, true, false); }
      });
    }
    menuBar.appendChild(element);
  });
}

export function setMenuState(id, checked, grayed) {
  const node = menuItems[id];
  if (!node) return;
  node.checked = checked;
  node.grayed = grayed;
  if (node.mark) showMarks(node);
  if (checked && !node.checkable) markCheckable(node.parent);
}

function titles() { return menuNodes[0].children; }

function selectable(list) { return list.filter((n) => !n.separator); }

// The part of the viewport the popups take: all of it, but for menus run by keys the key strip
// where it is shown, whose Enter, Escape and arrows are then in use and so stay uncovered: the
// part above the strip where it lies under the window, the part to its left where it lies beside.
// Where that part would be too small for the popups (the strip scrolled up near the top), they
// take it all. Menus run by the pointer use the whole viewport, so a popup covers the entry that
// opened it less often.
const leastShareBesideStrip = 0.4;

function viewport() {
  const view = { width: document.documentElement.clientWidth, height: document.documentElement.clientHeight };
  const strip = document.getElementById('keystrip');
  if (!byKeys || strip.hidden) return view;
  const box = strip.getBoundingClientRect();
  if (box.width === 0 || box.bottom <= 0 || box.top >= view.height || box.left >= view.width) return view;
  if (box.left >= document.getElementById('window').getBoundingClientRect().right - 1) {
    if (box.left >= view.width * leastShareBesideStrip) view.width = box.left;
  } else if (box.top >= view.height * leastShareBesideStrip) {
    view.height = box.top;
  }
  return view;
}

// Gives an opening popup its size: the one its entries take, at most the viewport's, where it
// then scrolls.
function sizePopup(node, view) {
  const list = node.list;
  Object.assign(list.style, { left: '0px', top: '0px', maxHeight: `${view.height}px`, maxWidth: `${view.width}px` });
  list.scrollTop = 0;
}

// Puts an open popup on the viewport: a title's under the title, a submenu beside its entry. A
// submenu opens to the left of its entry where there is no room to the right, and under or over
// it where neither side has room, so that it never hides the entry; a popup opens upwards where
// there is no room below. One that fits nowhere is moved inside the viewport.
function placePopup(node, view) {
  const list = node.list;
  const size = list.getBoundingClientRect();
  const anchor = node.element.getBoundingClientRect();
  const underOrOver = () => (anchor.bottom + size.height > view.height && anchor.top - size.height >= 0
    ? anchor.top - size.height : anchor.bottom);
  let left, top;
  if (node.parent === menuNodes[0]) {
    left = anchor.left;
    top = underOrOver();
  } else {
    const border = list.clientTop + parseFloat(getComputedStyle(list).paddingTop);
    left = anchor.right;
    top = anchor.top - border; // its first entry beside the entry that opened it
    if (left + size.width > view.width) {
      left = anchor.left - size.width;
      if (left < 0) {
        left = anchor.left;
        top = underOrOver();
      }
    }
  }
  left = Math.max(0, Math.min(left, view.width - size.width));
  top = Math.max(0, Math.min(top, view.height - size.height));
  list.style.left = `${left}px`;
  list.style.top = `${top}px`;
}

// Scrolls a popup that scrolls so that its highlighted entry shows.
function revealEntry(node) {
  const list = node.parent.list;
  const item = node.element;
  if (!list || list.scrollHeight <= list.clientHeight) return;
  if (item.offsetTop < list.scrollTop) list.scrollTop = item.offsetTop;
  else if (item.offsetTop + item.offsetHeight > list.scrollTop + list.clientHeight) {
    list.scrollTop = item.offsetTop + item.offsetHeight - list.clientHeight;
  }
}

// Places the open popups from the bar's down, each after the entry that opens it is in view.
// sizeAll: every popup takes its size again (the viewport changed); else only those opening.
function placeOpenPopups(sizeAll) {
  const view = viewport();
  for (let i = 0; i < opened; ++i) {
    const list = path[i].list;
    if (sizeAll || list.hidden) {
      list.hidden = false;
      sizePopup(path[i], view);
    }
    placePopup(path[i], view);
    if (i + 1 < path.length) revealEntry(path[i + 1]);
  }
}

// Shows the path: the highlighted entries, the open popups, and for assistive software which
// entries are expanded and which one is current (aria-activedescendant of the bar, which keeps
// the keyboard while the menus are used).
function showMenuState() {
  const open = new Set(path.slice(0, opened).map((node) => node.list));
  menuBar.querySelectorAll('.active').forEach((e) => e.classList.remove('active'));
  menuBar.querySelectorAll('.popup').forEach((e) => { if (!open.has(e)) e.hidden = true; });
  menuBar.querySelectorAll('[aria-expanded]').forEach((e) => e.setAttribute('aria-expanded', 'false'));
  path.forEach((node) => node.element.classList.add('active'));
  for (let i = 0; i < opened; ++i) path[i].element.setAttribute('aria-expanded', 'true');
  placeOpenPopups(false);
  const current = path[path.length - 1];
  if (current) {
    if (!current.element.id) current.element.id = `menu-node-${menuNodes.indexOf(current)}`;
    menuBar.setAttribute('aria-activedescendant', current.element.id);
  } else {
    menuBar.removeAttribute('aria-activedescendant');
  }
}

// Notes whether keys or the pointer run the menus; on a change the open popups take their size
// and place for the other part of the viewport.
function runBy(keys) {
  if (byKeys === keys) return;
  byKeys = keys;
  if (menuActive) placeOpenPopups(true);
}

function enterMenu(title, open, highlightFirst) {
  if (!menuActive) {
    menuActive = true;
    menuBar.focus();
  }
  path = [title];
  opened = 0;
  if (open) openPopup(title, highlightFirst);
  showMenuState();
}

function openPopup(node, highlightFirst) {
  path = path.slice(0, path.indexOf(node) + 1);
  opened = path.length;
  const entries = selectable(node.children);
  if (highlightFirst && entries.length > 0) path.push(entries[0]);
}

export function leaveMenu() {
  if (!menuActive) return;
  menuActive = false;
  path = [];
  opened = 0;
  showMenuState();
  focusWindow();
}

function chooseItem(node) {
  if (node.grayed) return;
  leaveMenu();
  post({ type: eventType.menu, a: node.id });
}

function hoverItem(node) {
  // The node's place on the path: one more than the popups above it.
  let level = 0;
  for (let n = node.parent; n && !n.title; n = n.parent) ++level;
  path = path.slice(0, level);
  opened = level;
  path.push(node);
  if (node.popup) openPopup(node, false);
  showMenuState();
}

// The program's Alt or F10 (mnemonic 0: the first title, closed) or Alt with a letter.
export function openMenuBar(mnemonic) {
  runBy(true);
  const letter = String.fromCharCode(mnemonic).toLowerCase();
  if (mnemonic === 0) {
    if (titles().length > 0) enterMenu(titles()[0], false, false);
    return;
  }
  const title = titles().find((t) => t.mnemonic === letter);
  if (title) enterMenu(title, true, true);
}

// Steps through entries from the highlighted one by delta, wrapping.
function step(entries, current, delta) {
  const i = entries.indexOf(current);
  if (i < 0) return delta > 0 ? entries[0] : entries[entries.length - 1];
  return entries[(i + delta + entries.length) % entries.length];
}

function moveTitle(delta) {
  const wasOpen = opened > 0;
  enterMenu(step(titles(), path[0], delta), wasOpen, true);
}

function highlighted() { return path.length > opened ? path[opened] : null; }

function menuKey(event) {
  runBy(true);
  const current = highlighted();
  const list = opened > 0 ? selectable(path[opened - 1].children) : null;
  switch (event.key) {
  case 'Escape':
    if (opened === 0) leaveMenu();
    else { path = path.slice(0, opened); opened -= 1; }
    break;
  case 'Alt':
  case 'F10':
    leaveMenu();
    break;
  case 'ArrowLeft':
    if (opened >= 2) { path = path.slice(0, opened); opened -= 1; } else moveTitle(-1);
    break;
  case 'ArrowRight':
    if (current && current.popup && opened >= 1) openPopup(current, true);
    else moveTitle(1);
    break;
  case 'ArrowDown':
  case 'ArrowUp':
    if (opened === 0) openPopup(path[0], true);
    else if (list.length > 0) path[opened] = step(list, current, event.key === 'ArrowDown' ? 1 : -1);
    break;
  case 'Enter':
    if (opened === 0) openPopup(path[0], true);
    else if (current && current.popup) openPopup(current, true);
    else if (current) { chooseItem(current); return; }
    break;
  default: {
    const letter = event.key.length === 1 ? event.key.toLowerCase() : '';
    if (!letter) break;
    if (opened === 0) {
      const title = titles().find((t) => t.mnemonic === letter);
      if (title) enterMenu(title, true, true);
      return;
    }
    const match = list.find((n) => n.mnemonic === letter);
    if (match && match.popup) { path[opened] = match; openPopup(match, true); }
    else if (match) { chooseItem(match); return; }
  }
  }
  if (menuActive) showMenuState();
}

export function installMenuBar() {
  // A click on the bar beside the titles, or on the caption, closes the menus and leaves the
  // keyboard with the window.
  const outside = (event) => {
    if (event.target !== menuBar && event.target !== document.getElementById('caption')) return;
    event.preventDefault();
    if (menuActive) leaveMenu(); else focusWindow();
  };
  menuBar.addEventListener('pointerdown', outside);
  document.getElementById('caption').addEventListener('pointerdown', outside);
  menuBar.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey || !menuActive) return;
    event.preventDefault();
    menuKey(event);
  });
  menuBar.addEventListener('keyup', (event) => event.preventDefault());
  // A press anywhere else closes the menus, but for the key strip's, whose keys run them.
  const strip = document.getElementById('keystrip');
  document.addEventListener('pointerdown', (event) => {
    if (menuActive && !menuBar.contains(event.target) && !strip.contains(event.target)) leaveMenu();
  }, true);
  // A popup that scrolls, or a page that does, takes the submenus beside it along; a viewport
  // that changes size places every popup afresh.
  document.addEventListener('scroll', () => { if (menuActive) placeOpenPopups(false); }, true);
  window.addEventListener('resize', () => { if (menuActive) placeOpenPopups(true); });
  menuBar.addEventListener('focusout', (event) => {
    if (menuActive && !menuBar.contains(event.relatedTarget) && event.relatedTarget !== null) leaveMenu();
  });
}
