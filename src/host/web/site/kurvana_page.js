// The page's side of KURVANA's web host: the canvas, the keys (the keyboard's, the on-screen row's
// and the device keyboard's), the pointer, the program's waits, the folder the browser keeps
// (IndexedDB) with its list of files, the printouts kept beside it, and the notices. It sets up
// `Module` before the program's script (kurvana.js) loads; the program calls Module.kurvana.
'use strict';

(function () {
  const FOLDER = '/kurvana';                      // the program's current directory, kept by the browser
  const FONT_DIR = '/usr/share/consolefonts';     // where the program reads its console fonts
  const FONTS = ['cp865-8x8.psf.gz', 'cp865-8x14.psf.gz', 'cp865-8x16.psf.gz'];
  const FUNCTION_FILE_BYTES = 3508;               // the whole function set, always this size
  const FUNCTION_FILE_SIGNATURE = 'KURVANA, funksjonsfil\x1a';
  const OPTION_FILE = 'KURVANA.CNF';              // the set-up, read at start
  const OPTION_FILE_BYTES = 116;
  const OPTION_FILE_SIGNATURE = 'KURVANA, opsjonsfil\x1a';
  const RESCUES = 'kurvana.rescues';              // localStorage: the rescue files not yet announced
  const MAX_PASTE_CHARS = 1 << 20;

  const monitor = document.getElementById('monitor');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const state = document.getElementById('state');
  const fileList = document.getElementById('files');
  const printoutList = document.getElementById('printouts');
  const noticeList = document.getElementById('notices');
  const typing = document.getElementById('typing');

  let wakeProgram = null;  // resolves the program's current wait
  let waitTimer = 0;
  let running = false;     // between main's start and the program's end
  let syncing = false, syncAgain = false;
  let keysGiven = 0;       // keys handed to the program since the page opened
  // Figures for the tests and the curious: milliseconds from opening the page to the first key
  // wait, the program's time for each graph screen, the count of waits and the shortest timer
  // (the tests reset those two to measure a stretch of time), and the bells.
  const figures = { firstKeyWait: 0, graphs: [], waits: 0, shortestWaitMs: Infinity, bells: 0 };

  function wake() {
    if (!wakeProgram) return;
    const resolve = wakeProgram;
    wakeProgram = null;
    clearTimeout(waitTimer);
    resolve();
  }

  // The canvas has the monitor's size in device pixels, so the host's picture is never scaled again.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.floor(monitor.clientWidth * ratio));
    const h = Math.max(1, Math.floor(monitor.clientHeight * ratio));
    if (canvas.width === w && canvas.height === h) return;
    canvas.width = w;
    canvas.height = h;
    canvas.style.width = w / ratio + 'px';
    canvas.style.height = h / ratio + 'px';
    wake();
  }

  function cString(text) {
    const bytes = new TextEncoder().encode(text + '\0');
    const at = Module._malloc(bytes.length);
    Module.HEAPU8.set(bytes, at);
    return at;
  }

  function rgbaImage(at, width, height) {
    return new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer, at, width * height * 4).slice(), width, height);
  }

  function download(name, blob) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  // Keys go to the program again: to the device keyboard's field while that is open, else the screen.
  let typingOn = false;
  function focusProgram() {
    if (!running) return;
    if (typingOn) typing.focus({ preventScroll: true });
    else monitor.focus({ preventScroll: true });
  }

  // A cue while the keys do not reach the program: focus elsewhere on the page (the window's own
  // focus going to another window is no reason for one).
  function noteFocus() {
    const ours = [monitor, typing, document.getElementById('paste')].includes(document.activeElement);
    document.body.classList.toggle('away', running && !ours && document.hasFocus());
  }
  document.addEventListener('focusin', () => setTimeout(noteFocus, 0));
  document.addEventListener('focusout', () => setTimeout(noteFocus, 0));

  // ---- notices ------------------------------------------------------------------------------------

  // A notice under the screen: `text`, buttons [label, action] (each also closes it) and a close
  // button. Notices of one `topic` replace each other, and clear(topic) removes them once the next
  // action of that kind succeeds. Returns the notice's element.
  function notify(text, { topic = '', error = false, actions = [] } = {}) {
    if (topic) clear(topic);
    const box = document.createElement('div');
    box.className = 'notice' + (error ? ' error' : '');
    box.dataset.topic = topic;
    box.setAttribute('role', error ? 'alert' : 'status');
    const span = document.createElement('span');
    span.textContent = text;
    box.append(span);
    for (const [label, action] of [...actions, ['Lukk', () => {}]]) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.onclick = () => { box.remove(); action(); focusProgram(); };
      box.append(button);
    }
    noticeList.append(box);
    return box;
  }
  // Where the screen takes what room there is (a desktop, a tablet on its side), the notices go to
  // the top of the side column, so that one coming or going never resizes the PC screen; elsewhere
  // they stay under the screen, whose size does not depend on them there.
  const besideLayout = matchMedia('not all and (max-width: 900px) and (orientation: portrait)');
  const lowLayout = matchMedia('(max-height: 600px) and (orientation: landscape) and (pointer: coarse), ' +
                               '(max-width: 1000px) and (orientation: landscape) and (not (pointer: coarse))');
  function placeNotices() {
    const side = document.getElementById('side');
    if (besideLayout.matches && !lowLayout.matches) side.prepend(noticeList);
    else monitor.after(noticeList);
  }
  besideLayout.addEventListener('change', placeNotices);
  lowLayout.addEventListener('change', placeNotices);
  placeNotices();
  function clear(topic) {
    for (const n of noticeList.querySelectorAll('.notice')) if (n.dataset.topic === topic) n.remove();
  }

  // ---- the browser's folder ---------------------------------------------------------------------

  function showFiles() {
    const FS = Module.FS;
    const names = FS.readdir(FOLDER).filter((n) => n !== '.' && n !== '..' && FS.isFile(FS.stat(FOLDER + '/' + n).mode));
    names.sort();
    fileList.replaceChildren(...names.map((name) => {
      const li = document.createElement('li');
      const label = document.createElement('span');
      label.textContent = name;
      const link = document.createElement('span');
      link.className = 'link';
      link.textContent = 'last ned';
      link.dataset.file = name;
      link.onclick = () => download(name, new Blob([FS.readFile(FOLDER + '/' + name)]));
      li.append(label, link);
      return li;
    }));
  }

  // Hands the folder to the browser's storage; calls that come while one runs are one more run.
  function store() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) state.textContent = 'Kan ikke lagre filene i nettleseren: ' + error;
      showFiles();
      document.body.dataset.stored = String(Number(document.body.dataset.stored || 0) + 1);
      if (syncAgain) { syncAgain = false; store(); }
    });
  }

  // The names the program shows: DOS's 8.3, upper case, the characters DOS allows in a name.
  const DOS_NAME = /^[A-Z0-9_\-!#$%&'()@^{}~]{1,8}\.FNK$/;
  function existing(name) {
    return Module.FS.readdir(FOLDER).some((n) => n.toUpperCase() === name.toUpperCase());
  }
  // The name a function file from the computer is kept under: its own when the program can show
  // it, else the letters and digits of it (æ ø å as AE O AA) cut to 8, made unique with a number.
  function storedName(name) {
    if (DOS_NAME.test(name)) return name;
    let stem = name.replace(/\.fnk$/i, '').toUpperCase().replace(/Æ/g, 'AE').replace(/Ø/g, 'O').replace(/Å/g, 'AA')
      .replace(/[^A-Z0-9_\-]/g, '').slice(0, 8) || 'FIL';
    for (let n = 1; existing(stem + '.FNK') && n < 1000; n++) {
      const number = String(n);
      stem = stem.slice(0, 8 - number.length).replace(/\d*$/, '') + number;
      stem = stem.slice(0, 8);
    }
    return stem + '.FNK';
  }

  // A function file (or the set-up file) from the computer into the folder; anything else is
  // refused with the reason.
  async function openFromComputer(file) {
    const name = file.name.replace(/^.*[\\/]/, '');
    const refuse = (why) => notify(name + ' er ikke hentet: ' + why, { topic: 'open', error: true });
    const options = /\.cnf$/i.test(name);
    if (!options && !/\.fnk$/i.test(name)) return refuse('bare funksjonsfiler (.FNK) og oppsettet (KURVANA.CNF) kan åpnes.'), false;
    const [bytes_wanted, signature_wanted, kind] = options ? [OPTION_FILE_BYTES, OPTION_FILE_SIGNATURE, 'en oppsettfil']
                                                           : [FUNCTION_FILE_BYTES, FUNCTION_FILE_SIGNATURE, 'en funksjonsfil'];
    if (file.size !== bytes_wanted)
      return refuse(kind + ' er på ' + bytes_wanted + ' byte, denne er på ' + file.size + '.'), false;
    const bytes = new Uint8Array(await file.arrayBuffer());
    const signature = String.fromCharCode(...bytes.subarray(0, signature_wanted.length));
    if (signature !== signature_wanted) return refuse('den begynner ikke som ' + kind + '.'), false;
    if (options) {
      Module.FS.writeFile(FOLDER + '/' + OPTION_FILE, bytes);
      store();
      clear('open');
      notify(name + ' er lagret som ' + OPTION_FILE + ': programmet bruker oppsettet neste gang det starter.',
             { topic: 'renamed' });
      return true;
    }
    const stored = storedName(name);
    Module.FS.writeFile(FOLDER + '/' + stored, bytes);
    store();
    clear('open');
    if (stored !== name)
      notify(name + ' er lagret som ' + stored + ': programmet viser bare navn på høyst 8 tegn (A–Z, 0–9), med store bokstaver.',
             { topic: 'renamed' });
    else clear('renamed');
    return true;
  }

  // Keys typed after a click on the screen go to the program again, whatever had focus before.
  // A right-click opens the browser's menu over a hidden text field put under the pointer, so that
  // the menu offers Paste; keys typed while that field has focus go to the program all the same.
  const pasteField = document.getElementById('paste');
  function underPointer(event) {
    const box = monitor.getBoundingClientRect();
    pasteField.style.left = event.clientX - box.left - 8 + 'px';
    pasteField.style.top = event.clientY - box.top - 8 + 'px';
    pasteField.style.pointerEvents = 'auto';
    pasteField.focus();
  }
  monitor.addEventListener('pointerdown', (event) => { if (event.button !== 2) focusProgram(); });
  monitor.addEventListener('mousedown', (event) => {
    if (event.button !== 2) return;
    event.preventDefault();  // the focus stays with the field
    underPointer(event);
  });
  monitor.addEventListener('contextmenu', underPointer);
  pasteField.addEventListener('blur', () => { pasteField.style.pointerEvents = 'none'; });
  pasteField.addEventListener('input', () => { pasteField.value = ''; });
  // Form fields of the page keep the browser's keys.
  const formField = (target) => target && target !== pasteField && target !== typing &&
                                (target.tagName === 'INPUT' || target.tagName === 'TEXTAREA');

  const opener = document.getElementById('open');
  opener.addEventListener('change', async (event) => {
    clear('renamed');
    for (const file of event.target.files) await openFromComputer(file);
    event.target.value = '';
    focusProgram();
  });
  // The chooser closed without a file, and every click in the side column or on a notice (a
  // download, a link): the keys go back to the program.
  opener.addEventListener('cancel', focusProgram);
  for (const area of [document.getElementById('side'), noticeList]) {
    area.addEventListener('click', (event) => {
      if (event.target !== opener && !event.target.closest('label')) setTimeout(focusProgram, 0);
    });
  }
  window.addEventListener('focus', () => { if (document.activeElement === opener) focusProgram(); });

  // ---- keys -------------------------------------------------------------------------------------

  // Every key the PC knows goes to the program and not to the browser (F5 does not reload, F1 opens
  // no help); other keys, and all keys while a form field of the page has focus, stay the browser's.
  // One key press to the program (the keyboard's, the on-screen row's, the device keyboard's):
  // true when the PC took it.
  function giveKey(code, key, mods) {
    const c = cString(code);
    const k = cString(key);
    const taken = Module._web_key(c, k, mods);
    Module._free(c);
    Module._free(k);
    if (taken) {
      keysGiven++;
      wake();
    }
    return taken !== 0;
  }
  // Text to the program as typed keys (a paste, the device keyboard's characters).
  function giveText(text) {
    const t = cString(text.slice(0, MAX_PASTE_CHARS));
    Module._web_paste(t);
    Module._free(t);
    keysGiven++;
    wake();
  }

  window.addEventListener('keydown', (event) => {
    if (!running || event.metaKey || event.isComposing || formField(event.target)) return;
    const mods = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                 (event.getModifierState && event.getModifierState('AltGraph') ? 8 : 0);
    // Device keyboards give Return and Backspace without a physical code.
    const code = event.code || (['Enter', 'Backspace', 'Tab', 'Escape'].includes(event.key) ? event.key : '');
    if (giveKey(code, event.key, mods)) {
      event.preventDefault();
      event.stopPropagation();
    }
  }, true);

  // The on-screen keys: each sends its key as the keyboard's would. They take no focus, so the
  // device keyboard stays open while they are used.
  for (const button of document.querySelectorAll('#keys [data-code]')) {
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      if (running) giveKey(button.dataset.code, button.dataset.code, 0);
      focusProgram();
    });
  }
  // The device keyboard: a text field whose characters go to the program as typed keys.
  const keyboardButton = document.getElementById('keyboard');
  keyboardButton.addEventListener('mousedown', (event) => event.preventDefault());
  keyboardButton.addEventListener('click', () => {
    typingOn = !typingOn || document.activeElement !== typing;
    keyboardButton.classList.toggle('on', typingOn);
    if (typingOn) typing.focus({ preventScroll: true });
    else monitor.focus({ preventScroll: true });
  });
  typing.addEventListener('beforeinput', (event) => {
    if (!running) return;
    if (event.inputType === 'deleteContentBackward') {
      event.preventDefault();
      giveKey('Backspace', 'Backspace', 0);
    } else if (event.inputType === 'insertLineBreak') {
      event.preventDefault();
      giveKey('Enter', 'Enter', 0);
    }
  });
  // Characters arrive as input (a composition, æ ø å say, when it is complete).
  typing.addEventListener('input', (event) => {
    if (event.isComposing) return;
    if (running && typing.value) giveText(typing.value);
    typing.value = '';
  });
  typing.addEventListener('compositionend', () => {
    if (running && typing.value) giveText(typing.value);
    typing.value = '';
  });
  typing.addEventListener('blur', () => {
    if (document.activeElement !== typing && !keyboardButton.matches(':active')) {
      typingOn = false;
      keyboardButton.classList.remove('on');
    }
  });
  // The side column behind a button, where the screen is low.
  for (const panelButton of [document.getElementById('panel-button'), document.getElementById('side-button')]) {
    panelButton.addEventListener('click', () => {
      const open = document.body.classList.toggle('panel');
      panelButton.setAttribute('aria-expanded', String(open));
    });
  }

  // ---- the pointer ------------------------------------------------------------------------------

  // Mouse, pen and touch on the screen become the PC's pointer: the place in the canvas's device
  // pixels, which the host maps through the picture's placement onto the PC screen.
  const POINTER = { move: 0, press: 1, release: 2, wheelUp: 3, wheelDown: 4 };
  const BUTTON = { 0: 1, 1: 3 };  // the page's left and middle buttons as the PC's (the right opens the menu)
  function givePointer(action, button, event) {
    if (!running) return;
    const box = canvas.getBoundingClientRect();
    const x = (event.clientX - box.left) * canvas.width / box.width;
    const y = (event.clientY - box.top) * canvas.height / box.height;
    Module._web_pointer(action, button, x, y, event.pointerType === 'touch' || event.pointerType === 'pen' ? 1 : 0);
    wake();
  }
  monitor.addEventListener('pointerdown', (event) => {
    if (event.button in BUTTON && event.target !== document.getElementById('restart')) {
      givePointer(POINTER.press, BUTTON[event.button], event);
      if (event.pointerType !== 'mouse') event.preventDefault();  // no click emulation, no focus dance
    }
  });
  monitor.addEventListener('pointerup', (event) => {
    if (event.button in BUTTON) givePointer(POINTER.release, BUTTON[event.button], event);
  });
  monitor.addEventListener('pointermove', (event) => givePointer(POINTER.move, 0, event));
  monitor.addEventListener('wheel', (event) => {
    if (!running || event.deltaY === 0) return;
    event.preventDefault();
    givePointer(event.deltaY < 0 ? POINTER.wheelUp : POINTER.wheelDown, 0, event);
  }, { passive: false });
  // No double-tap zoom, no pinch, no pull-to-refresh while the program runs.
  document.addEventListener('touchmove', (event) => { if (running && event.touches.length > 1) event.preventDefault(); },
                            { passive: false });
  document.addEventListener('dblclick', (event) => { if (running) event.preventDefault(); });

  // Ctrl-V (Cmd-V on a Mac) and the Paste of the browser's menus: the text arrives as typed keys.
  window.addEventListener('paste', (event) => {
    if (!running || !event.clipboardData || formField(event.target)) return;
    event.preventDefault();
    // Keys beyond the first 4096 are cut anyway; a huge clipboard need not be copied whole.
    giveText(event.clipboardData.getData('text/plain'));
  }, true);

  // ---- closing the tab ----------------------------------------------------------------------------

  window.addEventListener('beforeunload', (event) => {
    if (!running) return;
    const note = Module.UTF8ToString(Module._web_before_unload());
    if (note === '') return;
    // The rescue file is announced on the next visit.
    const saved = / saved in (\S+\.FNK)$/.exec(note);
    if (saved) {
      const rescues = storedRescues();
      rescues.push({ file: saved[1], at: Date.now() });
      localStorage.setItem(RESCUES, JSON.stringify(rescues));
    }
    store();
    event.preventDefault();
    event.returnValue = note;
  });

  // ---- what the program calls ---------------------------------------------------------------------

  const kurvana = {
    wait(timeoutMs) {
      figures.waits++;
      if (timeoutMs > 0) figures.shortestWaitMs = Math.min(figures.shortestWaitMs, timeoutMs);
      return new Promise((resolve) => {
        wakeProgram = resolve;
        if (timeoutMs >= 0) waitTimer = setTimeout(wake, timeoutMs);
      });
    },
    canvasWidth: () => canvas.width,
    canvasHeight: () => canvas.height,
    putRows(at, width, y, rows) {
      context.putImageData(new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer, at, width * rows * 4), width, rows), 0, y);
    },
    keyWait() {
      if (!figures.firstKeyWait) figures.firstKeyWait = performance.now();
    },
    filesChanged: store,
    printoutPage(printout, page, at, width, height) {
      const paper = document.createElement('canvas');
      paper.width = width;
      paper.height = height;
      paper.getContext('2d').putImageData(rgbaImage(at, width, height), 0, 0);
      const number = printoutBase + printout;
      paper.toBlob((png) => keepPrintout({ number, page, made: Date.now(), width, height, png }), 'image/png');
    },
    bell() {
      figures.bells++;
      monitor.classList.add('bell');
      setTimeout(() => monitor.classList.remove('bell'), 120);
    },
    busy(busyMs, drawMs) { figures.graphs.push({ busyMs, drawMs }); },
    ended(code) {
      running = false;
      document.body.classList.remove('running');
      store();
      const ended = document.getElementById('ended');
      ended.querySelector('p').textContent = 'Programmet er avsluttet' + (code ? ' (kode ' + code + ')' : '');
      ended.hidden = false;
      document.getElementById('restart').focus();
    },
    failed(why) {
      running = false;
      state.textContent = 'KURVANA kan ikke starte: ' + why;
    },
    screenText: () => Module.UTF8ToString(Module._web_screen_text()),
    // The PDF page of the printout page shown as `name` (KURVANA-n-p.png), for the tests.
    async printoutPdf(name) {
      const entry = shownPrintouts.find((e) => 'KURVANA-' + e.number + '-' + e.page + '.png' === name);
      return entry ? pdfPage(entry) : null;
    },
    figures,
  };

  // A new start is a fresh load: the folder and the printouts stay in the browser.
  document.getElementById('restart').addEventListener('click', () => location.reload());

  // ---- printouts, kept in the browser (IndexedDB) until deleted ------------------------------------

  const PRINTOUT_DB = 'kurvana-utskrifter';
  let printoutBase = 0;  // numbers of earlier visits' printouts: this visit's go on from there
  let printoutDb = null;
  function openPrintouts() {
    return new Promise((resolve) => {
      const request = indexedDB.open(PRINTOUT_DB, 1);
      request.onupgradeneeded = () => request.result.createObjectStore('pages', { keyPath: 'id', autoIncrement: true });
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);  // then they last as long as the page
    });
  }
  function printoutStore(mode) { return printoutDb.transaction('pages', mode).objectStore('pages'); }
  function keepPrintout(entry) {
    const shown = () => {
      showPrintout(entry);
      const pages = printoutList.querySelectorAll('[data-number="' + entry.number + '"]').length;
      notify('Utskrift ' + entry.number + ' er klar' + (pages > 1 ? ' (' + pages + ' sider)' : '') +
             ': den ligger under Utskrifter, som PNG og PDF (A4).', { topic: 'printout' });
    };
    if (!printoutDb) return shown();
    const request = printoutStore('readwrite').add(entry);
    request.onsuccess = () => { entry.id = request.result; shown(); };
    request.onerror = shown;
  }
  const shownPrintouts = [];
  function showPrintout(entry) {
    shownPrintouts.push(entry);
    const name = 'KURVANA-' + entry.number + '-' + entry.page;
    const url = URL.createObjectURL(entry.png);
    const li = document.createElement('li');
    li.dataset.number = entry.number;
    const img = document.createElement('img');
    img.src = url;
    img.alt = 'Utskrift ' + entry.number + ', side ' + entry.page;
    const links = document.createElement('div');
    links.className = 'links';
    const title = document.createElement('span');
    title.textContent = 'Utskrift ' + entry.number + ', side ' + entry.page + ' (' +
                        new Date(entry.made).toLocaleString('nb-NO', { dateStyle: 'short', timeStyle: 'short' }) + ')';
    const a = document.createElement('a');
    a.href = url;
    a.download = name + '.png';
    a.textContent = 'PNG';
    a.dataset.printout = name + '.png';
    const pdf = document.createElement('span');
    pdf.className = 'link';
    pdf.textContent = 'PDF (A4)';
    pdf.dataset.pdf = name + '.pdf';
    pdf.onclick = async () => download(name + '.pdf', await pdfPage(entry));
    const remove = document.createElement('span');
    remove.className = 'link';
    remove.textContent = 'slett';
    remove.onclick = () => {
      if (printoutDb && entry.id !== undefined) printoutStore('readwrite').delete(entry.id);
      li.remove();
      URL.revokeObjectURL(url);
    };
    links.append(title, a, pdf, remove);
    li.append(img, links);
    printoutList.append(li);
  }
  async function loadPrintouts() {
    printoutDb = await openPrintouts();
    if (!printoutDb) return;
    const all = await new Promise((resolve) => {
      const request = printoutStore('readonly').getAll();
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve([]);
    });
    for (const entry of all) {
      showPrintout(entry);
      printoutBase = Math.max(printoutBase, entry.number);
    }
  }

  // One printed page as a one-page PDF in A4 (the paper of the page's language): the picture
  // losslessly (deflated RGB), at the printer's 120 dots per inch, made smaller only when the
  // paper is wider or longer than A4, centred across and from the top.
  async function pdfPage(entry) {
    const bitmap = await createImageBitmap(entry.png);
    const c = document.createElement('canvas');
    c.width = bitmap.width;
    c.height = bitmap.height;
    const x = c.getContext('2d');
    x.drawImage(bitmap, 0, 0);
    const rgba = x.getImageData(0, 0, c.width, c.height).data;
    const rgb = new Uint8Array(c.width * c.height * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
      rgb[j] = rgba[i];
      rgb[j + 1] = rgba[i + 1];
      rgb[j + 2] = rgba[i + 2];
    }
    const deflated = new Uint8Array(await new Response(new Blob([rgb]).stream().pipeThrough(new CompressionStream('deflate'))).arrayBuffer());
    const A4_W = 595.28, A4_H = 841.89;  // points
    const scale = Math.min(72 / 120, A4_W / c.width, A4_H / c.height);
    const w = c.width * scale, h = c.height * scale;
    const draw = 'q ' + w.toFixed(2) + ' 0 0 ' + h.toFixed(2) + ' ' + ((A4_W - w) / 2).toFixed(2) + ' ' +
                 (A4_H - h).toFixed(2) + ' cm /P Do Q\n';
    const parts = [];
    const offsets = [];
    let length = 0;
    const put = (part) => {
      const bytes = typeof part === 'string' ? new TextEncoder().encode(part) : part;
      parts.push(bytes);
      length += bytes.length;
    };
    const object = (n, text, stream) => {
      offsets[n] = length;
      put(n + ' 0 obj\n' + text);
      if (stream) {
        put('\nstream\n');
        put(stream);
        put('\nendstream');
      }
      put('\nendobj\n');
    };
    put('%PDF-1.4\n');
    object(1, '<< /Type /Catalog /Pages 2 0 R >>');
    object(2, '<< /Type /Pages /Kids [3 0 R] /Count 1 >>');
    object(3, '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ' + A4_W + ' ' + A4_H + '] ' +
              '/Resources << /XObject << /P 5 0 R >> >> /Contents 4 0 R >>');
    object(4, '<< /Length ' + draw.length + ' >>', new TextEncoder().encode(draw));
    object(5, '<< /Type /XObject /Subtype /Image /Width ' + c.width + ' /Height ' + c.height +
              ' /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length ' + deflated.length + ' >>', deflated);
    const xref = length;
    let table = 'xref\n0 6\n0000000000 65535 f \n';
    for (let n = 1; n <= 5; n++) table += String(offsets[n]).padStart(10, '0') + ' 00000 n \n';
    put(table + 'trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n' + xref + '\n%%EOF\n');
    return new Blob(parts, { type: 'application/pdf' });
  }

  // ---- rescues announced on the next visit ------------------------------------------------------

  function storedRescues() {
    try {
      const list = JSON.parse(localStorage.getItem(RESCUES) || '[]');
      return Array.isArray(list) ? list : [];
    } catch (e) {
      return [];
    }
  }
  function forgetRescue(file) {
    localStorage.setItem(RESCUES, JSON.stringify(storedRescues().filter((r) => r.file !== file)));
  }
  // The program lists the function files sorted by name: the place of `file` in H's list.
  function listPlace(file) {
    const names = Module.FS.readdir(FOLDER).map((n) => n.toUpperCase()).filter((n) => DOS_NAME.test(n) &&
      Module.FS.isFile(Module.FS.stat(FOLDER + '/' + n).mode));
    names.sort();
    return names.indexOf(file.toUpperCase());
  }
  // Loads `file` as H would: from the about window or the main menu, H, the file's place, Return.
  function loadRescue(file) {
    const place = listPlace(file);
    if (place < 0) return;
    const text = kurvana.screenText();
    if (/Trykk en tast/.test(text)) giveKey('Space', ' ', 0);
    else if (keysGiven > 0 && !/ MENY /.test(text)) {
      notify('Gå til hovedmenyen først, og trykk H: ' + file + ' står i listen.', { topic: 'rescue-load', error: true });
      return;
    }
    giveKey('KeyH', 'h', 0);
    for (let i = 0; i < place; i++) giveKey('ArrowRight', 'ArrowRight', 0);
    giveKey('Enter', 'Enter', 0);
    forgetRescue(file);
  }
  function announceRescues() {
    for (const rescue of storedRescues()) {
      if (!existing(rescue.file)) {
        forgetRescue(rescue.file);
        continue;
      }
      const when = new Date(rescue.at).toLocaleString('nb-NO', { dateStyle: 'long', timeStyle: 'short' });
      const box = notify('Ulagrede funksjoner fra ' + when + ' er reddet i ' + rescue.file + '.',
                         { topic: 'rescue-' + rescue.file, actions: [['Hent dem nå', () => loadRescue(rescue.file)]] });
      box.dataset.rescue = rescue.file;
      // Closed without loading: it is not announced again.
      box.querySelector('button:last-child').addEventListener('click', () => forgetRescue(rescue.file));
    }
  }

  // Before main: the fonts unpacked into the file system, the stored folder read back.
  function prepare() {
    const FS = Module.FS;
    Module.addRunDependency('kurvana-files');
    FS.mkdirTree(FONT_DIR);
    FS.mkdir(FOLDER);
    FS.mount(FS.filesystems.IDBFS, {}, FOLDER);
    // Without the browser's storage (some private windows) the program still runs, on a folder
    // that lasts as long as the page.
    let warning = '';
    const folder = new Promise((resolve) => FS.syncfs(true, (e) => {
      if (e) warning = 'Nettleseren tar ikke vare på filene (' + e + '): de forsvinner når siden lukkes.';
      resolve();
    }));
    const fonts = FONTS.map(async (name) => {
      const response = await fetch('fonts/' + name);
      if (!response.ok) throw new Error('fonts/' + name + ': ' + response.status);
      const plain = response.body.pipeThrough(new DecompressionStream('gzip'));
      FS.writeFile(FONT_DIR + '/' + name, new Uint8Array(await new Response(plain).arrayBuffer()));
    });
    Promise.all([folder, loadPrintouts(), ...fonts]).then(() => {
      FS.chdir(FOLDER);
      showFiles();
      running = true;
      document.body.classList.add('running');
      state.textContent = warning;
      announceRescues();
      monitor.focus();
      Module.removeRunDependency('kurvana-files');
    }, (error) => kurvana.failed(String(error)));
  }

  window.Module = {
    kurvana,
    canvas,
    preRun: [prepare],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
  new ResizeObserver(fitCanvas).observe(monitor);
  fitCanvas();
})();
