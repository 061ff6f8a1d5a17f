// The game page: lays out the portrait column, downloads the game with a progress bar, keeps
// the data folder in the browser's storage, and hands the device's tilt to the game.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const column = document.getElementById('column');
  const canvas = document.getElementById('canvas');
  const loadingPanel = document.getElementById('loading');
  const bar = document.getElementById('bar');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const amount = document.getElementById('amount');
  const motionButton = document.getElementById('motion');
  const page = (window.meadowPage = { log: [], exit: null, synced: 0, started: false, otherTab: false });

  // The whole screen of a portrait phone; a centred column of the screen's height (9:16) on a
  // landscape screen. ?screen=WxH fixes the size in CSS pixels (the tests use it).
  function columnSize() {
    const fixed = /^(\d{2,5})x(\d{2,5})$/.exec(params.get('screen') || '');
    if (fixed) return [Number(fixed[1]), Number(fixed[2])];
    const w = window.innerWidth, h = window.innerHeight;
    return w <= h ? [w, h] : [Math.min(w, Math.round((h * 9) / 16)), h];
  }
  function layout() {
    const [w, h] = columnSize();
    column.style.width = w + 'px';
    column.style.height = h + 'px';
  }
  layout();
  window.addEventListener('resize', layout);

  // What the address may ask of the game, each value checked; everything else is ignored.
  function gameArguments() {
    const args = ['--data-dir', '/data'];
    const [w, h] = columnSize();
    const ratio = window.devicePixelRatio || 1;
    args.push('--screen', Math.round(w * ratio) + 'x' + Math.round(h * ratio));
    const checks = {
      seed: /^\d{1,20}$/, lang: /^[A-Za-z]{2,20}$/, scene: /^(boot|game)$/,
      ads: /^(all|none|norewarded)$/, date: /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$/,
      fps: /^\d{1,3}$/, seconds: /^\d{1,6}(\.\d+)?$/, 'render-scale': /^(auto|0\.\d{1,3}|1)$/,
    };
    for (const [name, pattern] of Object.entries(checks)) {
      const value = params.get(name);
      if (value !== null && pattern.test(value)) args.push('--' + name, value);
    }
    if (params.get('autoplay') === '1') args.push('--autoplay');
    const script = params.get('script');
    if (script && /^[a-z_]{1,40}$/.test(script)) args.push('--script', '/tests/scripts/' + script + '.txt');
    if (params.get('trace') === '1') args.push('--trace', '/out/trace.jsonl');
    return args;
  }

  // --- keeping the data folder ---------------------------------------------------------------
  // The folder lives in memory while the game runs and is copied to IndexedDB after every frame
  // that changed a file in it; a copy is written once the browser has completed its IndexedDB
  // transaction. The first copy in flight holds later changes back until it is done.
  let syncing = false, again = false, lastStamp = '';
  function persist() {
    if (typeof FS === 'undefined' || !page.started) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.error('meadow-dash: saving the data folder failed', error);
      else page.synced += 1;
      if (again) { again = false; persist(); }
    });
  }
  function stampOf(dir) {
    let stamp = '';
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name, info = FS.stat(path);
      stamp += FS.isDir(info.mode) ? stampOf(path) : path + ':' + info.mtime.getTime() + ':' + info.size + ';';
    }
    return stamp;
  }
  function watchData() {
    if (page.started && page.exit === null) {
      const stamp = stampOf('/data');
      if (stamp !== lastStamp) { lastStamp = stamp; persist(); }
    }
    requestAnimationFrame(watchData);
  }
  page.persist = persist;
  page.pending = () => syncing || again;
  document.addEventListener('visibilitychange', () => { if (document.hidden) persist(); });
  window.addEventListener('pagehide', persist);

  // --- the player's language -------------------------------------------------------------------
  // The page's own words (loading, the motion button, the second tab, a failure) come from the
  // game's language tables: lang/NAME.json beside the page before the game runs, the game's own
  // copy after. The language is the address's lang=, else the one the game last said it shows
  // (kept in this browser's localStorage), else the browser's first language the game has, else
  // English; once the game runs it says its language at its start and at every change.
  const languageCodes = {
    English: 'en', French: 'fr', German: 'de', Spanish: 'es', Portuguese: 'pt', Russian: 'ru',
    Arabic: 'ar', Hindi: 'hi', Japanese: 'ja', Korean: 'ko', Chinese: 'zh',
  };
  const languageKey = 'meadow-dash language';
  function languageNamed(name) {
    const lower = String(name || '').toLowerCase();
    return Object.keys(languageCodes).find((known) => known.toLowerCase() === lower) || null;
  }
  function browserLanguage() {
    for (const tag of navigator.languages || [navigator.language || '']) {
      const code = String(tag).slice(0, 2).toLowerCase();
      const name = Object.keys(languageCodes).find((known) => languageCodes[known] === code);
      if (name) return name;
    }
    return null;
  }
  function storedLanguage() {
    try { return languageNamed(localStorage.getItem(languageKey)); } catch (error) { return null; }
  }
  const words = { language: null, phrases: {}, asked: 0 };
  // A phrase in the player's language (its English wording where the table lacks it), its
  // places ({} in turn, or {1}, {2}) filled, each filling set apart for the direction of its
  // own letters (an English error in an Arabic sentence reads as it should).
  function say(phrase, ...fill) {
    let next = 0;
    return (words.phrases[phrase] || phrase).replace(/\{(\d*)\}/g, (place, index) => {
      const value = fill[index ? Number(index) - 1 : next++];
      return value === undefined ? place : '\u2068' + String(value) + '\u2069';
    });
  }
  // The texts shown in the page's own elements, kept as phrases so that a change of language
  // shows them again in the new one.
  const shown = new Map();
  function sayIn(element, phrase, ...fill) {
    shown.set(element, [phrase, fill]);
    element.textContent = say(phrase, ...fill);
  }
  function showWords() {
    const code = languageCodes[words.language] || 'en';
    const direction = code === 'ar' ? 'rtl' : 'ltr';
    document.documentElement.lang = code;
    for (const element of [loadingPanel, motionButton]) element.dir = direction;
    for (const [element, [phrase, fill]] of shown) element.textContent = say(phrase, ...fill);
    if (page.amount) amount.textContent = page.amount();
  }
  async function readTable(name) {
    if (page.started && typeof FS !== 'undefined') {
      try {
        return JSON.parse(FS.readFile('/assets/lang/' + name + '.json', { encoding: 'utf8' })).phrases || {};
      } catch (error) { /* the page's copy below */ }
    }
    const response = await fetch('lang/' + name + '.json');
    if (!response.ok) throw new Error('lang/' + name + '.json: ' + response.status);
    return (await response.json()).phrases || {};
  }
  // Uses a language's table; the last language asked for wins when two are read at once. A table
  // that cannot be read leaves the words kept for that language, else the English wording.
  async function useLanguage(name) {
    const ask = ++words.asked;
    const read = await readTable(name).catch((error) => {
      console.warn('meadow-dash: the page\'s words in ' + name + ':', error.message);
      return null;
    });
    if (ask !== words.asked) return;
    const phrases = read || (words.language === name ? words.phrases : {});
    words.language = name;
    words.phrases = phrases;
    page.language = name;
    showWords();
    if (Object.keys(phrases).length > 0) {
      try { localStorage.setItem(wordsKey, JSON.stringify({ language: name, phrases })); } catch (error) { /* full or private */ }
    }
  }
  // The game says its language (src/platform/backend/web/page_language.cpp).
  function gameLanguage(name) {
    const known = languageNamed(name);
    if (!known) return;
    try { localStorage.setItem(languageKey, known); } catch (error) { /* private mode */ }
    if (known !== words.language || words.asked === 0) useLanguage(known);
  }
  const askedLanguage = languageNamed(params.get('lang'));
  const firstLanguage = askedLanguage || storedLanguage() || browserLanguage() || 'English';
  // The table last used is kept too, so that a visit in the same language has its words at once
  // (on a slow network the table's own fetch comes behind the page's); it is read again anyway,
  // as a newer game may have changed it.
  const wordsKey = 'meadow-dash words';
  try {
    const kept = JSON.parse(localStorage.getItem(wordsKey) || 'null');
    if (kept && kept.language === firstLanguage && kept.phrases) {
      words.language = firstLanguage;
      words.phrases = kept.phrases;
      page.language = firstLanguage;
      showWords();
    }
  } catch (error) { /* none kept */ }
  const wordsReady = useLanguage(firstLanguage);

  // --- tilt ------------------------------------------------------------------------------------
  // The game reads acceleration in units of gravity with the device's axes as a phone game
  // does: flat on its back it reads z -1, its right edge down x +1.
  function onMotion(event) {
    const g = event.accelerationIncludingGravity;
    if (!g || g.x === null || g.y === null || g.z === null || !page.started) return;
    let x = -g.x / 9.80665, y = -g.y / 9.80665;
    const angle = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
    if (angle === 90) [x, y] = [-y, x];
    else if (angle === -90 || angle === 270) [x, y] = [y, -x];
    else if (angle === 180) [x, y] = [-x, -y];
    Module._meadow_device_motion(x, y, -g.z / 9.80665);
  }
  function listenToMotion() {
    window.addEventListener('devicemotion', onMotion);
    motionButton.style.display = 'none';
  }
  // Some browsers give motion only after the player allowed it, and ask only from a tap: the
  // first tap anywhere asks (the button says why it is there until then).
  if (typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function') {
    sayIn(motionButton, 'Tap to steer by tilting');
    motionButton.style.display = 'block';
    let asked = false;
    const ask = () => {
      if (asked) return;
      asked = true;
      page.motionAsked = true;
      DeviceMotionEvent.requestPermission().then((answer) => {
        page.motionAnswer = answer;
        if (answer === 'granted') listenToMotion(); else motionButton.style.display = 'none';
      }).catch(() => { motionButton.style.display = 'none'; });
    };
    motionButton.addEventListener('click', ask);
    window.addEventListener('touchend', ask, true);
    window.addEventListener('click', ask, true);
  } else if (typeof DeviceMotionEvent !== 'undefined') {
    listenToMotion();
  }

  // --- sound ------------------------------------------------------------------------------------
  // A browser starts sound only from the player's gesture: the end of a touch, a click or a key
  // (the start of a touch is not one). The page resumes the game's sound on each of those until
  // it runs.
  function resumeSound() {
    const context = typeof Module !== 'undefined' && Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state !== 'running') context.resume().catch(() => {});
  }
  for (const type of ['touchend', 'pointerup', 'click', 'keydown']) window.addEventListener(type, resumeSound, true);

  // --- one game per browser ---------------------------------------------------------------------
  // Every tab of this address shares one data folder in the browser's storage; two games on it
  // would each write their own copy and the last one saved would win. The first tab holds a
  // lock for as long as it is open; another tab says so and starts when that one is closed.
  async function holdDataFolder() {
    if (!navigator.locks) return;  // an older browser: as before, the last copy saved wins
    const name = 'meadow-dash data folder';
    const keep = () => new Promise(() => {});  // released when the tab closes
    const held = await new Promise((resolve) => {
      navigator.locks.request(name, { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        return lock !== null ? keep() : undefined;
      });
    });
    if (held) return;
    await wordsReady;
    page.otherTab = true;
    bar.style.visibility = 'hidden';
    sayIn(status, 'Meadow Dash is already open in another tab. Close it there to play here.');
    await new Promise((resolve) => navigator.locks.request(name, () => { resolve(); return keep(); }));
    page.otherTab = false;
    bar.style.visibility = '';
  }

  // --- loading -----------------------------------------------------------------------------------
  // The game's files are fetched as their gzip copies (NAME.gz, listed with their sizes in
  // files.json) and unpacked here, so that the bar and its figures count the bytes that travel:
  // those received against the sum of the copies' sizes. A browser that cannot unpack gzip
  // fetches the files themselves (its server may still send them packed) and shows the bar alone.
  const unpacks = typeof DecompressionStream === 'function';
  function megabytes(bytes) {
    const value = bytes / 1e6, code = languageCodes[words.language] || 'en';
    try {
      return new Intl.NumberFormat(code + '-u-nu-latn', { style: 'unit', unit: 'megabyte', minimumFractionDigits: 1, maximumFractionDigits: 1 }).format(value);
    } catch (error) {
      return value.toFixed(1) + ' MB';
    }
  }
  function showProgress(received, total) {
    if (page.failed) return;  // the other files still arriving after one failed
    fill.style.width = Math.round(Math.max(0, Math.min(1, total > 0 ? received / total : 0)) * 100) + '%';
    page.received = received;
    page.total = total;
    page.amount = unpacks ? () => megabytes(received) + ' / ' + megabytes(total) : null;
    amount.textContent = page.amount ? page.amount() : '';
  }
  // A failure before or after the start: the loading panel again, with what went wrong.
  function showFailure(phrase, what) {
    page.failed = true;
    loadingPanel.style.display = '';
    motionButton.style.display = 'none';
    bar.style.visibility = 'hidden';
    amount.textContent = '';
    page.amount = null;
    sayIn(status, phrase, what);
  }
  async function download(name, sizes, progress) {
    const packed = unpacks && sizes.gzip;
    const response = await fetch(packed ? name + '.gz' : name).catch((error) => {
      throw new Error(name + ' (' + error.message + ')');
    });
    if (!response.ok) throw new Error(name + ' (' + response.status + ')');
    const reader = response.body.getReader();
    let received = 0;
    const counted = (chunk) => {
      received += chunk.length;
      progress(Math.min(received, packed ? sizes.gzip : sizes.size));
      return chunk;
    };
    // A server that unpacked the copy on its way (a gzip Content-Encoding of its own for .gz
    // files) hands over the file itself: only a gzip stream is unpacked here.
    const first = await reader.read();
    const gzip = packed && !first.done && first.value[0] === 0x1f && first.value[1] === 0x8b;
    const body = new ReadableStream({
      start(controller) {
        if (first.done) controller.close(); else controller.enqueue(counted(first.value));
      },
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) controller.close(); else controller.enqueue(counted(value));
      },
    });
    return new Response(gzip ? body.pipeThrough(new DecompressionStream('gzip')) : body).arrayBuffer();
  }
  async function load() {
    // The words follow as soon as the table is in: the download does not wait for them.
    if (words.language) sayIn(status, 'Loading...');
    else wordsReady.then(() => { if (!shown.has(status)) sayIn(status, 'Loading...'); });
    await holdDataFolder();
    page.loadStarted = performance.now();
    const files = await (await fetch('files.json', { cache: 'no-cache' })).json();
    const names = ['meadow-dash.wasm', 'meadow-dash.data', 'meadow-dash.js'];
    const sizeOf = (name) => (unpacks ? files[name].gzip : files[name].size);
    const total = names.reduce((sum, name) => sum + sizeOf(name), 0);
    const got = {};
    const [wasm, data, code] = await Promise.all(names.map((name) =>
      download(name, files[name], (n) => {
        got[name] = n;
        showProgress(Object.values(got).reduce((sum, each) => sum + each, 0), total);
      })));
    page.downloaded = performance.now();
    showProgress(total, total);
    const gameArgs = gameArguments();
    if (!askedLanguage && !storedLanguage() && browserLanguage()) {
      gameArgs.push('--lang', browserLanguage());  // a first start in the browser's language
    }
    window.Module = {
      canvas,
      arguments: gameArgs,
      wasmBinary: wasm,
      getPreloadedPackage: () => data,
      meadowLanguage: gameLanguage,
      print: (text) => { page.log.push(text); console.log(text); },
      printErr: (text) => { page.log.push(text); page.lastError = text; console.warn(text); },
      preRun: [() => {
        FS.mkdir('/data');
        FS.mount(IDBFS, {}, '/data');
        FS.mkdirTree('/out/window');
        addRunDependency('data folder');
        FS.syncfs(true, (error) => {
          if (error) console.error('meadow-dash: reading the data folder failed', error);
          removeRunDependency('data folder');
        });
      }],
      onRuntimeInitialized: () => {
        page.started = true;
        page.startedAt = performance.now();
        loadingPanel.style.display = 'none';
        canvas.focus();
        requestAnimationFrame(watchData);
      },
      onExit: (exitCode) => {
        page.exit = exitCode;
        persist();
        if (exitCode !== 0) showFailure('The game stopped: {}', page.lastError || 'exit ' + exitCode);
      },
      onAbort: (what) => {
        page.exit = 'abort: ' + what;
        showFailure('The game stopped: {}', String(what));
      },
    };
    const script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([code], { type: 'text/javascript' }));
    document.body.appendChild(script);
  }
  load().catch((error) => {
    showFailure('Loading failed: {}', error.message);
    page.exit = 'load: ' + error.message;
  });
})();
