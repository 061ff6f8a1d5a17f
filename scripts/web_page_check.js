// Drives the game page in headless Chromium over its DevTools protocol, one step of a plan at a
// time, and writes what each step saw to OUT_FOLDER/N/ (the trace, the game's captures, a
// picture of the page, result.json). Run by scripts/web_page_check.sh.
//   node scripts/web_page_check.js CHROMIUM PAGE_ADDRESS OUT_FOLDER PLAN.json
// The plan is a list of steps, all in one browser profile (the data folder carries over from
// one step to the next). Each step has a `kind` and the `query` of the page's address:
//   play       the page plays a script to its end; `fresh` empties the page's storage first,
//              `reducedMotion` makes the browser prefer reduced motion; `languages` lists the
//              languages the page's own words must show in turn (the game says its language at
//              its start and at each change), each word as the game's table has it
//   input      a run played by the browser's own input: touch-screen taps and swipes, the tilt
//              of emulated motion sensors, the browser's motion permission asked on a tap, and
//              the sound resumed by the first touch
//   landscape  the page on a landscape phone (`width` x `height`): a picture of it
//   loading    the page on a slow network (`kbps`, at `width` x `height`): a picture while the
//              progress bar fills, its figures the packed bytes received as the browser counts
//              them, its words in `language` (with `tablesKept`, the language tables beside
//              the page out of reach: the words the page kept from the last visit)
//   failure    the page whose game's data cannot be fetched: it says so, in `language`
//   tabs       a second tab of the same page while the first plays: it says so, in
//              `language`, and starts once the first tab is closed
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const WebSocketClient = typeof WebSocket !== 'undefined' ? WebSocket : require('ws');

const [chromium, address, outFolder, planFile] = process.argv.slice(2);
if (!chromium || !address || !outFolder || !planFile) {
  console.error('usage: node scripts/web_page_check.js CHROMIUM PAGE_ADDRESS OUT_FOLDER PLAN.json');
  process.exit(2);
}
const plan = JSON.parse(fs.readFileSync(planFile, 'utf8'));
const timeoutMs = Number(process.env.WEB_PAGE_TIMEOUT || 600) * 1000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The browser's software GL sets its worker threads' cores itself, off the cores this driver was
// started on (taskset): every thread of the browser's processes is put back on them twice a
// second while it runs, so that it stays off the cores others keep quiet.
function keepOnOurCores(browser) {
  const allowed = /Cpus_allowed_list:\s*(\S+)/.exec(fs.readFileSync('/proc/self/status', 'utf8'));
  if (!allowed || allowed[1] === '0-' + (os.cpus().length - 1)) return;
  const children = (pid) => {
    const found = [];
    for (const entry of fs.readdirSync('/proc')) {
      if (!/^\d+$/.test(entry)) continue;
      try {
        const stat = fs.readFileSync('/proc/' + entry + '/stat', 'utf8');
        const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
        if (parent === pid) found.push(Number(entry));
      } catch (error) { /* gone meanwhile */ }
    }
    return found;
  };
  const timer = setInterval(() => {
    const all = [browser.pid];
    for (let i = 0; i < all.length; ++i) all.push(...children(all[i]));
    for (const pid of all) spawn('taskset', ['-a', '-p', '-c', allowed[1], String(pid)], { stdio: 'ignore' });
  }, 500);
  browser.on('exit', () => clearInterval(timer));
  timer.unref();
}

function startBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'meadow-web-'));
  // No autoplay switch: sound waits for a touch, as on a phone.
  const args = ['--headless', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
    '--remote-debugging-port=0', '--window-size=1080,1920', '--no-first-run',
    '--no-default-browser-check', '--lang=en-US', '--user-data-dir=' + profile, 'about:blank'];
  // Chromium refuses to run as root inside its sandbox; only then is it switched off.
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.unshift('--no-sandbox');
  const browser = spawn(chromium, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  keepOnOurCores(browser);
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('chromium did not start:\n' + text)), 60000);
    browser.stderr.on('data', (chunk) => {
      text += chunk;
      const found = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (found) { clearTimeout(timer); resolve({ browser, endpoint: found[1], profile }); }
    });
    browser.on('exit', (code) => reject(new Error('chromium exited (' + code + '):\n' + text)));
  });
}

class Session {
  constructor(url) {
    this.socket = new WebSocketClient(url);
    this.next = 1;
    this.waiting = new Map();
    this.listeners = new Map();
    this.socket.onmessage = (event) => {
      const message = JSON.parse(typeof event.data === 'string' ? event.data : event.data.toString());
      if (!message.id && message.method) {
        for (const listener of this.listeners.get(message.method) || []) listener(message.params);
        return;
      }
      const pending = message.id && this.waiting.get(message.id);
      if (!pending) return;
      this.waiting.delete(message.id);
      if (message.error) pending.reject(new Error(pending.method + ': ' + JSON.stringify(message.error)));
      else pending.resolve(message.result);
    };
    this.opened = new Promise((resolve, reject) => {
      this.socket.onopen = resolve;
      this.socket.onerror = (error) => reject(new Error('DevTools connection: ' + error.message));
    });
  }
  on(method, listener) {
    if (!this.listeners.has(method)) this.listeners.set(method, []);
    this.listeners.get(method).push(listener);
  }
  send(method, params = {}) {
    const id = this.next++;
    this.socket.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject, method }));
  }
  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (result.exceptionDetails) throw new Error(expression + ': ' + result.exceptionDetails.text);
    return result.result.value;
  }
  // The value, or null while the page is between documents or not yet set up.
  async peek(expression) {
    try { return await this.evaluate(expression); } catch (error) { return null; }
  }
  close() { this.socket.close(); }
}

async function pageTargets(port) {
  return (await (await fetch('http://127.0.0.1:' + port + '/json/list')).json()).filter((t) => t.type === 'page');
}

async function openPage(port, targetId) {
  for (let i = 0; i < 50; ++i) {
    const page = (await pageTargets(port)).find((t) => !targetId || t.id === targetId);
    if (page) {
      const session = new Session(page.webSocketDebuggerUrl);
      await session.opened;
      await session.send('Page.enable');
      await session.send('Runtime.enable');
      session.targetId = page.id;
      return session;
    }
    await sleep(200);
  }
  throw new Error('no page in the browser');
}

async function waitFor(what, test, ms = timeoutMs, every = 200) {
  const until = Date.now() + ms;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > until) throw new Error('timed out waiting for ' + what);
    await sleep(every);
  }
}

const readTrace = `(typeof FS !== 'undefined' && FS.analyzePath('/out/trace.jsonl').exists)
  ? FS.readFile('/out/trace.jsonl', {encoding: 'utf8'}) : ''`;

async function traceRecords(session) {
  const text = (await session.peek(readTrace)) || '';
  const records = [];
  for (const line of text.split('\n')) {
    if (!line.trim()) continue;
    try { records.push(JSON.parse(line)); } catch (error) { /* a line being written */ }
  }
  return records;
}

function save(folder, name, data) {
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, name), data);
}

async function savePicture(session, folder, name) {
  const picture = await session.send('Page.captureScreenshot', { format: 'png' });
  save(folder, name, Buffer.from(picture.data, 'base64'));
}

// The trace, the log and the game's own captures of a page whose game has ended or is playing.
async function saveGame(session, folder) {
  const log = (await session.peek('meadowPage.log.join("\\n")')) || '';
  save(folder, 'log.txt', log + '\n');
  const trace = (await session.peek(readTrace)) || '';
  save(folder, 'trace.jsonl', trace);
  for (const line of trace.split('\n')) {
    if (!line.includes('"kind":"screenshot"')) continue;
    const capture = JSON.parse(line).path;
    const absolute = capture.startsWith('/') ? capture : '/' + capture;
    const base64 = await session.evaluate(`(() => { const b = FS.readFile(${JSON.stringify(absolute)}); let s = ''; for (let i = 0; i < b.length; i += 32768) s += String.fromCharCode.apply(null, b.subarray(i, i + 32768)); return btoa(s); })()`);
    save(folder, path.basename(capture), Buffer.from(base64, 'base64'));
  }
}

// The game's end: the page's exit status, or (the page's loop does not always report the
// return of main) the trace's end record.
async function waitForEnd(session) {
  return waitFor('the game to end', async () => {
    const state = await session.peek(`window.meadowPage ? JSON.stringify({exit: meadowPage.exit !== null
      ? meadowPage.exit : ((${readTrace}).includes('"kind":"end"') ? 0 : null)}) : null`);
    if (!state) return null;
    const { exit } = JSON.parse(state);
    return exit === null ? null : { exit };
  }, timeoutMs, 250);
}

async function waitForStart(session) {
  await waitFor('the game to start', () => session.peek('window.meadowPage && meadowPage.started === true'));
}

async function navigate(session, query) {
  await session.send('Page.navigate', { url: address + '?' + query });
  await sleep(100);
}

// --- the steps ---------------------------------------------------------------------------------

async function play(session, step, folder) {
  if (step.fresh) {
    await session.send('Page.navigate', { url: address + 'files.json' });
    await sleep(300);
    await session.send('Storage.clearDataForOrigin', { origin: new URL(address).origin, storageTypes: 'indexeddb,local_storage' });
  }
  if (step.reducedMotion) {
    await session.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: 'reduce' }] });
  }
  const started = Date.now();
  await navigate(session, step.query);
  const watching = step.languages ? watchWords(session) : null;
  await waitForStart(session);
  const shownAt = Date.now();
  const { exit } = await waitForEnd(session);
  const result = { exit, seconds: (Date.now() - started) / 1000, startup: (shownAt - started) / 1000 };
  result.checks = [{ name: 'the game ended well', ok: exit === 0, detail: exit }];
  if (watching) {
    result.words = await watching.stop();
    result.checks.push(...wordsChecks(result.words, step.languages));
    const kept = await session.peek("localStorage.getItem('meadow-dash language')");
    result.checks.push({ name: 'the last language kept for the next visit',
      ok: kept === step.languages[step.languages.length - 1], detail: kept });
  }
  await saveGame(session, folder);
  await savePicture(session, folder, 'page.png');
  if (step.reducedMotion) await session.send('Emulation.setEmulatedMedia', { features: [] });
  result.passed = result.checks.every((c) => c.ok);
  return result;
}

// --- the page's own words ----------------------------------------------------------------------

// A phrase as the game's table of a language has it (its English wording where it lacks it).
const tables = {};
function phraseIn(language, phrase) {
  if (!tables[language]) {
    tables[language] = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'assets', 'lang', language + '.json'), 'utf8')).phrases;
  }
  return tables[language][phrase] || phrase;
}
const kWordsShown = `JSON.stringify(window.meadowPage ? { language: meadowPage.language || null,
  motion: document.getElementById('motion').textContent, status: document.getElementById('status').textContent,
  dir: document.getElementById('loading').dir, lang: document.documentElement.lang, started: meadowPage.started } : null)`;

// Every change of the page's words from the first to the game's end, in order.
function watchWords(session) {
  const seen = [];
  let going = true;
  const done = (async () => {
    while (going) {
      const now = JSON.parse((await session.peek(kWordsShown)) || 'null');
      if (now && now.language) {
        const last = seen[seen.length - 1];
        if (!last || last.language !== now.language || last.motion !== now.motion || last.status !== now.status) seen.push(now);
      }
      await sleep(100);
    }
  })();
  return { stop: async () => { going = false; await done; return seen; } };
}

// The words seen went through the languages in turn, each with the page's words of its table:
// the motion button's and the loading line's, right to left in Arabic only.
function wordsChecks(seen, languages) {
  const settled = seen.filter((w, i) => i === seen.length - 1 || seen[i + 1].language !== w.language);
  const order = settled.map((w) => w.language);
  const checks = [{ name: 'the page\'s words follow the game\'s language', ok: JSON.stringify(order) === JSON.stringify(languages), detail: order }];
  for (const w of settled) {
    const motion = phraseIn(w.language, 'Tap to steer by tilting');
    const loading = phraseIn(w.language, 'Loading...');
    const rtl = w.language === 'Arabic';
    checks.push({ name: 'the page\'s words in ' + w.language,
      ok: w.motion === motion && w.status === loading && (w.dir === 'rtl') === rtl, detail: w });
  }
  return checks;
}

const kGravity = 9.80665;
async function tilt(session, x, y, z) {
  // The game's reading (units of gravity, flat on its back z -1) is the page's mapping of the
  // browser's acceleration including gravity, undone.
  await session.send('Emulation.setSensorOverrideReadings',
    { type: 'accelerometer', reading: { xyz: { x: -x * kGravity, y: -y * kGravity, z: -z * kGravity } } });
}

async function touch(session, type, x, y) {
  await session.send('Input.dispatchTouchEvent',
    { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] });
}

async function tapAt(session, x, y) {
  await touch(session, 'touchStart', x, y);
  await sleep(60);
  await touch(session, 'touchEnd', x, y);
}

// A finger's stroke at a finger's pace: its events are sent 40 ms apart without waiting for the
// page to take each one (a busy page takes them late, as a phone's busy page would, but a
// finger does not wait for it).
async function swipe(session, fromY, toY, x) {
  const sent = [touch(session, 'touchStart', x, fromY)];
  for (let i = 1; i <= 6; ++i) {
    await sleep(40);
    sent.push(touch(session, 'touchMove', x, fromY + ((toY - fromY) * i) / 6));
  }
  await sleep(40);
  sent.push(touch(session, 'touchEnd', x, toY));
  await Promise.all(sent);
}

function lastT(records) { return records.length ? records[records.length - 1].t : -1; }

async function input(session, step, folder) {
  const result = { passed: false, checks: [] };
  const check = (name, ok, detail) => { result.checks.push({ name, ok: !!ok, detail }); };
  await session.send('Emulation.setDeviceMetricsOverride', { width: 540, height: 960, deviceScaleFactor: 1, mobile: true });
  await session.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  for (const type of ['accelerometer', 'linear-acceleration', 'gyroscope']) {
    await session.send('Emulation.setSensorOverrideEnabled', { enabled: true, type });
    if (type !== 'accelerometer') await session.send('Emulation.setSensorOverrideReadings', { type, reading: { xyz: { x: 0, y: 0, z: 0 } } });
  }
  await tilt(session, 0, 0, -1);
  // This browser gives motion only when asked from a tap: its question is watched (whether it
  // came while the page had the tap's user activation, and the answer), not replaced.
  const { identifier } = await session.send('Page.addScriptToEvaluateOnNewDocument', {
    source: `window.meadowMotionAsked = []; window.meadowEvents = {};
      for (const type of ['touchstart', 'touchmove', 'touchend', 'mousedown', 'mousemove', 'mouseup', 'pointerdown'])
        window.addEventListener(type, (e) => { window.meadowEvents[type] = (window.meadowEvents[type] || 0) + 1;
          (window.meadowTimeline = window.meadowTimeline || []).push([type, Math.round(e.timeStamp), e.touches && e.touches[0] ? Math.round(e.touches[0].clientY) : null]); }, true);
      if (typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function') {
        const ask = DeviceMotionEvent.requestPermission.bind(DeviceMotionEvent);
        DeviceMotionEvent.requestPermission = () => {
          window.meadowMotionAsked.push(navigator.userActivation ? navigator.userActivation.isActive : null);
          return ask();
        };
      }`,
  });
  try {
    await navigate(session, step.query);
    await waitForStart(session);
    const audio = "(Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none'";
    const before = await waitFor('the sound device', () => session.peek(`(${audio}) !== 'none' ? (${audio}) : null`));
    result.soundBeforeTouch = before;
    check('sound waits for a touch', before === 'suspended', before);
    const motionBefore = await session.peek('window.meadowMotionAsked.length');
    check('motion not asked before a tap', motionBefore === 0, motionBefore);
    // The game's clock (the trace's t) runs slower than the wall's when frames are slow, so the
    // waits below are on the trace. The menu, once its start-up interstitial has come and gone:
    const records = () => traceRecords(session);
    const find = (test) => records().then((list) => list.find(test));
    await waitFor('the menu interstitial', () => find((r) => r.kind === 'ad' && r.op === 'showInterstitial' && r.placement === 'MainMenu'));
    await waitFor('its end', () => find((r) => r.kind === 'log' && /onInterstitialAdClosed/.test(r.text)));
    // Play, the interstitial's close mark, then No thanks (the double-coins offer): taps on the
    // touch screen at the window check's places.
    await tapAt(session, 270, 542);
    await waitFor('the loading panel', () => find((r) => r.kind === 'panel' && r.name === '_Loading' && r.shown === true), 30000);
    const after = await waitFor('the sound to run', async () => {
      const state = await session.peek(audio);
      return state === 'running' ? state : null;
    }, 3000).catch(() => session.peek(audio));
    result.soundAfterTouch = after;
    check('sound runs after the first touch', after === 'running', after);
    const asked = await session.peek('window.meadowMotionAsked');
    check('motion asked once, on the tap', Array.isArray(asked) && asked.length === 1 && asked[0] === true, asked);
    check('motion granted', (await session.peek('meadowPage.motionAnswer')) === 'granted');
    await waitFor('the interstitial', () => find((r) => r.kind === 'panel' && r.name === 'popup2xLoading' && r.shown === true), 30000);
    await sleep(500);
    await tapAt(session, 482, 58);
    await sleep(500);
    await tapAt(session, 270, 653);
    await waitFor('the offer to close', () => find((r) => r.kind === 'panel' && r.name === 'popup2xLoading' && r.shown === false), 30000);
    // The run, after its count-down.
    await waitFor('the run', () => find((r) => r.kind === 'panel' && r.name === '_Loading' && r.shown === false), 60000);
    await waitFor('the count-down', () => find((r) => r.kind === 'panel' && r.name === 'timerText' && r.shown === false), 60000);
    const shots = async () => (await records()).filter((r) => r.kind === 'snapshot' && r.player && r.player.shown)
      .map((r) => ({ t: r.t, x: r.player.x, dead: r.isPlayerDead }));
    const gameSeconds = async (seconds) => {
      const from = lastT(await records());
      await waitFor(seconds + ' s of the game', async () => lastT(await records()) >= from + seconds, 60000);
    };
    await gameSeconds(0.5);
    // Tilted right, then left, her x follows, the way the headless build's `tilt` takes her:
    // short tilts on the path's clear start, so that she stays off its edges.
    const steer = async (sign, seconds, name) => {
      const from = (await shots()).pop();
      await tilt(session, sign * 0.5, 0, -0.866);
      await gameSeconds(seconds);
      const to = (await shots()).pop();
      check(name, from && to && to.t > from.t && sign * (to.x - from.x) > 0.3 && !to.dead, { from, to });
    };
    await steer(+1, 0.6, 'tilt right steers right');
    await steer(-1, 1.0, 'tilt left steers left');
    await tilt(session, 0, 0, -1);
    // A swipe down slides and a swipe up jumps, a few seconds into the run (as the window
    // check's swipe is).
    await gameSeconds(1.5);
    for (const [name, fromY, toY, param] of [['swipe down slides', 480, 780, 'Slide'], ['swipe up jumps', 480, 180, 'Jump']]) {
      // A player swipes again when the first did nothing; the result says how many it took.
      let seen = null, since = null, tries = 0;
      while (!seen && tries < 3) {
        tries += 1;
        since = lastT(await records());
        await swipe(session, fromY, toY, 270);
        seen = await waitFor(name, () => find((r) => r.t > since && r.kind === 'anim' &&
          r.object === 'Princess' && r.param === param && r.value === true), 8000).catch(() => null);
        await gameSeconds(0.8);
      }
      check(name, seen, { tries, since, seen });
    }
    const { exit } = await waitForEnd(session);
    result.exit = exit;
    check('the game ended well', exit === 0, exit);
  } catch (error) {
    check(error.message, false);
  } finally {
    result.events = await session.peek('window.meadowEvents');
    result.timeline = await session.peek('window.meadowTimeline');
    await saveGame(session, folder);
    await savePicture(session, folder, 'page.png');
    await session.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
    for (const type of ['accelerometer', 'linear-acceleration', 'gyroscope']) {
      await session.send('Emulation.setSensorOverrideEnabled', { enabled: false, type });
    }
    await session.send('Emulation.setTouchEmulationEnabled', { enabled: false });
    await session.send('Emulation.clearDeviceMetricsOverride');
  }
  result.passed = result.checks.every((c) => c.ok);
  return result;
}

async function landscape(session, step, folder) {
  await session.send('Emulation.setDeviceMetricsOverride',
    { width: step.width, height: step.height, deviceScaleFactor: 1, mobile: true, screenOrientation: { type: 'landscapePrimary', angle: 90 } });
  try {
    await navigate(session, step.query);
    await waitForStart(session);
    await sleep(step.seconds * 1000);
    await savePicture(session, folder, 'landscape.png');
    const column = await session.evaluate(`(() => { const r = document.getElementById('canvas').getBoundingClientRect();
      return {left: r.left, width: r.width, height: r.height, pixels: [document.getElementById('canvas').width, document.getElementById('canvas').height]}; })()`);
    await session.send('Page.navigate', { url: 'about:blank' });
    return { passed: true, column };
  } finally {
    await session.send('Emulation.clearDeviceMetricsOverride');
  }
}

async function loading(session, step, folder) {
  await session.send('Network.enable');
  await session.send('Network.setCacheDisabled', { cacheDisabled: true });
  await session.send('Network.emulateNetworkConditions',
    { offline: false, latency: 40, downloadThroughput: (step.kbps * 1000) / 8, uploadThroughput: 100000 });
  if (step.width) {
    await session.send('Emulation.setDeviceMetricsOverride', { width: step.width, height: step.height, deviceScaleFactor: 1,
      mobile: true, screenOrientation: step.width > step.height ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 } });
  }
  // The bytes of the game's files as the browser's network counts them (before any unpacking).
  const requests = new Map();
  const kGameFiles = /\/meadow-dash\.(wasm|data|js)(\.gz)?$/;
  session.on('Network.responseReceived', (p) => { if (kGameFiles.test(new URL(p.response.url).pathname)) requests.set(p.requestId, { url: p.response.url, bytes: 0 }); });
  session.on('Network.dataReceived', (p) => { const r = requests.get(p.requestId); if (r) r.bytes += p.encodedDataLength; });
  session.on('Network.loadingFinished', (p) => { const r = requests.get(p.requestId); if (r) r.finished = p.encodedDataLength; });
  const networkBytes = () => [...requests.values()].reduce((sum, r) => sum + r.bytes, 0);
  // The language tables beside the page are out of reach: a return visit's words are those the
  // page kept from the last one, there at once.
  if (step.tablesKept) await session.send('Network.setBlockedURLs', { urls: ['*/lang/*'] });
  const result = { passed: false, checks: [] };
  const check = (name, ok, detail) => { result.checks.push({ name, ok: !!ok, detail }); };
  try {
    const started = Date.now();
    await navigate(session, step.query);
    // A picture once the bar is between a quarter and three quarters full.
    const fill = "parseFloat(document.getElementById('fill').style.width || '0')";
    result.fillShown = await waitFor('the bar to fill', async () => {
      const value = await session.peek(fill);
      return value !== null && value >= 25 && value <= 75 ? value : null;
    }, 120000, 100);
    const network = networkBytes();
    const shown = JSON.parse(await session.peek(`JSON.stringify({ received: meadowPage.received, total: meadowPage.total,
      status: document.getElementById('status').textContent, amount: document.getElementById('amount').textContent,
      dir: document.getElementById('loading').dir, pixels: parseFloat(getComputedStyle(document.getElementById('status')).fontSize) })`));
    await savePicture(session, folder, 'progress.png');
    result.shown = shown;
    result.networkBytes = network;
    const files = await (await fetch(new URL('files.json', address))).json();
    const packed = Object.values(files).reduce((sum, f) => sum + f.gzip, 0);
    check('the bar counts the packed files', shown.total === packed, { total: shown.total, packed });
    // The page counts a chunk once it has it; the browser's own count reaches this driver late
    // when the machine is busy (6 % of the total behind, seen under load). Counting the unpacked
    // bytes instead would show about 2.5 times the network's, far outside.
    check('the bytes shown are those received', Math.abs(shown.received - network) <= 0.15 * packed,
      { shown: shown.received, network });
    const figure = (bytes) => new RegExp((bytes / 1e6).toFixed(1).replace('.', '[.,]'));
    check('the figures are megabytes received of the total', figure(shown.received).test(shown.amount) && figure(packed).test(shown.amount), shown.amount);
    const language = step.language || 'English';
    check('the loading words in ' + language + ' before the game runs', shown.status === phraseIn(language, 'Loading...') &&
      (shown.dir === 'rtl') === (language === 'Arabic'), shown);
    check('the loading words are readable', shown.pixels >= 16, shown.pixels);
    await waitForStart(session);
    result.downloadSeconds = (await session.peek('(meadowPage.downloaded - meadowPage.loadStarted) / 1000'));
    result.downloadToStartSeconds = (await session.peek('(meadowPage.startedAt - meadowPage.downloaded) / 1000'));
    result.seconds = (Date.now() - started) / 1000;
    result.requests = [...requests.values()];
    check('the page fetched the packed copies, all of them', result.requests.length === 3 &&
      result.requests.every((r) => r.url.endsWith('.gz')) && (await session.peek('meadowPage.received')) === packed, result.requests);
    await sleep(500);
    await savePicture(session, folder, 'started.png');
    result.loadingHidden = await session.peek("getComputedStyle(document.getElementById('loading')).display === 'none'");
    check('the loading panel goes once the game runs', result.loadingHidden === true);
    await session.send('Page.navigate', { url: 'about:blank' });
  } finally {
    await session.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await session.send('Network.setCacheDisabled', { cacheDisabled: false });
    if (step.tablesKept) await session.send('Network.setBlockedURLs', { urls: [] });
    await session.send('Network.disable');
    if (step.width) await session.send('Emulation.clearDeviceMetricsOverride');
  }
  result.passed = result.checks.every((c) => c.ok);
  return result;
}

// The page whose game's data cannot be fetched: it says so, in the player's language.
async function failure(session, step, folder) {
  const result = { passed: false, checks: [] };
  await session.send('Network.enable');
  await session.send('Network.setBlockedURLs', { urls: ['*/meadow-dash.data*'] });
  try {
    await navigate(session, step.query);
    const language = step.language || 'English';
    const expected = phraseIn(language, 'Loading failed: {}').replace('{}', '\u2068meadow-dash.data (');
    const text = await waitFor('the failure to be told', () => session.peek(
      "meadowPage.failed ? document.getElementById('status').textContent : null"), 30000);
    await savePicture(session, folder, 'failed.png');
    result.checks.push({ name: 'the page says the loading failed, in ' + language, ok: text.startsWith(expected), detail: text });
    result.checks.push({ name: 'the game did not start', ok: (await session.peek('meadowPage.started')) === false });
  } finally {
    await session.send('Network.setBlockedURLs', { urls: [] });
    await session.send('Network.disable');
  }
  result.passed = result.checks.every((c) => c.ok);
  return result;
}

async function tabs(session, step, folder, port, browserSession) {
  const result = { passed: false, checks: [] };
  const check = (name, ok, detail) => { result.checks.push({ name, ok: !!ok, detail }); };
  await navigate(session, step.query);
  await waitForStart(session);
  check('the first tab plays', (await session.peek('meadowPage.otherTab')) === false);
  const { targetId } = await browserSession.send('Target.createTarget', { url: 'about:blank' });
  const second = await openPage(port, targetId);
  try {
    if (step.width) {
      await second.send('Emulation.setDeviceMetricsOverride', { width: step.width, height: step.height, deviceScaleFactor: 1, mobile: false });
    }
    await navigate(second, step.secondQuery);
    const text = await waitFor('the second tab to say so', () => second.peek(
      "window.meadowPage && meadowPage.otherTab ? document.getElementById('status').textContent : null"), 20000);
    const language = step.language || 'English';
    const expected = phraseIn(language, 'Meadow Dash is already open in another tab. Close it there to play here.');
    check('the second tab says the game is open in the other, in ' + language, text === expected, text);
    const pixels = await second.peek("parseFloat(getComputedStyle(document.getElementById('status')).fontSize)");
    check('the message is readable', pixels >= 16, pixels);
    await sleep(2000);
    check('the second tab waits', (await second.peek('meadowPage.started')) === false &&
      (await second.peek("typeof Module === 'undefined'")) === true);
    await savePicture(second, folder, 'second-tab.png');
    // The first tab closes; the second starts its game.
    await browserSession.send('Target.closeTarget', { targetId: session.targetId });
    session.close();
    await waitFor('the second tab to start', () => second.peek('window.meadowPage && meadowPage.started === true'), 60000);
    check('the second tab starts once the first is closed', true);
    await sleep(1500);
    await savePicture(second, folder, 'second-started.png');
  } catch (error) {
    check('tabs: ' + error.message, false);
  }
  result.passed = result.checks.every((c) => c.ok);
  result.nextSession = second;
  return result;
}

(async () => {
  const { browser, endpoint, profile } = await startBrowser();
  const port = new URL(endpoint).port;
  let status = 0;
  try {
    const browserSession = new Session(endpoint);
    await browserSession.opened;
    let session = await openPage(port);
    // WEB_PAGE_STEPS=4,5 plays only those steps (while working on them).
    const only = process.env.WEB_PAGE_STEPS ? process.env.WEB_PAGE_STEPS.split(',').map(Number) : null;
    for (let i = 0; i < plan.length; ++i) {
      const step = plan[i];
      if (only && !only.includes(i)) continue;
      const folder = path.join(outFolder, String(i));
      fs.mkdirSync(folder, { recursive: true });
      let result;
      try {
        if (step.kind === 'play') result = await play(session, step, folder);
        else if (step.kind === 'input') result = await input(session, step, folder);
        else if (step.kind === 'landscape') result = await landscape(session, step, folder);
        else if (step.kind === 'loading') result = await loading(session, step, folder);
        else if (step.kind === 'failure') result = await failure(session, step, folder);
        else if (step.kind === 'tabs') {
          result = await tabs(session, step, folder, port, browserSession);
          session = result.nextSession;
          delete result.nextSession;
        } else throw new Error('unknown step kind ' + step.kind);
      } catch (error) {
        result = { passed: false, error: error.message };
      }
      save(folder, 'result.json', JSON.stringify(result, null, 1) + '\n');
      const failedChecks = (result.checks || []).filter((c) => !c.ok).map((c) => c.name + ' (' + JSON.stringify(c.detail) + ')');
      console.log(`web_page: ${i} ${step.kind} (${step.query}): ${result.passed ? 'passed' : 'FAILED'}` +
        (result.error ? ': ' + result.error : '') + (failedChecks.length ? ': ' + failedChecks.join('; ') : '') +
        (result.startup !== undefined ? `; the game started ${result.startup.toFixed(2)} s after the load began, ended after ${result.seconds.toFixed(1)} s` : ''));
      if (!result.passed) status = 1;
    }
  } catch (error) {
    console.error('web_page: ' + error.message);
    status = 1;
  } finally {
    browser.kill('SIGTERM');
    await sleep(300);
    fs.rmSync(profile, { recursive: true, force: true });
  }
  process.exit(status);
})();
