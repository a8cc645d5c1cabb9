// The web build in a real browser: headless Chromium at a phone's size with touch, playing the road
// of a game by touches (avatar, main menu, settings, a contest to its end), the back gesture, a
// hidden tab, and a reload and a closed tab that must keep the progress and the settings; no console
// errors anywhere. Run by tools/web/test.sh; prints one line per check and "N passed, N failed".
import { Browser, awaitScreen, settled, sleep, startServer, waitFor } from './cdp.mjs';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

let passed = 0;
let failed = 0;
function check(what, ok, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${!ok && detail ? `: ${detail}` : ''}`);
  return ok;
}

const points = (n) => 20 * n * n + 20;

// The largest group of touching blocks of one colour on a board at rest (as the `board` command
// tells it), or null when none has two blocks.
function largestGroup(board) {
  const at = new Map();
  for (const s of board.slots) if (s.exists && s.state !== 'dead') at.set(`${s.x},${s.y}`, s);
  const seen = new Set();
  let best = null;
  for (const s of at.values()) {
    const key = `${s.x},${s.y}`;
    if (seen.has(key) || s.color === 'rainbow') continue;
    const group = [];
    const todo = [s];
    seen.add(key);
    while (todo.length) {
      const c = todo.pop();
      group.push(c);
      for (const [dx, dy] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
        const k = `${c.x + dx},${c.y + dy}`;
        const n = at.get(k);
        if (n && !seen.has(k) && n.color === s.color) {
          seen.add(k);
          todo.push(n);
        }
      }
    }
    if (group.length >= 2 && (!best || group.length > best.length)) best = group;
  }
  return best;
}

async function onlyTheBoardIsUp(tab) {
  const sc = await tab.game('screens');
  for (const [name, state] of Object.entries(sc.loaded)) if (name !== 'Map' && state !== 'inactive') return false;
  if (sc.pending !== null) return false;
  return !(await tab.game('find Map/img_loading')).object.activeInHierarchy;
}

// The board once it takes a touch (nothing moving, no mask, no other screen), or its settlement.
function boardAtRest(tab, timeoutMs = 30000) {
  return waitFor('a board at rest', async () => {
    const b = await tab.game('board');
    if (b.isSettlement) return b;
    if (!b.board || b.mask || b.removing || !b.atRest) return null;
    return (await onlyTheBoardIsUp(tab)) ? b : null;
  }, timeoutMs, 80);
}

async function touchBlock(tab, block) {
  const ratio = await tab.pixelRatio();
  await tab.touch(block.screen[0] / ratio, block.screen[1] / ratio);
}

// Plays the contest greedily by touch until a result screen is up; returns its name and the taps.
async function playContest(tab, deadline) {
  let taps = 0;
  let level = -1;
  while (Date.now() < deadline) {
    const top = (await tab.game('screens')).top;
    if (['Revive', 'Defeat', 'Win'].includes(top)) return { ending: top, taps };
    const b = await waitFor('the board or a result', async () => {
      const t = (await tab.game('screens')).top;
      if (['Revive', 'Defeat', 'Win'].includes(t)) return { result: t };
      const board = await tab.game('board');
      if (board.isSettlement || !board.board || board.mask || board.removing || !board.atRest) return null;
      return (await onlyTheBoardIsUp(tab)) ? board : null;
    }, 60000, 80);
    if (b.result) continue;
    if (b.curLevel !== level) {
      level = b.curLevel;
      console.log(`     level ${level + 1}`);
    }
    const group = largestGroup(b);
    if (!group) {
      await sleep(200);  // the board settles by itself
      continue;
    }
    await touchBlock(tab, group[0]);
    taps++;
    await sleep(120);
  }
  return { ending: 'none', taps };
}

function consoleTrouble(tab) {
  // Errors and exceptions of any kind, and every line the game wrote to its error output.
  return tab.console.filter((c) => ['error', 'exception', 'assert'].includes(c.level) || /^\[frostpop\]/.test(c.text));
}

async function main() {
  const profile = mkdtempSync(path.join(tmpdir(), 'frostpop-web-test-'));
  const server = await startServer();
  let browser = await Browser.launch({ profile, log: path.join(profile, '..', 'frostpop-web-test-chromium.log') });
  const url = `${server.url}index.html?seed=7`;
  const started = Date.now();
  try {
    let tab = await browser.newTab();
    await tab.open(url);
    const dims = await tab.evaluate(
      "(() => { const c = document.getElementById('canvas'); const r = c.getBoundingClientRect(); return [c.width, c.height, r.width, r.height, devicePixelRatio]; })()");
    check('the canvas fills the phone screen at its pixel ratio (1071 x 2379 at 2.6)',
      dims[2] === 412 && dims[3] === 915 && Math.abs(dims[0] - 412 * 2.6) <= 1 && Math.abs(dims[1] - 915 * 2.6) <= 1,
      JSON.stringify(dims));
    check('the loading card has gone', await waitFor('the loading card to go', () => tab.evaluate(
      "getComputedStyle(document.getElementById('loading')).display === 'none'"), 5000).catch(() => false));

    // The road of a first start, by touch.
    await awaitScreen(tab, 'SelectHead');
    await tab.touchObject('SelectHead/img_panel/heads/head (3)');
    await awaitScreen(tab, 'Launch');
    check('the touched avatar is taken', (await tab.game('kv playerHead')).string === 'head (3)');
    await tab.touchObject('Launch/btn_goMain');
    await awaitScreen(tab, 'Main');
    check('a touch on the launch screen reaches the main menu', true);

    // One touch, one press: a button that opens a screen opens it once, and the frame that follows
    // has no second press from a mouse event the browser made up from the touch.
    await tab.touchObject('Main/menu/btn_settings');
    await awaitScreen(tab, 'Settings');
    const before = await tab.game('find Settings/style/tg/day');
    await tab.touchObject('Settings/style/tg/day');
    await waitFor('the day theme', async () => (await tab.game('kv style')).int === 1, 5000).catch(() => null);
    check('a touch on a theme tile switches the theme once', (await tab.game('kv style')).int === 1 &&
      (await tab.game('find Settings/style/tg/day')).object.isOn && !before.object.isOn);
    const track = (await tab.game('find Settings/slider_bgm/track')).object.rect;
    const ratio = await tab.pixelRatio();
    await tab.touch((track.x + 0.8 * track.w) / ratio, (track.y + track.h / 2) / ratio);
    await sleep(300);
    const bgm = (await tab.game('kv bgm')).float;
    check('a touch on the music slider sets the music volume', Math.abs(bgm - 0.8) < 0.05, `bgm ${bgm}`);
    const scroll = await tab.evaluate('[scrollX, scrollY, visualViewport.scale]');
    check('touches neither scroll nor zoom the page', scroll[0] === 0 && scroll[1] === 0 && scroll[2] === 1, JSON.stringify(scroll));
    const audio = await tab.evaluate('Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"');
    check('the first touches started the sound', audio === 'running', audio);

    // The browser's back: the game's back action (the settings close), not leaving the page.
    await tab.evaluate('history.back()');
    await awaitScreen(tab, 'Main', 5000).catch(() => null);
    check('the back gesture closes the settings and stays on the page',
      (await settled(tab, 'Main')) && (await tab.evaluate('location.search')) === '?seed=7');

    // A contest, by touch: the first touch on the largest group scores its points.
    await tab.touchObject('Main/menu/btn_pvp');
    await awaitScreen(tab, 'HowToPlay');
    await waitFor('the how-to-play countdown', async () => (await tab.game('find HowToPlay/btn_ok')).object.interactable, 20000);
    await tab.touchObject('HowToPlay/btn_ok');
    await awaitScreen(tab, 'Map');
    const first = await boardAtRest(tab);
    const group = largestGroup(first);
    await touchBlock(tab, group[0]);
    const scored = await waitFor('the first points', async () => {
      const s = (await tab.game('state')).totalScore;
      return s > 0 ? s : null;
    }, 10000).catch(() => 0);
    check(`a touch on a group of ${group.length} scores ${points(group.length)}`, scored === points(group.length), `score ${scored}`);

    // A hidden tab pauses the game and its music. Headless Chromium keeps its one tab visible, so
    // the page is told it is hidden the way a browser tells it: the visibility state and its event.
    await tab.evaluate(`(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    })()`);
    await sleep(300);
    const paused = await tab.game('clock');
    await sleep(500);
    const later = await tab.game('clock');
    const ctxHidden = await tab.evaluate('Module.SDL2.audioContext.state');
    check('a hidden tab pauses the game and its sound',
      paused.timeScale === 0 && later.time === paused.time && ctxHidden === 'suspended',
      `${JSON.stringify(paused)} ${JSON.stringify(later)} audio ${ctxHidden}`);
    await tab.evaluate(`(() => {
      delete document.hidden; delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    })()`);
    await sleep(500);
    const resumed = await tab.game('clock');
    check('showing the tab again lets the game go on', resumed.timeScale === 1 && resumed.time > later.time, JSON.stringify(resumed));

    const contest = await playContest(tab, started + 9 * 60 * 1000);
    check(`the contest is played to its end by touch (${contest.taps} touches, ${contest.ending})`, contest.ending !== 'none');
    if (contest.ending === 'Revive') {
      await tab.touchObject('Revive/btn_no');
      await awaitScreen(tab, 'Defeat');
    }
    if (contest.ending === 'Revive' || contest.ending === 'Defeat') {
      await tab.touchObject('Defeat/btn_no');
    } else if (contest.ending === 'Win') {
      await tab.touchObject('Win/btn_no');
    }
    await awaitScreen(tab, 'Main', 20000).catch(() => null);
    check('the result screen leads back to the main menu', await settled(tab, 'Main'));

    const saved = {};
    for (const key of ['playerHead', 'style', 'bgm', 'userdata']) saved[key] = await tab.game(`kv ${key}`);
    await waitFor('the store copied to IndexedDB', () => tab.evaluate('window.frostpopPage.saved()'), 10000);

    // What a returning player finds: a reload, then a closed tab and a fresh browser on the profile.
    const sameStore = async (t, when) => {
      await awaitScreen(t, 'Launch');
      for (const [key, value] of Object.entries(saved)) {
        const now = await t.game(`kv ${key}`);
        check(`${when}: ${key} is kept`, JSON.stringify(now) === JSON.stringify(value), `${JSON.stringify(now)} against ${JSON.stringify(value)}`);
      }
      await t.touchObject('Launch/btn_goMain');
      await awaitScreen(t, 'Main');
      await t.touchObject('Main/menu/btn_settings');
      await awaitScreen(t, 'Settings');
      check(`${when}: the settings screen shows the day theme`, (await t.game('find Settings/style/tg/day')).object.isOn);
      await t.touchObject('Settings/btn_close');
      await awaitScreen(t, 'Main');
      await t.touchObject('Main/menu/btn_pvp');
      await awaitScreen(t, 'Map');
      check(`${when}: no how-to-play screen before the contest`, true);
    };
    await tab.reload();
    await sameStore(tab, 'after a reload');
    let trouble = consoleTrouble(tab);
    await tab.close();
    await browser.close();
    browser = await Browser.launch({ profile });
    tab = await browser.newTab();
    await tab.open(url);
    await sameStore(tab, 'after closing the browser');
    trouble = trouble.concat(consoleTrouble(tab));
    check('no errors on the console', trouble.length === 0, trouble.map((c) => `${c.level}: ${c.text}`).join(' | '));
  } catch (e) {
    check('the test ran to its end', false, e.stack || String(e));
  } finally {
    await browser.close();
    server.stop();
    rmSync(profile, { recursive: true, force: true });
  }
  console.log(`web: ${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main();
