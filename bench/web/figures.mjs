// The web build's figures in headless Chromium at a phone's size (412 x 915 at 2.6, software
// WebGL): bytes a phone fetches, page load to the first frame and to the main menu, frames a second
// during a shuffle, and the wasm heap. Usage: node bench/web/figures.mjs [RUNS] (default 5); medians
// with the range over the runs in brackets. Each run starts a browser with an empty profile, as a
// phone that opens the page for the first time, then reloads it as a returning player.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { Browser, awaitScreen, sleep, startServer, treeRoot, waitFor } from '../../tools/web/cdp.mjs';

const runs = Number(process.argv[2] || 5);
const web = path.join(treeRoot, 'build', 'web');

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const show = (xs, digits = 0) => `${median(xs).toFixed(digits)} (${Math.min(...xs).toFixed(digits)}–${Math.max(...xs).toFixed(digits)})`;

// What the page fetches: the page, its script, the program and its data, the manifest and an icon.
function downloadBytes() {
  const fetched = ['index.html', 'page.js', 'frostpop.js', 'frostpop.wasm', 'frostpop.data', 'manifest.webmanifest'];
  const rows = fetched.map((f) => ({ file: f, raw: statSync(path.join(web, f)).size, br: statSync(path.join(web, `${f}.br`)).size }));
  rows.push({ file: 'icon-192.png', raw: statSync(path.join(web, 'icon-192.png')).size, br: statSync(path.join(web, 'icon-192.png')).size });
  return rows;
}

// Times of one page load, in ms from the start of navigation.
async function loadTimes(tab) {
  return tab.evaluate(`(() => {
    const at = (n) => { const e = performance.getEntriesByName(n)[0]; return e ? e.startTime : null; };
    const files = performance.getEntriesByType('resource').filter((e) => /frostpop\\.(wasm|data|js)/.test(e.name));
    return { firstFrame: at('frostpop-first-frame'), runtime: at('frostpop-runtime-ready'),
             filesThere: Math.max(...files.map((e) => e.responseEnd)) };
  })()`);
}

async function heapBytes(tab) {
  return tab.evaluate('HEAP8.buffer.byteLength');
}

// Frames the page drew a second while the board shuffles (every animation frame runs one frame of
// the game; a frame that takes longer than the display's interval makes the next one late).
async function shuffleFps(tab) {
  await awaitScreen(tab, 'Map', 30000);
  await waitFor('a board at rest', async () => {
    const b = await tab.game('board');
    const sc = await tab.game('screens');
    return b.board && b.atRest && !b.mask && Object.entries(sc.loaded).every(([n, s]) => n === 'Map' || s === 'inactive');
  }, 30000, 100);
  await tab.touchObject('Map/img_props/btn_rearrange');
  await awaitScreen(tab, 'DiagSelection', 10000);
  await sleep(400);
  await tab.evaluate(`(() => {
    window.frostpopFrames = [];
    const count = (t) => { window.frostpopFrames.push(t); requestAnimationFrame(count); };
    requestAnimationFrame(count);
  })()`);
  await tab.touchObject('DiagSelection/img_box/btn_yes');
  // From the first frame the board moves to the one it comes to rest in.
  const start = await waitFor('the shuffle to start', async () => !(await tab.game('board')).atRest && performance.now(), 10000, 10)
    .then(() => tab.evaluate('performance.now()'));
  const end = await waitFor('the shuffle to end', async () => (await tab.game('board')).atRest, 20000, 10)
    .then(() => tab.evaluate('performance.now()'));
  const frames = await tab.evaluate(`window.frostpopFrames.filter((t) => t >= ${start} && t <= ${end}).length`);
  return { fps: (frames * 1000) / (end - start), seconds: (end - start) / 1000 };
}

async function main() {
  const server = await startServer();
  const url = `${server.url}index.html?seed=7`;
  const first = { firstFrame: [], afterFiles: [], heap: [] };
  const back = { firstFrame: [], afterFiles: [], menu: [], heap: [] };
  const fps = [];
  for (let i = 0; i < runs; i++) {
    const browser = await Browser.launch();
    try {
      const tab = await browser.newTab();
      await tab.open(url);
      let t = await loadTimes(tab);
      first.firstFrame.push(t.firstFrame);
      first.afterFiles.push(t.firstFrame - t.filesThere);
      // The road to a saved game: an avatar, then the launch screen.
      await awaitScreen(tab, 'SelectHead');
      await tab.touchObject('SelectHead/img_panel/heads/head (3)');
      await awaitScreen(tab, 'Launch');
      first.heap.push(await heapBytes(tab));
      await waitFor('the save', () => tab.evaluate('window.frostpopPage.saved()'), 10000);

      // A returning player: the launch screen first, one touch to the main menu.
      await tab.reload();
      t = await loadTimes(tab);
      back.firstFrame.push(t.firstFrame);
      back.afterFiles.push(t.firstFrame - t.filesThere);
      await awaitScreen(tab, 'Launch');
      await tab.touchObject('Launch/btn_goMain');
      await awaitScreen(tab, 'Main');
      back.menu.push(await tab.evaluate('performance.now()'));
      await tab.touchObject('Main/menu/btn_pvp');
      await awaitScreen(tab, 'HowToPlay');
      await waitFor('the how-to-play countdown', async () => (await tab.game('find HowToPlay/btn_ok')).object.interactable, 20000);
      await tab.touchObject('HowToPlay/btn_ok');
      const s = await shuffleFps(tab);
      fps.push(s.fps);
      back.heap.push(await heapBytes(tab));
      console.error(`run ${i + 1}: first frame ${first.firstFrame.at(-1).toFixed(0)} ms, returning ${back.firstFrame.at(-1).toFixed(0)} ms, main menu ${back.menu.at(-1).toFixed(0)} ms, shuffle ${s.fps.toFixed(1)} fps over ${s.seconds.toFixed(2)} s`);
    } finally {
      await browser.close();
    }
  }
  server.stop();

  const rows = downloadBytes();
  console.log('| file | bytes | brotli |\n| --- | --- | --- |');
  for (const r of rows) console.log(`| ${r.file} | ${r.raw} | ${r.br} |`);
  const total = rows.reduce((a, r) => a + r.br, 0);
  console.log(`| all | ${rows.reduce((a, r) => a + r.raw, 0)} | ${total} |`);
  const mib = (xs) => xs.map((x) => x / 1048576);
  console.log(`\nruns: ${runs}`);
  console.log(`first visit: page load to first frame ${show(first.firstFrame)} ms; files there to first frame ${show(first.afterFiles)} ms; wasm heap ${show(mib(first.heap), 1)} MiB`);
  console.log(`returning: page load to first frame ${show(back.firstFrame)} ms; files there to first frame ${show(back.afterFiles)} ms; to the main menu (one touch on the launch screen) ${show(back.menu)} ms`);
  console.log(`shuffle: ${show(fps, 1)} frames a second; wasm heap after a contest's shuffle ${show(mib(back.heap), 1)} MiB`);
}

main().catch((e) => { console.error(e); process.exit(1); });
