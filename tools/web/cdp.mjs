// Headless Chromium driven through its DevTools protocol, for the web build's test and figures:
// the browser, a phone-sized tab with touch, the game's state read through the page, real touches.
// The protocol runs over a pipe (--remote-debugging-pipe), so no port is opened and no WebSocket
// client is needed: messages are JSON, each ended by a NUL byte.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync, createWriteStream } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const here = path.dirname(fileURLToPath(import.meta.url));
export const treeRoot = path.resolve(here, '..', '..');

// A phone: 412 x 915 CSS pixels at a device pixel ratio of 2.6 (1071 x 2379 pixels).
export const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.6, mobile: true };

export async function waitFor(what, fn, timeoutMs = 20000, everyMs = 100) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      last = await fn();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} (last: ${last instanceof Error ? last.message : JSON.stringify(last)})`);
    await sleep(everyMs);
  }
}

// build/web/ served on a free port of 127.0.0.1 by tools/web/serve.py.
export async function startServer(root = path.join(treeRoot, 'build', 'web')) {
  const proc = spawn('/usr/bin/python3', [path.join(here, 'serve.py'), '--root', root, '--port', '0', '--quiet'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    proc.stdout.on('data', (d) => {
      text += d;
      const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (m) resolve(m[1]);
    });
    proc.on('exit', (code) => reject(new Error(`serve.py ended with ${code}`)));
  });
  return { url, stop: () => proc.kill('SIGTERM') };
}

function chromiumPath() {
  for (const p of ['/usr/bin/chromium', '/usr/bin/chromium-browser']) if (existsSync(p)) return p;
  throw new Error('no chromium (run tools/web/deps.sh)');
}

export class Browser {
  // `profile`: a folder for the browser's storage; kept between launches when given, so a test can
  // close the whole browser and find the saved game again.
  static async launch({ profile, log } = {}) {
    const own = !profile;
    const dir = profile || mkdtempSync(path.join(tmpdir(), 'frostpop-chromium-'));
    const args = [
      '--headless', '--remote-debugging-pipe', `--user-data-dir=${dir}`, '--no-first-run',
      '--no-default-browser-check', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--mute-audio', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      // A machine without a GPU: WebGL runs in Chromium's software renderer, as the figures say.
      '--ignore-gpu-blocklist', '--window-size=412,915',
    ];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const proc = spawn(chromiumPath(), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const errLog = log ? createWriteStream(log) : null;
    proc.stderr.on('data', (d) => errLog && errLog.write(d));
    const b = new Browser(proc, dir, own);
    await b.send('Target.setDiscoverTargets', { discover: true });
    return b;
  }

  constructor(proc, dir, ownDir) {
    this.proc = proc;
    this.dir = dir;
    this.ownDir = ownDir;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    let buf = Buffer.alloc(0);
    proc.stdio[4].on('data', (chunk) => {
      buf = Buffer.concat([buf, chunk]);
      for (let end = buf.indexOf(0); end >= 0; end = buf.indexOf(0)) {
        const msg = JSON.parse(buf.subarray(0, end).toString('utf8'));
        buf = buf.subarray(end + 1);
        this.dispatch(msg);
      }
    });
    this.exited = new Promise((r) => proc.on('exit', r));
  }

  dispatch(msg) {
    if (msg.id !== undefined) {
      const p = this.pending.get(msg.id);
      if (!p) return;
      this.pending.delete(msg.id);
      if (msg.error) p.reject(new Error(`${p.method}: ${msg.error.message}`));
      else p.resolve(msg.result);
      return;
    }
    for (const l of this.listeners) l(msg);
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.proc.stdio[3].write(`${JSON.stringify(msg)}\0`);
    });
  }

  on(fn) { this.listeners.push(fn); }

  async newTab(size = PHONE) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const tab = new Tab(this, targetId, sessionId);
    await tab.setUp(size);
    return tab;
  }

  async close() {
    try { await Promise.race([this.send('Browser.close'), sleep(3000)]); } catch (e) { /* already gone */ }
    await Promise.race([this.exited, sleep(5000)]);
    if (this.proc.exitCode === null) this.proc.kill('SIGKILL');
    if (this.ownDir) rmSync(this.dir, { recursive: true, force: true });
  }
}

export class Tab {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    // What the page said on its console and what it threw: the test fails on errors.
    this.console = [];
    browser.on((msg) => {
      if (msg.sessionId !== sessionId) return;
      if (msg.method === 'Runtime.consoleAPICalled') {
        const text = msg.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || a.type)).join(' ');
        this.console.push({ level: msg.params.type, text });
      } else if (msg.method === 'Runtime.exceptionThrown') {
        const d = msg.params.exceptionDetails;
        this.console.push({ level: 'exception', text: (d.exception && d.exception.description) || d.text });
      } else if (msg.method === 'Log.entryAdded') {
        this.console.push({ level: msg.params.entry.level, text: `${msg.params.entry.source}: ${msg.params.entry.text}` });
      }
    });
  }

  send(method, params) { return this.browser.send(method, params, this.sessionId); }

  async setUp(size) {
    await this.send('Runtime.enable');
    await this.send('Log.enable');
    await this.send('Page.enable');
    await this.send('Emulation.setDeviceMetricsOverride', size);
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }

  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`page: ${r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text}`);
    return r.result.value;
  }

  async open(url) {
    const before = await this.evaluate('performance.timeOrigin');
    await this.send('Page.navigate', { url });
    await this.firstFrame(before);
  }

  async reload() {
    const before = await this.evaluate('performance.timeOrigin');
    await this.send('Page.reload', { ignoreCache: false });
    await this.firstFrame(before);
  }

  // The first frame of a page other than the one whose time origin was `before`.
  firstFrame(before, timeoutMs = 30000) {
    return waitFor('the first frame', () => this.evaluate(
      `performance.timeOrigin !== ${before} && performance.getEntriesByName('frostpop-first-frame').length > 0`), timeoutMs);
  }

  // One question to the running game in the headless driver's words (only those that read).
  async game(command) {
    const text = await this.evaluate(
      `Module.ccall('frostpop_page_inspect', 'string', ['string'], [${JSON.stringify(command)}])`);
    const answer = JSON.parse(text);
    if (!answer.ok) throw new Error(`${command}: ${answer.error}`);
    return answer;
  }

  // Canvas pixels per CSS pixel, as the page laid it out.
  async pixelRatio() {
    return this.evaluate("(() => { const c = document.getElementById('canvas'); return c.width / c.getBoundingClientRect().width; })()");
  }

  // A finger down at a point in CSS pixels, held for a moment, and lifted.
  async touch(x, y, holdMs = 60) {
    const point = { x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 };
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
    await sleep(holdMs);
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  // Touches the centre of a game object, from where the game says it is drawn (output pixels),
  // once it has come to rest there: as a player would, not while a screen still slides in.
  async touchObject(objectPath) {
    // Still: the same place over a few of the game's frames (a slow frame may last longer than
    // the time between two looks).
    let last = null;
    const o = await waitFor(`${objectPath} to show and stand still`, async () => {
      const now = (await this.game(`find ${objectPath}`)).object;
      now.frame = (await this.game('clock')).frame;
      const same = last && now.activeInHierarchy && JSON.stringify(now.rect) === JSON.stringify(last.rect);
      if (!same) last = now;
      return same && now.frame - last.frame >= 4 ? now : null;
    }, 15000, 50);
    const ratio = await this.pixelRatio();
    const r = o.rect;
    await this.touch((r.x + r.w / 2) / ratio, (r.y + r.h / 2) / ratio);
  }

  async close() { await this.browser.send('Target.closeTarget', { targetId: this.targetId }); }
}

// The game's screens: `screen` on top, no other still opening or closing.
export async function settled(tab, screen) {
  const sc = await tab.game('screens');
  if (sc.top !== screen || sc.pending !== null) return false;
  const shown = new Set(Object.values(sc.ui || {}));
  for (const [name, state] of Object.entries(sc.loaded || {})) if (state !== 'inactive' && !shown.has(name)) return false;
  return true;
}

export function awaitScreen(tab, screen, timeoutMs = 20000) {
  return waitFor(`the ${screen} screen`, () => settled(tab, screen), timeoutMs);
}
