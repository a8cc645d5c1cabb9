// Frostpop's page around the game: where the saved game lives (IndexedDB), the loading card, the
// first touch that may start sound, the back gesture, a hidden tab, and the game's console lines.
'use strict';

(function () {
  const SAVE_DIR = '/save';  // the store's folder ($XDG_DATA_HOME), kept in IndexedDB
  const loading = document.getElementById('loading');
  const statusLine = document.getElementById('status');
  const progress = document.getElementById('progress');
  const canvas = document.getElementById('canvas');
  const version = document.currentScript.dataset.version || '';

  // Times the test and the README's figures read: performance.getEntriesByName('frostpop-first-frame').
  const mark = (name) => { try { performance.mark(name); } catch (e) { /* old browser */ } };

  function fail(text) {
    loading.classList.remove('gone');
    loading.classList.add('failed');
    statusLine.textContent = text;
  }

  // Flags for the game from the address: ?seed=7 fixes the random sequence, ?developer turns the
  // diagnostic log on.
  const args = [];
  const query = new URLSearchParams(location.search);
  if (/^\d{1,19}$/.test(query.get('seed') || '')) args.push('--seed', query.get('seed'));
  if (query.has('developer')) args.push('--developer');

  // One copy to IndexedDB at a time; a write during a copy asks for one more after it.
  let saving = false, saveAgain = false;
  function saveFiles() {
    if (saving) { saveAgain = true; return; }
    saving = true;
    FS.syncfs(false, (err) => {
      saving = false;
      if (err) console.error('frostpop: the saved game could not be written to the browser\'s storage', err);
      if (saveAgain) { saveAgain = false; saveFiles(); }
    });
  }

  function loadSavedFiles() {
    FS.mkdir(SAVE_DIR);
    FS.mount(IDBFS, {}, SAVE_DIR);
    ENV.XDG_DATA_HOME = SAVE_DIR;
    // No folder for the raster and sound caches: they would only be a second copy in memory.
    ENV.HOME = '';
    Module.addRunDependency('frostpop-saved-files');
    FS.syncfs(true, (err) => {
      // Without storage (a private window that refuses IndexedDB) the game still plays, unsaved.
      if (err) console.warn('frostpop: no saved game could be read from the browser\'s storage', err);
      Module.removeRunDependency('frostpop-saved-files');
    });
  }

  let firstFrame = false;
  window.Module = {
    canvas,
    arguments: args,
    locateFile: (path, prefix) => `${prefix}${path}${version ? `?v=${version}` : ''}`,
    preRun: [loadSavedFiles],
    print: (line) => console.log(line),
    printErr: (line) => (/^\[frostpop\] error:/.test(line) ? console.error(line) : console.warn(line)),
    setStatus: (text) => {
      // "Downloading data... (done/total)" while the data file arrives.
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) progress.style.width = `${Math.round((100 * Number(m[1])) / Number(m[2]))}%`;
    },
    monitorRunDependencies: (left) => { if (left === 0) progress.style.width = '100%'; },
    onRuntimeInitialized: () => mark('frostpop-runtime-ready'),
    onAbort: (what) => fail(`出错了，请刷新页面重试。(${what})`),
    frostpopFirstFrame: () => {
      if (firstFrame) return;
      firstFrame = true;
      mark('frostpop-first-frame');
      document.addEventListener('visibilitychange', onVisibility);
      loading.classList.add('gone');
      setTimeout(() => { loading.style.display = 'none'; }, 300);
    },
    frostpopSaveFiles: saveFiles,
  };
  window.addEventListener('error', (e) => { if (!firstFrame) fail(`加载失败，请刷新页面重试。(${e.message})`); });

  const game = (name) => (Module.calledRun && Module[`_frostpop_page_${name}`]) || null;

  // Sound may start only inside a player's gesture (touchend, pointerup, a key: what a browser
  // counts as one; touchstart is not). The same gesture arms the back trap: a history entry made
  // without one is skipped by the browser's back button.
  let trapArmed = false;
  function onGesture() {
    const startSound = game('start_sound');
    if (startSound) startSound();
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
    if (!trapArmed && Module.calledRun) {
      history.pushState({ frostpop: 'game' }, '');
      trapArmed = true;
    }
  }
  for (const type of ['touchend', 'pointerup', 'keydown']) window.addEventListener(type, onGesture, true);

  // The back gesture or button leaves the trap entry: the game presses its back button instead.
  // Two backs in a row without a touch between them leave the page, as a phone's back would.
  window.addEventListener('popstate', () => {
    if (!trapArmed) return;
    trapArmed = false;
    const back = game('back');
    if (back) back();
  });

  // No page scrolling, pinching or double-tap zoom over the game (touch-action covers most
  // browsers; Safari also wants these).
  const stop = (e) => e.preventDefault();
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop);
  document.addEventListener('dblclick', stop);

  // A hidden tab gets no animation frames, so the game would not hear of it until it came back: one
  // frame runs at once to pause the game and its music, and the sound output stops. Listened to
  // from the first frame on, after SDL's own listener, which turns it into the window's hidden event.
  function onVisibility() {
    const frame = game('frame');
    if (frame) frame();
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx) return;
    if (document.hidden) ctx.suspend();
    else if (ctx.state === 'suspended') ctx.resume();
  }

  // For tests and the curious: whether every write has reached IndexedDB.
  window.frostpopPage = { saved: () => !saving && !saveAgain };

  // The store is copied after every write; this catches one the tab closed during.
  window.addEventListener('pagehide', () => { if (Module.calledRun) saveFiles(); });
})();
