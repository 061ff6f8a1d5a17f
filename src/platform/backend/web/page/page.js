// The game page: lays out the portrait column, downloads the game with a progress bar, keeps
// the data folder in the browser's storage, and hands the device's tilt to the game.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const column = document.getElementById('column');
  const canvas = document.getElementById('canvas');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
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

  // --- the player's language (for the page's own few words) --------------------------------
  // The game's language names (?lang=) and the browser's languages, in that order.
  const languageCodes = {
    english: 'en', french: 'fr', german: 'de', spanish: 'es', portuguese: 'pt', russian: 'ru',
    arabic: 'ar', hindi: 'hi', japanese: 'ja', korean: 'ko', chinese: 'zh',
  };
  const languageCodesKnown = new Set(Object.values(languageCodes));
  function playerLanguage() {
    const asked = languageCodes[(params.get('lang') || '').toLowerCase()];
    if (asked) return asked;
    for (const tag of navigator.languages || [navigator.language || 'en']) {
      const code = String(tag).slice(0, 2).toLowerCase();
      if (languageCodesKnown.has(code)) return code;
    }
    return 'en';
  }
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
  const steerText = {
    en: 'Tap to steer by tilting', fr: 'Touchez pour diriger en inclinant',
    de: 'Tippen, um durch Neigen zu lenken', es: 'Toca para dirigir inclinando',
    pt: 'Toque para guiar inclinando', ru: 'Коснитесь, чтобы управлять наклоном',
    ar: 'المس للتوجيه بالإمالة', hi: 'झुकाकर चलाने के लिए छुएँ', ja: 'タップして傾きで操作',
    ko: '탭하여 기울여서 조종', zh: '点按以倾斜操控',
  };
  if (typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function') {
    const language = playerLanguage();
    motionButton.textContent = steerText[language];
    motionButton.lang = language;
    motionButton.dir = language === 'ar' ? 'rtl' : 'ltr';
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
  const otherTab = {
    en: 'Meadow Dash is already open in another tab. Close it there to play here.',
    fr: 'Meadow Dash est déjà ouvert dans un autre onglet. Fermez-le là-bas pour jouer ici.',
    de: 'Meadow Dash ist schon in einem anderen Tab geöffnet. Schließe es dort, um hier zu spielen.',
    es: 'Meadow Dash ya está abierto en otra pestaña. Ciérralo allí para jugar aquí.',
    pt: 'Meadow Dash já está aberto em outra aba. Feche-o lá para jogar aqui.',
    ru: 'Meadow Dash уже открыта в другой вкладке. Закройте её там, чтобы играть здесь.',
    ar: 'Meadow Dash مفتوحة بالفعل في علامة تبويب أخرى. أغلقها هناك لتلعب هنا.',
    hi: 'Meadow Dash पहले से ही दूसरे टैब में खुला है। यहाँ खेलने के लिए उसे वहाँ बंद करें।',
    ja: 'Meadow Dash は別のタブで開いています。ここで遊ぶには、そちらのタブを閉じてください。',
    ko: 'Meadow Dash가 이미 다른 탭에서 열려 있습니다. 여기서 플레이하려면 그 탭을 닫으세요.',
    zh: 'Meadow Dash 已在另一个标签页中打开。请先关闭那个标签页，再在这里玩。',
  };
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
    const language = playerLanguage();
    page.otherTab = true;
    status.textContent = otherTab[language];
    status.dir = language === 'ar' ? 'rtl' : 'ltr';
    status.lang = language;
    await new Promise((resolve) => navigator.locks.request(name, () => { resolve(); return keep(); }));
    page.otherTab = false;
    status.dir = 'ltr';
  }

  // --- loading -----------------------------------------------------------------------------------
  function show(fraction, text) {
    fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
    if (text) status.textContent = text;
  }
  async function download(url, expected, progress) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ': ' + response.status);
    const reader = response.body.getReader();
    const parts = [];
    let received = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      received += value.length;
      progress(Math.min(received, expected));
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const part of parts) { bytes.set(part, at); at += part.length; }
    return bytes.buffer;
  }
  async function load() {
    await holdDataFolder();
    page.loadStarted = performance.now();
    const sizes = await (await fetch('files.json', { cache: 'no-cache' })).json();
    const total = sizes['meadow-dash.wasm'] + sizes['meadow-dash.data'];
    const got = { wasm: 0, data: 0 };
    const update = () => {
      const done = got.wasm + got.data;
      show(done / total, 'Loading… ' + (done / 1048576).toFixed(1) + ' of ' + (total / 1048576).toFixed(1) + ' MB');
    };
    const [wasm, data] = await Promise.all([
      download('meadow-dash.wasm', sizes['meadow-dash.wasm'], (n) => { got.wasm = n; update(); }),
      download('meadow-dash.data', sizes['meadow-dash.data'], (n) => { got.data = n; update(); }),
    ]);
    page.downloaded = performance.now();
    show(1, 'Starting…');
    window.Module = {
      canvas,
      arguments: gameArguments(),
      wasmBinary: wasm,
      getPreloadedPackage: () => data,
      print: (text) => { page.log.push(text); console.log(text); },
      printErr: (text) => { page.log.push(text); console.warn(text); },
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
        document.getElementById('loading').style.display = 'none';
        canvas.focus();
        requestAnimationFrame(watchData);
      },
      onExit: (code) => { page.exit = code; persist(); },
      onAbort: (what) => { page.exit = 'abort: ' + what; show(1, 'The game stopped: ' + what); },
    };
    const script = document.createElement('script');
    script.src = 'meadow-dash.js';
    document.body.appendChild(script);
  }
  load().catch((error) => { show(0, 'Loading failed: ' + error.message); page.exit = 'load: ' + error.message; });
})();
