// The page's side of KURVANA's web host: the canvas, the keys, the program's waits, the folder the
// browser keeps (IndexedDB) with its list of files, and the printouts. It sets up `Module` before
// the program's script (kurvana.js) loads; the program calls the functions of Module.kurvana.
'use strict';

(function () {
  const FOLDER = '/kurvana';                      // the program's current directory, kept by the browser
  const FONT_DIR = '/usr/share/consolefonts';     // where the program reads its console fonts
  const FONTS = ['cp865-8x8.psf.gz', 'cp865-8x14.psf.gz', 'cp865-8x16.psf.gz'];
  const MAX_OPEN_BYTES = 1 << 20;                 // a function file is a few KiB
  const MAX_PASTE_CHARS = 1 << 20;

  const monitor = document.getElementById('monitor');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const state = document.getElementById('state');
  const fileList = document.getElementById('files');
  const printoutList = document.getElementById('printouts');

  let wakeProgram = null;  // resolves the program's current wait
  let waitTimer = 0;
  let running = false;     // between main's start and the program's end
  let syncing = false, syncAgain = false;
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

  // A file from the computer into the folder, under its own name without any folder part.
  async function openFromComputer(file) {
    const name = file.name.replace(/^.*[\\/]/, '');
    if (name === '' || name.startsWith('.') || name.length > 64) {
      state.textContent = 'Ugyldig filnavn: ' + file.name;
      return;
    }
    if (file.size > MAX_OPEN_BYTES) {
      state.textContent = name + ' er for stor til å være en funksjonsfil';
      return;
    }
    Module.FS.writeFile(FOLDER + '/' + name, new Uint8Array(await file.arrayBuffer()));
    store();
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
  monitor.addEventListener('pointerdown', (event) => { if (event.button !== 2) monitor.focus(); });
  monitor.addEventListener('mousedown', (event) => {
    if (event.button !== 2) return;
    event.preventDefault();  // the focus stays with the field
    underPointer(event);
  });
  monitor.addEventListener('contextmenu', underPointer);
  pasteField.addEventListener('blur', () => { pasteField.style.pointerEvents = 'none'; });
  pasteField.addEventListener('input', () => { pasteField.value = ''; });
  // Form fields of the page keep the browser's keys.
  const formField = (target) => target && target !== pasteField &&
                                (target.tagName === 'INPUT' || target.tagName === 'TEXTAREA');

  document.getElementById('open').addEventListener('change', async (event) => {
    for (const file of event.target.files) await openFromComputer(file);
    event.target.value = '';
    monitor.focus();
  });

  // ---- keys -------------------------------------------------------------------------------------

  // Every key the PC knows goes to the program and not to the browser (F5 does not reload, F1 opens
  // no help); other keys, and all keys while a form field of the page has focus, stay the browser's.
  window.addEventListener('keydown', (event) => {
    if (!running || event.metaKey || event.isComposing || formField(event.target)) return;
    const mods = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                 (event.getModifierState && event.getModifierState('AltGraph') ? 8 : 0);
    const code = cString(event.code);
    const key = cString(event.key);
    const taken = Module._web_key(code, key, mods);
    Module._free(code);
    Module._free(key);
    if (taken) {
      event.preventDefault();
      event.stopPropagation();
      wake();
    }
  }, true);

  // Ctrl-V (Cmd-V on a Mac) and the Paste of the browser's menus: the text arrives as typed keys.
  window.addEventListener('paste', (event) => {
    if (!running || !event.clipboardData || formField(event.target)) return;
    event.preventDefault();
    // Keys beyond the first 4096 are cut anyway; a huge clipboard need not be copied whole.
    const text = cString(event.clipboardData.getData('text/plain').slice(0, MAX_PASTE_CHARS));
    Module._web_paste(text);
    Module._free(text);
    wake();
  }, true);

  // ---- closing the tab ----------------------------------------------------------------------------

  window.addEventListener('beforeunload', (event) => {
    if (!running) return;
    const note = Module.UTF8ToString(Module._web_before_unload());
    if (note === '') return;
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
      const name = 'KURVANA-' + printout + '-' + page + '.png';
      paper.toBlob((blob) => {
        const li = document.createElement('li');
        const a = document.createElement('a');
        a.href = URL.createObjectURL(blob);
        a.download = name;
        a.textContent = 'Utskrift ' + printout + ', side ' + page;
        a.dataset.printout = name;
        li.append(a);
        printoutList.append(li);
      }, 'image/png');
    },
    bell() {
      figures.bells++;
      monitor.classList.add('bell');
      setTimeout(() => monitor.classList.remove('bell'), 120);
    },
    busy(busyMs, drawMs) { figures.graphs.push({ busyMs, drawMs }); },
    ended(code) {
      running = false;
      store();
      state.textContent = 'Programmet er avsluttet' + (code ? ' (kode ' + code + ')' : '') +
                          '. Last siden på nytt for å starte det igjen.';
    },
    failed(why) {
      running = false;
      state.textContent = 'KURVANA kan ikke starte: ' + why;
    },
    screenText: () => Module.UTF8ToString(Module._web_screen_text()),
    figures,
  };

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
    Promise.all([folder, ...fonts]).then(() => {
      FS.chdir(FOLDER);
      showFiles();
      running = true;
      state.textContent = warning;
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
