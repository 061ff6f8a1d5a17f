// Drives the game page in headless Chromium over its DevTools protocol: loads the page with a
// script, waits for the game to end, and writes the trace, the game's captures and a picture
// of the page to an output folder. Run by scripts/web_page_check.sh.
//   node scripts/web_page_check.js CHROMIUM PAGE_ADDRESS OUT_FOLDER QUERY [QUERY...]
// Each QUERY is one load of the page (the same browser profile, so the data folder carries
// over from one load to the next): e.g. "seed=7&screen=540x960&script=window&trace=1".
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const WebSocketClient = typeof WebSocket !== 'undefined' ? WebSocket : require('ws');

const [chromium, address, outFolder, ...queries] = process.argv.slice(2);
if (!chromium || !address || !outFolder || queries.length === 0) {
  console.error('usage: node scripts/web_page_check.js CHROMIUM PAGE_ADDRESS OUT_FOLDER QUERY...');
  process.exit(2);
}
const timeoutMs = Number(process.env.WEB_PAGE_TIMEOUT || 600) * 1000;

function startBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'meadow-web-'));
  const args = ['--headless', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
    '--autoplay-policy=no-user-gesture-required', '--remote-debugging-port=0',
    '--window-size=1080,1920', '--no-first-run', '--no-default-browser-check',
    '--user-data-dir=' + profile, 'about:blank'];
  // Chromium refuses to run as root inside its sandbox; only then is it switched off.
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.unshift('--no-sandbox');
  const browser = spawn(chromium, args, { stdio: ['ignore', 'ignore', 'pipe'] });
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
    this.socket.onmessage = (event) => {
      const message = JSON.parse(typeof event.data === 'string' ? event.data : event.data.toString());
      const pending = message.id && this.waiting.get(message.id);
      if (!pending) return;
      this.waiting.delete(message.id);
      if (message.error) pending.reject(new Error(JSON.stringify(message.error)));
      else pending.resolve(message.result);
    };
    this.opened = new Promise((resolve, reject) => {
      this.socket.onopen = resolve;
      this.socket.onerror = (error) => reject(new Error('DevTools connection: ' + error.message));
    });
  }
  send(method, params = {}) {
    const id = this.next++;
    this.socket.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (result.exceptionDetails) throw new Error(expression + ': ' + result.exceptionDetails.text);
    return result.result.value;
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function pageTarget(endpoint) {
  const port = new URL(endpoint).port;
  for (let i = 0; i < 50; ++i) {
    const list = await (await fetch('http://127.0.0.1:' + port + '/json/list')).json();
    const page = list.find((t) => t.type === 'page');
    if (page) return page.webSocketDebuggerUrl;
    await sleep(200);
  }
  throw new Error('no page in the browser');
}

async function playOnce(session, query, index) {
  const folder = path.join(outFolder, String(index));
  fs.mkdirSync(folder, { recursive: true });
  const started = Date.now();
  await session.send('Page.navigate', { url: address + '?' + query });
  let shownAt = null;
  for (;;) {
    await sleep(250);
    let state = null;
    try {
      // The game's end: the page's exit status, or (the page's loop does not always report
      // the return of main) the trace's end record.
      state = await session.evaluate(`window.meadowPage ? JSON.stringify({started: meadowPage.started,
        exit: meadowPage.exit !== null ? meadowPage.exit
          : (typeof FS !== 'undefined' && FS.analyzePath('/out/trace.jsonl').exists &&
             FS.readFile('/out/trace.jsonl', {encoding: 'utf8'}).includes('"kind":"end"')) ? 0 : null}) : null`);
    } catch (error) {
      state = null;  // the page is between documents
    }
    if (state) {
      const { exit, started: running } = JSON.parse(state);
      if (running && shownAt === null) shownAt = Date.now();
      if (exit !== null) {
        const log = await session.evaluate('meadowPage.log.join("\\n")');
        fs.writeFileSync(path.join(folder, 'log.txt'), log + '\n');
        let trace = '';
        try {
          trace = await session.evaluate("FS.analyzePath('/out/trace.jsonl').exists ? FS.readFile('/out/trace.jsonl', {encoding: 'utf8'}) : ''");
        } catch (error) { trace = ''; }
        fs.writeFileSync(path.join(folder, 'trace.jsonl'), trace);
        for (const line of trace.split('\n')) {
          if (!line.includes('"kind":"screenshot"')) continue;
          const capture = JSON.parse(line).path;
          const absolute = capture.startsWith('/') ? capture : '/' + capture;
          const base64 = await session.evaluate(`(() => { const b = FS.readFile(${JSON.stringify(absolute)}); let s = ''; for (let i = 0; i < b.length; i += 32768) s += String.fromCharCode.apply(null, b.subarray(i, i + 32768)); return btoa(s); })()`);
          fs.writeFileSync(path.join(folder, path.basename(capture)), Buffer.from(base64, 'base64'));
        }
        const picture = await session.send('Page.captureScreenshot', { format: 'png' });
        fs.writeFileSync(path.join(folder, 'page.png'), Buffer.from(picture.data, 'base64'));
        const seconds = ((Date.now() - started) / 1000).toFixed(1);
        const startup = shownAt === null ? 'never' : ((shownAt - started) / 1000).toFixed(2) + ' s';
        console.log(`web_page: load ${index} (${query}) ended with ${exit} after ${seconds} s; game started ${startup} after the load began`);
        return exit;
      }
    }
    if (Date.now() - started > timeoutMs) throw new Error('the game did not end within ' + timeoutMs / 1000 + ' s');
  }
}

(async () => {
  const { browser, endpoint, profile } = await startBrowser();
  let status = 0;
  try {
    const session = new Session(await pageTarget(endpoint));
    await session.opened;
    await session.send('Page.enable');
    await session.send('Runtime.enable');
    for (let i = 0; i < queries.length; ++i) {
      const exit = await playOnce(session, queries[i], i);
      if (exit !== 0) status = 1;
    }
  } catch (error) {
    console.error('web_page: ' + error.message);
    status = 1;
  } finally {
    browser.kill('SIGTERM');
    fs.rmSync(profile, { recursive: true, force: true });
  }
  process.exit(status);
})();
