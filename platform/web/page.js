// page.js: the page side of the web backend (prepended to brenvale.js). It queues the window's
// DOM events for the program's loop, draws the menu bar from the menu model and runs it by mouse
// and keyboard, shows message boxes in a <dialog>, keeps drive C: in IndexedDB and runs the
// picture and settings-file tools beside the window.
var brenvalePage = (function () {
  'use strict';

  var byId = function (id) { return document.getElementById(id); };
  var windowFrame = byId('window');
  var caption = byId('caption');
  var menuBar = byId('menubar');
  var canvas = byId('client');
  var grip = byId('grip');
  var box = byId('box');
  var notice = byId('notice');
  var context = canvas.getContext('2d');

  var mouseMove = 0x200, leftDown = 0x201, leftUp = 0x202, rightDown = 0x204, rightUp = 0x205;
  var settingsName = 'brenvale.dat';
  var settingsLimit = 64 * 1024; // far above any settings file the program writes
  var drivePath = '';

  // ---- The event queue the program's loop takes from ------------------------------------------

  var queue = [];
  var wake = null;
  var boxOpen = false;
  var downKeys = new Set(); // codes whose press went to the program

  function post(event) {
    var last = queue[queue.length - 1];
    // A move behind a waiting move replaces it, as a resize does a waiting resize: the program
    // sees where the mouse and the frame are now.
    if (last && last.type === event.type && ((event.type === 1 && event.a === mouseMove && last.a === mouseMove) ||
        event.type === 4)) {
      queue[queue.length - 1] = event;
    } else {
      queue.push(event);
    }
    if (wake) {
      var resume = wake;
      wake = null;
      resume();
    }
  }

  function takeEvent(fields, code, codeSize) {
    var event = queue.shift();
    if (!event) return 0;
    var at = fields >> 2;
    HEAP32[at] = event.type;
    HEAP32[at + 1] = event.a || 0;
    HEAP32[at + 2] = event.b || 0;
    HEAP32[at + 3] = event.c || 0;
    HEAP32[at + 4] = 0;
    stringToUTF8(event.code || '', code, codeSize);
    return 1;
  }

  function nextEvent() {
    return new Promise(function (resolve) {
      if (queue.length > 0) resolve(); else wake = resolve;
    });
  }

  // ---- The client area -------------------------------------------------------------------------

  function clientPoint(event) {
    var r = canvas.getBoundingClientRect();
    return [Math.floor(event.clientX - r.left), Math.floor(event.clientY - r.top)];
  }

  function postMouse(message, event) {
    var p = clientPoint(event);
    post({ type: 1, a: message, b: p[0], c: p[1] });
  }

  // Chromium hands a move to pointerrawupdate as soon as it arrives, and to pointermove only
  // with the next animation frame: the raw one is up to a frame sooner where it exists.
  var moveEvent = 'onpointerrawupdate' in canvas ? 'pointerrawupdate' : 'pointermove';
  canvas.addEventListener(moveEvent, function (event) {
    if (!menuActive) postMouse(mouseMove, event);
  });
  canvas.addEventListener('pointerdown', function (event) {
    // The window does not capture the mouse during a drag, as on the desktop.
    if (canvas.hasPointerCapture(event.pointerId)) canvas.releasePointerCapture(event.pointerId);
    event.preventDefault();
    canvas.focus();
    if (menuActive) {
      leaveMenu();
      return; // the click that closes a menu goes nowhere
    }
    if (event.button === 0) postMouse(leftDown, event);
    else if (event.button === 2) postMouse(rightDown, event);
  });
  canvas.addEventListener('pointerup', function (event) {
    if (event.button === 0) postMouse(leftUp, event);
    else if (event.button === 2) postMouse(rightUp, event);
  });
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  // The keys the program uses keep the browser from acting on them; others (F11, F12, Ctrl with
  // a key) stay the browser's.
  var programKeys = new Set(['Backspace', 'Tab', 'Enter', 'NumpadEnter', 'Escape', 'Space', 'Delete',
    'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'AltLeft', 'AltRight', 'ShiftLeft', 'ShiftRight',
    'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10']);

  function singleCodePoint(key) {
    return Array.from(key).length === 1 ? key.codePointAt(0) : 0;
  }

  canvas.addEventListener('keydown', function (event) {
    if (event.ctrlKey || event.metaKey) return;
    var printable = singleCodePoint(event.key) !== 0;
    if (printable || programKeys.has(event.code)) event.preventDefault();
    downKeys.add(event.code);
    post({ type: 2, a: singleCodePoint(event.key), b: event.altKey ? 1 : 0, code: event.code });
  });
  // A release goes to the program when its press did, wherever the focus has gone since (a menu
  // or a box opened by the press).
  document.addEventListener('keyup', function (event) {
    if (!downKeys.delete(event.code)) return;
    if (event.target === canvas) event.preventDefault();
    post({ type: 3, a: singleCodePoint(event.key), b: event.altKey ? 1 : 0, code: event.code });
  });

  function present(pixels, width, height, left, top, w, h) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      canvas.style.width = width + 'px';
      canvas.style.height = height + 'px';
    }
    if (w > 0 && h > 0) {
      var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4);
      context.putImageData(new ImageData(bytes, w, h), left, top);
    }
    page.lastPresent = performance.now();
    if (page.firstFrame === 0) page.firstFrame = page.lastPresent;
    page.frames++;
  }

  function setCursor(shape) {
    canvas.style.cursor = shape === 2 ? 'ns-resize' : shape === 1 ? 'default' : '';
  }

  // The grip at the frame's corner resizes the client area; the program gets WM_SIZE.
  var gripStart = null;
  grip.addEventListener('pointerdown', function (event) {
    if (event.button !== 0) return;
    event.preventDefault();
    grip.setPointerCapture(event.pointerId);
    gripStart = { x: event.clientX, y: event.clientY, width: canvas.width, height: canvas.height };
  });
  grip.addEventListener('pointermove', function (event) {
    if (!gripStart) return;
    var width = Math.max(1, gripStart.width + Math.round(event.clientX - gripStart.x));
    var height = Math.max(1, gripStart.height + Math.round(event.clientY - gripStart.y));
    post({ type: 4, a: width, b: height });
  });
  var endGrip = function () {
    gripStart = null;
    canvas.focus();
  };
  grip.addEventListener('pointerup', endGrip);
  grip.addEventListener('pointercancel', endGrip);

  function openWindow(title, width, height) {
    document.title = title;
    caption.textContent = title;
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    windowFrame.hidden = false;
    canvas.focus();
  }

  function closeWindow() {
    leaveMenu();
    windowFrame.hidden = true;
    say('Brenvale has ended. Reload the page to start it again.');
  }

  function setIcon(png) {
    var link = document.createElement('link');
    link.rel = 'icon';
    link.href = URL.createObjectURL(new Blob([png], { type: 'image/png' }));
    document.head.appendChild(link);
  }

  // ---- The menu bar ----------------------------------------------------------------------------

  var menuNodes = [{ children: [], popup: true, title: true }];
  var menuItems = {};
  var menuActive = false;
  // path[0] is the active title; path[k] the highlighted entry of the popup of path[k - 1];
  // the popups of path[0 .. opened - 1] are open.
  var path = [];
  var opened = 0;

  function addMenuNode(parent, id, text, separator, popup, checked, grayed) {
    var node = { id: id, text: text, separator: separator, popup: popup, checked: checked,
      grayed: grayed, children: [], parent: menuNodes[parent] };
    menuNodes[parent].children.push(node);
    menuNodes.push(node);
    if (!separator && !popup) menuItems[id] = node;
    return menuNodes.length - 1;
  }

  // "&File" shown with the F underlined; "&&" is an ampersand. Returns the mnemonic, lower case.
  function appendLabel(element, text) {
    var mnemonic = '';
    var plain = '';
    for (var i = 0; i < text.length; ++i) {
      if (text[i] === '&' && i + 1 < text.length) {
        ++i;
        if (text[i] !== '&' && !mnemonic) {
          element.appendChild(document.createTextNode(plain));
          plain = '';
          var u = document.createElement('u');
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

  function buildPopup(node) {
    var list = document.createElement('div');
    list.className = 'popup';
    list.setAttribute('role', 'menu');
    list.hidden = true;
    node.children.forEach(function (child) {
      if (child.separator) {
        child.element = document.createElement('div');
        child.element.className = 'separator';
        list.appendChild(child.element);
        return;
      }
      var item = document.createElement('div');
      item.className = 'item' + (child.popup ? ' submenu' : '');
      item.setAttribute('role', 'menuitem');
      if (!child.popup) item.dataset.id = child.id;
      var label = document.createElement('div');
      label.className = 'label';
      child.mark = document.createElement('span');
      child.mark.className = 'mark';
      var parts = child.text.split('\t');
      var text = document.createElement('span');
      child.mnemonic = appendLabel(text, parts[0]);
      label.appendChild(child.mark);
      label.appendChild(text);
      if (parts.length > 1) {
        var keys = document.createElement('span');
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
      label.addEventListener('pointerenter', function () { if (menuActive) hoverItem(child); });
      label.addEventListener('click', function (event) {
        event.stopPropagation();
        if (child.popup) hoverItem(child);
        else chooseItem(child);
      });
      showMarks(child);
      list.appendChild(item);
    });
    return list;
  }

  function showMarks(node) {
    node.mark.textContent = node.checked ? '\u2713' : '';
    node.element.classList.toggle('grayed', node.grayed);
    node.element.setAttribute('aria-disabled', node.grayed ? 'true' : 'false');
  }

  function showMenuBar() {
    menuNodes[0].children.forEach(function (title) {
      var element = document.createElement('div');
      element.className = 'title';
      element.setAttribute('role', 'menuitem');
      title.mnemonic = appendLabel(element, title.text);
      title.element = element;
      title.list = buildPopup(title);
      element.appendChild(title.list);
      element.addEventListener('pointerdown', function (event) {
        event.preventDefault();
        if (title.list.contains(event.target)) return; // an entry of the open popup
        if (menuActive && opened > 0 && path[0] === title) leaveMenu();
        else enterMenu(title, true, false);
      });
      element.addEventListener('pointerenter', function () {
        if (menuActive && opened > 0 && path[0] !== title) enterMenu(title, true, false);
      });
      menuBar.appendChild(element);
    });
  }

  function setMenuState(id, checked, grayed) {
    var node = menuItems[id];
    if (!node) return;
    node.checked = checked;
    node.grayed = grayed;
    if (node.mark) showMarks(node);
  }

  function titles() { return menuNodes[0].children; }

  function selectable(list) { return list.filter(function (n) { return !n.separator; }); }

  function showMenuState() {
    menuBar.querySelectorAll('.active').forEach(function (e) { e.classList.remove('active'); });
    menuBar.querySelectorAll('.popup').forEach(function (e) { e.hidden = true; });
    path.forEach(function (node) { node.element.classList.add('active'); });
    for (var i = 0; i < opened; ++i) path[i].list.hidden = false;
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
    var entries = selectable(node.children);
    if (highlightFirst && entries.length > 0) path.push(entries[0]);
  }

  function leaveMenu() {
    if (!menuActive) return;
    menuActive = false;
    path = [];
    opened = 0;
    showMenuState();
    canvas.focus();
  }

  function chooseItem(node) {
    if (node.grayed) return;
    leaveMenu();
    post({ type: 5, a: node.id });
  }

  function hoverItem(node) {
    // The node's place on the path: one more than the popups above it.
    var level = 0;
    for (var n = node.parent; n && !n.title; n = n.parent) ++level;
    path = path.slice(0, level);
    opened = level;
    path.push(node);
    if (node.popup) openPopup(node, false);
    showMenuState();
  }

  function openMenuBar(mnemonic) {
    var letter = String.fromCharCode(mnemonic).toLowerCase();
    if (mnemonic === 0) {
      if (titles().length > 0) enterMenu(titles()[0], false, false);
      return;
    }
    var title = titles().find(function (t) { return t.mnemonic === letter; });
    if (title) enterMenu(title, true, true);
  }

  // Steps through entries from the highlighted one by delta, wrapping.
  function step(entries, current, delta) {
    var i = entries.indexOf(current);
    if (i < 0) return delta > 0 ? entries[0] : entries[entries.length - 1];
    return entries[(i + delta + entries.length) % entries.length];
  }

  function moveTitle(delta) {
    var wasOpen = opened > 0;
    enterMenu(step(titles(), path[0], delta), wasOpen, true);
  }

  function highlighted() { return path.length > opened ? path[opened] : null; }

  function menuKey(event) {
    var current = highlighted();
    var list = opened > 0 ? selectable(path[opened - 1].children) : null;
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
      var letter = event.key.length === 1 ? event.key.toLowerCase() : '';
      if (!letter) break;
      if (opened === 0) {
        var title = titles().find(function (t) { return t.mnemonic === letter; });
        if (title) enterMenu(title, true, true);
        return;
      }
      var match = list.find(function (n) { return n.mnemonic === letter; });
      if (match && match.popup) { path[opened] = match; openPopup(match, true); }
      else if (match) { chooseItem(match); return; }
    }
    }
    if (menuActive) showMenuState();
  }

  menuBar.addEventListener('keydown', function (event) {
    if (event.ctrlKey || event.metaKey || !menuActive) return;
    event.preventDefault();
    menuKey(event);
  });
  menuBar.addEventListener('keyup', function (event) { event.preventDefault(); });
  document.addEventListener('pointerdown', function (event) {
    if (menuActive && !menuBar.contains(event.target)) leaveMenu();
  }, true);
  menuBar.addEventListener('focusout', function (event) {
    if (menuActive && !menuBar.contains(event.relatedTarget) && event.relatedTarget !== null) leaveMenu();
  });

  // ---- Message boxes ---------------------------------------------------------------------------

  // Enter closes the box wherever in it the focus is (a click on its text takes the focus from
  // the button); Escape closes it by the dialog's own cancel.
  box.addEventListener('keydown', function (event) {
    if (event.key === 'Enter' && box.open) {
      event.preventDefault();
      box.close('ok');
    }
  });

  function messageBox(text, title) {
    return new Promise(function (resolve) {
      box.querySelector('h1').textContent = title;
      box.querySelector('p').textContent = text.replace(/\r\n?/g, '\n');
      boxOpen = true;
      box.addEventListener('close', function () {
        boxOpen = false;
        canvas.focus();
        resolve();
      }, { once: true });
      box.showModal();
      box.querySelector('button').focus();
    });
  }

  // ---- Drive C: in IndexedDB -------------------------------------------------------------------

  var driveQueue = Promise.resolve();

  // Runs one synchronisation after the ones before it; resolves to 1, or 0 when it failed.
  function syncfs(populate) {
    var run = function () {
      return new Promise(function (resolve) {
        FS.syncfs(populate, function (error) { resolve(error ? 0 : 1); });
      });
    };
    var result = driveQueue.then(run);
    driveQueue = result;
    return result;
  }

  // Stores drive C:; when that fails the drive is loaded back, so what is stored stays in use.
  async function syncDrive() {
    if (await syncfs(false)) return 1;
    await syncfs(true);
    return 0;
  }

  // Stores drive C: after path was written. The storage copies the files whose time differs from
  // the stored one, so each written file gets a time later than any given before, even where the
  // clock has not moved on (two saves in one millisecond, a clock that stands still).
  var lastStamp = 0;
  function storeFile(path) {
    lastStamp = Math.max(Date.now(), lastStamp + 1);
    try {
      FS.utime(path, lastStamp, lastStamp);
    } catch (error) {
      return Promise.resolve(0);
    }
    return syncDrive();
  }

  async function mountDrive(path) {
    drivePath = path;
    FS.mkdir(path);
    try {
      FS.mount(IDBFS, {}, path);
    } catch (error) {
      say('This browser keeps no files for the page: settings last only until it is closed.');
      return 0;
    }
    var loaded = await syncfs(true);
    FS.readdir(path).forEach(function (name) {
      if (name !== '.' && name !== '..') lastStamp = Math.max(lastStamp, FS.stat(path + '/' + name).mtime.getTime());
    });
    if (!loaded) say('This browser keeps no files for the page: settings last only until it is closed.');
    return loaded;
  }

  // ---- The tools beside the window -------------------------------------------------------------

  function say(text) { notice.textContent = text; }

  function download(blob, name) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }

  function settingsPath() { return drivePath + '/' + settingsName; }

  byId('download-picture').addEventListener('click', function () {
    // The canvas holds the client area pixel for pixel, whatever the display's scale.
    canvas.toBlob(function (blob) { download(blob, 'brenvale.png'); }, 'image/png');
  });

  byId('download-settings').addEventListener('click', function () {
    var bytes;
    try {
      bytes = FS.readFile(settingsPath());
    } catch (error) {
      say('No settings file is stored yet: File > save settings writes one.');
      return;
    }
    download(new Blob([bytes], { type: 'application/octet-stream' }), settingsName);
  });

  var fileInput = byId('settings-file');
  byId('open-settings').addEventListener('click', function () { fileInput.click(); });
  fileInput.addEventListener('change', async function () {
    var file = fileInput.files[0];
    fileInput.value = '';
    if (!file) return;
    if (file.size > settingsLimit) {
      say('"' + file.name + '" is not a settings file: it is larger than ' + settingsLimit / 1024 +
          ' KB. Nothing was changed.');
      return;
    }
    var bytes = new Uint8Array(await file.arrayBuffer());
    // Written beside the settings file, then moved over it, so it is replaced whole or not at all.
    var temporary = drivePath + '/.upload-' + settingsName;
    try {
      FS.writeFile(temporary, bytes);
      FS.rename(temporary, settingsPath());
    } catch (error) {
      try { FS.unlink(temporary); } catch (ignored) { /* not written */ }
      say('"' + file.name + '" could not be put on drive C:. Nothing was changed.');
      return;
    }
    if (!(await storeFile(settingsPath()))) {
      say('"' + file.name + '" could not be stored in this browser. Nothing was changed.');
      return;
    }
    say('"' + file.name + '" is now C:\\' + settingsName.toUpperCase() +
        ': File > load settings reads it.');
    canvas.focus();
  });

  // The string of the code points at address, up to a 0.
  function text(address) {
    var result = '';
    for (var at = address >> 2; HEAPU32[at] !== 0; ++at) result += String.fromCodePoint(HEAPU32[at]);
    return result;
  }

  var page = {
    text: text, takeEvent: takeEvent, nextEvent: nextEvent, openWindow: openWindow, closeWindow: closeWindow,
    setIcon: setIcon, addMenuNode: addMenuNode, showMenuBar: showMenuBar, setMenuState: setMenuState,
    openMenuBar: openMenuBar, present: present, messageBox: messageBox, setCursor: setCursor,
    storeFile: storeFile, mountDrive: mountDrive,
    // For tests and benchmarks: whether the program waits for input with nothing queued.
    isIdle: function () { return wake !== null && queue.length === 0 && !boxOpen; },
    isBoxOpen: function () { return boxOpen; },
    // For the benchmark: when the first and the latest pixels were put on the canvas.
    firstFrame: 0,
    lastPresent: 0,
    frames: 0,
  };
  return page;
})();
