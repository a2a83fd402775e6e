// Velkaro's web build in headless Chromium, on a phone: 360 x 640, two device
// pixels a point, real touch events. The page is served as `make web` serves it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync, spawnSync } from 'node:child_process';
import { serve, launchChromium, seedProgress, freePort } from './site.mjs';

const WEB = process.env.VELKARO_WEB_DIR || path.resolve('../../build-web');
const BIN = process.env.VELKARO_BIN || path.resolve('../../build/velkaro');
const SRC = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const COPIED = 'Teks disalin. Tempel untuk membagikan.';

const levels = JSON.parse(execFileSync(BIN, ['--levels-json'], { maxBuffer: 64 << 20 }));
const level = (L) => levels.find((l) => l.level === L);
// The accepted answer that the level's own tiles spell (one with no decoy letter).
function tileAnswer(L) {
  const lv = level(L);
  return lv.answers.find((a) => lv.decoys.every((d) => !a.includes(d.slice(1))));
}

let browser;
let site;

before(async () => {
  assert.ok(fs.existsSync(path.join(WEB, 'velkaro.wasm')), `no web build in ${WEB} (make web-build)`);
  browser = await launchChromium();
  site = await serve(WEB);
});

after(async () => {
  if (browser) await browser.close();
  if (site) await site.close();
});

const phone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

// A page whose console errors, uncaught exceptions and failed requests are kept.
async function newPage(ctx) {
  const page = await ctx.newPage();
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  page.on('requestfailed', (r) => {
    // (A picture still being decoded when the page reloads is dropped with it.)
    if (r.url().startsWith('blob:') && (r.failure() || {}).errorText === 'net::ERR_ABORTED') return;
    page.errors.push(`request failed: ${r.url()}`);
  });
  return page;
}

const vk = (page, fn, ...args) => page.evaluate(([f, a]) => window.velkaro[f](...a), [fn, args]);

// Holds back the page's requests for `pattern` until release() is called;
// asked() counts them.
async function holdBack(page, pattern) {
  let release;
  const held = new Promise((r) => { release = r; });
  let asked = 0;
  await page.route(pattern, async (route) => {
    ++asked;
    await held;
    await route.continue();
  });
  return { release, asked: () => asked };
}

async function waitScreen(page, name, timeout = 20000) {
  await page.waitForFunction((n) => window.velkaro && window.velkaro.screen() === n, name, { timeout });
}

// A real touch at a point of the 360 x 640 logical screen.
async function tapAt(page, lx, ly) {
  const r = await page.locator('#canvas').boundingBox();
  await page.touchscreen.tap(r.x + lx * (r.width / 360), r.y + ly * (r.height / 640));
}

// A real touch on the centre of the i-th active element of a kind.
async function tap(page, kind, i = 0) {
  const box = await vk(page, 'box', kind, i);
  assert.ok(box, `${kind} #${i} is on the screen (${await vk(page, 'screen')})`);
  await tapAt(page, (box.l + box.r) / 2, (box.t + box.b) / 2);
}

async function start(page, url = site.url) {
  await page.goto(url);
  await waitScreen(page, 'rmmain');
}

// From the menu through the map and group 1 to level 1.
async function openLevel1(page) {
  await tap(page, 'olinkmap');
  await waitScreen(page, 'rmain');
  await tap(page, 'OLV1');
  await waitScreen(page, 'rmLevel1');
  await tap(page, 'orm1');
  await waitScreen(page, 'rm1');
}

// The house card that the interlude shows at its start (when online), closed with its button.
async function closeCard(page) {
  const st = await vk(page, 'state');
  if (!st.card) return;
  await tapAt(page, st.closeX, st.closeY);
  await page.waitForFunction(() => !window.velkaro.state().card, null, { timeout: 5000 });
}

// The level on the screen solved by its tiles and Enter, up to the card; the house card is closed.
async function solveHere(page, L, close = true) {
  const word = tileAnswer(L);
  const used = {};
  let typed = '';
  for (const c of word) {
    await tap(page, 'O' + c, (used[c] = (used[c] || 0) + 1) - 1);
    typed += c;
    await page.waitForFunction((t) => window.velkaro.state().text === t, typed, { timeout: 5000 });
  }
  await tap(page, 'oEnter1');
  await waitScreen(page, 'r1');
  if (close) await closeCard(page);
}

// Level 1 from the menu, solved by its tiles.
async function playLevel1(page) {
  await openLevel1(page);
  await solveHere(page, 1);
}

const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
// The files of this build, as its service worker lists them.
const swFiles = () => JSON.parse(/^const FILES = (\[.*\]);$/m.exec(fs.readFileSync(path.join(WEB, 'sw.js'), 'utf8'))[1]
  .replace(/'/g, '"'));
const canvasPixels = (page) => page.evaluate(() => {
  const el = document.getElementById('canvas');
  return Array.from(el.getContext('2d').getImageData(0, 0, el.width, el.height).data.filter((_, i) => i % 4 !== 3 && i % 397 === 0));
});

test('the page starts on a phone without a console error and reaches the menu', async (t) => {
  const ctx = await browser.newContext(phone);
  const page = await newPage(ctx);
  await start(page);
  assert.deepEqual(page.errors, []);

  // The canvas fills the phone's screen at its device pixels, so text is crisp.
  const c = await page.evaluate(() => {
    const el = document.getElementById('canvas');
    const r = el.getBoundingClientRect();
    return { w: el.width, h: el.height, cw: r.width, ch: r.height,
             scrollable: document.scrollingElement.scrollHeight > innerHeight };
  });
  assert.deepEqual(c, { w: 720, h: 1280, cw: 360, ch: 640, scrollable: false });

  // The menu is drawn: its background, buttons and text make many colours.
  const colours = await page.evaluate(() => {
    const el = document.getElementById('canvas');
    const d = el.getContext('2d').getImageData(0, 0, el.width, el.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4 * 97) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  });
  assert.ok(colours > 50, `only ${colours} colours on the menu`);
  assert.ok(await page.evaluate(() => document.fonts.check('17px "vk-Cabin-Bold"')), 'the riddle face is loaded');

  const timing = await vk(page, 'timing');
  assert.ok(timing.firstFrame >= timing.ready && timing.ready > 0);
  t.diagnostic(`time to first frame: ${timing.firstFrame.toFixed(0)} ms after navigation ` +
               `(saved progress, fonts and pictures ready at ${timing.ready.toFixed(0)} ms)`);
  // What a phone downloads: the compressed copy where the build wrote one.
  const sent = (f) => fs.statSync(path.join(WEB, fs.existsSync(path.join(WEB, f + '.br')) ? f + '.br' : f)).size;
  const files = swFiles();
  t.diagnostic(`download: ${files.length} files, ${kb(files.reduce((n, f) => n + sent(f), 0))} as served; ` +
               ['velkaro.wasm', 'velkaro.js', 'velkaro.data'].map((f) => `${f} ${kb(sent(f))}`).join(', '));
  await ctx.close();
});

test('level 1 played by touch reaches the card, the share sheet gets level 2\'s text, and the progress survives a reload', async () => {
  const ctx = await browser.newContext(phone);
  await ctx.addInitScript(() => {
    window.__shared = [];
    Object.defineProperty(navigator, 'share', {
      configurable: true,
      value: (data) => { window.__shared.push(data); return Promise.resolve(); },
    });
  });
  const page = await newPage(ctx);
  await start(page);
  const before = await vk(page, 'state');
  assert.ok(before.high < 2, `a fresh browser starts with no progress (high ${before.high})`);
  await playLevel1(page);
  const s = await vk(page, 'state');
  assert.equal(s.skor, 2);
  assert.ok(s.high >= 2);

  await tap(page, 'oQuote');
  await page.waitForFunction(() => window.__shared.length > 0, null, { timeout: 5000 });
  const shared = await page.evaluate(() => window.__shared);
  assert.ok(level(2).share, 'level 2 has a share text');
  assert.deepEqual(shared, [{ title: 'Velkaro', text: level(2).share, url: site.url }]);

  // Saved to IndexedDB: a reload starts the game again and finds the level.
  await page.waitForFunction(() => !window.velkaro.saving(), null, { timeout: 5000 });
  await page.reload();
  await waitScreen(page, 'rmmain');
  const again = await vk(page, 'state');
  assert.ok(again.high >= 2, `progress after the reload: high ${again.high}`);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('a level solved just before the browser loses the tab is kept, though IndexedDB never got it', async () => {
  const ctx = await browser.newContext(phone);
  const page = await newPage(ctx);
  await start(page);
  // From here IndexedDB takes nothing in: as when the tab dies before its write lands.
  await page.evaluate(() => {
    IDBObjectStore.prototype.put = function() { return {}; };
    IDBObjectStore.prototype.delete = function() { return {}; };
  });
  await playLevel1(page);
  assert.ok((await vk(page, 'state')).high >= 2);
  await page.reload();
  await waitScreen(page, 'rmmain');
  const again = await vk(page, 'state');
  assert.equal(again.high, 2, `progress after the reload: high ${again.high}`);
  await ctx.close();
});

test('two tabs of the game keep the larger best level, whichever saves last', async () => {
  const ctx = await browser.newContext(phone);
  const a = await newPage(ctx), b = await newPage(ctx);
  // A tab in the background gets no frames: each is brought to the front to play.
  await a.bringToFront();
  await start(a);
  await b.bringToFront();
  await start(b);  // both start with the same progress
  // A climbs to level 3; then B solves level 1, which it started from.
  await a.bringToFront();
  await playLevel1(a);
  await tap(a, 'oNext0');
  await waitScreen(a, level(2).screen);
  await solveHere(a, 2);
  assert.equal((await vk(a, 'state')).high, 3);
  await b.bringToFront();
  await playLevel1(b);
  // B took A's best in when its own save merged with what was stored.
  await b.waitForFunction(() => window.velkaro.state().high === 3, null, { timeout: 5000 });
  await b.waitForFunction(() => !window.velkaro.saving(), null, { timeout: 5000 });
  await a.bringToFront();
  await a.waitForFunction(() => !window.velkaro.saving(), null, { timeout: 5000 });
  for (const p of [a, b]) {
    await p.bringToFront();
    await p.reload();
    await waitScreen(p, 'rmmain');
    assert.equal((await vk(p, 'state')).high, 3);
  }
  assert.deepEqual([...a.errors, ...b.errors], []);
  await ctx.close();
});

// What the browser's storage holds, read past any refusal a case set up:
// the database's records as text, and the game's copies in localStorage.
const UNSAVED = 'Progres tidak dapat disimpan';
const storedNow = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const out = { idb: {}, ls: {} };
  const get = window.__realGetItem || Storage.prototype.getItem;
  for (let i = 0; i < localStorage.length; ++i) {
    const k = localStorage.key(i);
    if (k.startsWith('velkaro/')) out.ls[k.slice(8)] = get.call(localStorage, k);
  }
  const open = indexedDB.open('/data', 21);
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    const tx = (window.__realTransaction || IDBDatabase.prototype.transaction).call(db, ['FILE_DATA'], 'readonly');
    tx.objectStore('FILE_DATA').openCursor().onsuccess = (e) => {
      const c = e.target.result;
      if (!c) { db.close(); resolve(out); return; }
      const v = c.value;
      if (c.key !== '/data') out.idb[c.key.replace('/data/', '')] = v && ArrayBuffer.isView(v.contents) ? new TextDecoder().decode(v.contents) : String(v && v.contents);
      c.continue();
    };
  };
}));
const bestIn = (text) => { const m = /highscore = (\d+)/.exec(text || ''); return m ? Number(m[1]) : 0; };

test('browser storage that refuses, fails or holds junk: the solve is kept where it can be, and the player told only when it is kept nowhere', async () => {
  // Set up in the page's first load only (as seedProgress does): a reload meets the storage as it is.
  const once = (body) => `if (!sessionStorage.getItem('broken')) { sessionStorage.setItem('broken', '1'); ${body} }`;
  const refuseIdb = `window.__realTransaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function () { throw new DOMException('refused', 'UnknownError'); };`;
  const refuseLs = `window.__realGetItem = Storage.prototype.getItem;
    Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };`;
  const cases = [
    { name: 'IndexedDB refuses every save', init: once(refuseIdb), told: false, keptIn: ['ls'] },
    { name: 'localStorage refuses every copy', init: once(refuseLs), told: false, keptIn: ['idb'] },
    { name: 'neither takes anything', init: once(refuseIdb + refuseLs), told: true, keptIn: [] },
    {
      name: 'one save throws, and the next change goes through',
      init: once(`window.__realTransaction = IDBDatabase.prototype.transaction;
        window.__throwOnce = () => { IDBDatabase.prototype.transaction = function () {
          IDBDatabase.prototype.transaction = window.__realTransaction;
          throw new TypeError('e2.timestamp.getTime is not a function'); }; };`),
      arm: (page) => page.evaluate(() => window.__throwOnce()),
      told: false, keptIn: ['ls'], thenLevel2: true,
    },
    {
      name: 'a record of the folder that cannot be read',
      seed: { key: '/data/xyz1.ini', value: { timestamp: 12345, mode: 0o100666, contents: '[score]' } },
      told: false, keptIn: ['ls', 'idb'], aside: { file: 'xyz1.ini.damaged', has: '[score]' },
    },
    {
      name: 'a file kept as signed bytes, as earlier builds kept them',
      seed: { key: '/data/xyz.ini', value: { timestamp: 'now', mode: 0o100600, contents: '[score]\nhighscore = 1\n' }, int8: true },
      told: false, keptIn: ['ls', 'idb'], noAside: 'xyz.ini.damaged',
    },
    {
      name: 'a damaged copy in localStorage',
      init: once(`localStorage.setItem('velkaro/xyz.ini.bak', '[score]\\nhighscore = dua\\u0001');`),
      told: false, keptIn: ['ls', 'idb'], lsAside: { key: 'xyz.ini.bak.damaged', has: 'highscore = dua' },
    },
  ];
  for (const c of cases) {
    const ctx = await browser.newContext(phone);
    if (c.init) await ctx.addInitScript(c.init);
    if (c.seed) {
      await ctx.addInitScript((seed) => {
        if (sessionStorage.getItem('seeded')) return;
        sessionStorage.setItem('seeded', '1');
        const open = indexedDB.open('/data', 21);
        open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
        open.onsuccess = () => {
          const tx = open.result.transaction('FILE_DATA', 'readwrite');
          const v = { ...seed.value };
          if (v.timestamp === 'now') v.timestamp = new Date();
          if (seed.int8) v.contents = new Int8Array(new TextEncoder().encode(v.contents));
          tx.objectStore('FILE_DATA').put(v, seed.key);
          tx.oncomplete = () => open.result.close();
        };
      }, c.seed);
    }
    const page = await newPage(ctx);
    await start(page);
    await page.waitForFunction(() => !window.velkaro.saving(), null, { timeout: 5000 });
    if (c.arm) await c.arm(page);
    await playLevel1(page);
    // Every save ends, whatever became of it.
    await page.waitForFunction(() => !window.velkaro.saving(), null, { timeout: 5000 });
    if (c.told) await page.waitForFunction((t) => window.velkaro.state().message === t, UNSAVED, { timeout: 5000 });
    else {
      await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
      assert.notEqual((await vk(page, 'state')).message, UNSAVED, `${c.name}: told it could not save`);
    }
    let want = 2;
    if (c.thenLevel2) {
      await tap(page, 'oNext0');
      await waitScreen(page, level(2).screen);
      await solveHere(page, 2);
      await page.waitForFunction(() => !window.velkaro.saving(), null, { timeout: 5000 });
      want = 3;
    }
    const now = await storedNow(page);
    const where = [];
    if (bestIn(now.ls['xyz.ini.bak']) >= want) where.push('ls');
    if (bestIn(now.idb['xyz.ini']) >= want) where.push('idb');
    if (c.thenLevel2) assert.ok(where.includes('idb'), `${c.name}: IndexedDB took the next change (${JSON.stringify(now)})`);
    else assert.deepEqual(where, c.keptIn, `${c.name}: where the solve is kept (${JSON.stringify(now)})`);
    if (c.aside) assert.ok((now.idb[c.aside.file] || '').includes(c.aside.has), `${c.name}: set aside (${JSON.stringify(now.idb)})`);
    if (c.noAside) assert.equal(now.idb[c.noAside], undefined, `${c.name}: nothing set aside`);
    if (c.lsAside) assert.ok((now.ls[c.lsAside.key] || '').includes(c.lsAside.has), `${c.name}: set aside (${JSON.stringify(now.ls)})`);
    // And a reload finds it where it was kept.
    await page.reload();
    await waitScreen(page, 'rmmain');
    const high = (await vk(page, 'state')).high;
    if (c.keptIn.length) assert.equal(high, want, `${c.name}: after a reload`);
    else assert.ok(high < 2, `${c.name}: after a reload, high ${high}`);
    await ctx.close();
  }
});

test('Escape and the browser\'s back gesture are the back key; leaving the menu ends the game, and a back then leaves the page', async () => {
  const ctx = await browser.newContext(phone);
  const page = await newPage(ctx);
  await start(page);
  await openLevel1(page);
  await page.keyboard.press('Escape');
  await waitScreen(page, 'rmmain');  // level 1 goes back to the menu

  const url = page.url();
  await page.goBack({ waitUntil: 'commit' }).catch(() => {});
  await waitScreen(page, 'ended');
  assert.equal(page.url(), url, 'the page stays');
  assert.equal(await vk(page, 'ended'), true);
  // The plain closing screen: one colour of background and white text.
  const px = await page.evaluate(() => {
    const el = document.getElementById('canvas');
    const g = el.getContext('2d');
    const at = (x, y) => Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3));
    let white = 0;
    const row = g.getImageData(0, el.height / 2 - 10, el.width, 20).data;
    for (let i = 0; i < row.length; i += 4) if (row[i] > 240 && row[i + 1] > 240 && row[i + 2] > 240) ++white;
    return { corner: at(4, 4), white };
  });
  assert.deepEqual(px.corner, [0x1a, 0x1d, 0x4e]);
  assert.ok(px.white > 100, 'the thanks are written across the middle');
  const frame = (await vk(page, 'state')).frame;
  await page.waitForTimeout(300);
  assert.equal((await vk(page, 'state')).frame, frame, 'no game frame runs after the end');
  assert.deepEqual(page.errors, []);
  // A back on the end page goes through: the page is left (an installed app closes).
  await page.goBack({ waitUntil: 'commit' }).catch(() => {});
  await page.waitForURL((u) => u.href !== url, { timeout: 5000 });
  await ctx.close();
});

test('the end page starts a new game at a tap on "Main lagi", with the progress kept', async () => {
  const ctx = await browser.newContext(phone);
  await seedProgress(ctx, 7);
  const page = await newPage(ctx);
  await start(page);
  assert.equal((await vk(page, 'state')).high, 7);
  await tap(page, 'omenuexit');  // the menu's exit button ends the game
  await waitScreen(page, 'ended');
  // A tap beside the button does nothing; on it, the game starts again.
  await tapAt(page, 40, 600);
  await page.waitForTimeout(300);
  assert.equal(await vk(page, 'ended'), true);
  const end = await canvasPixels(page);
  await tapAt(page, 180, 408);
  await page.waitForFunction(() => window.velkaro && window.velkaro.screen() !== 'ended' && window.velkaro.screen() !== '',
    null, { timeout: 20000 });
  await waitScreen(page, 'rmmain');
  assert.notDeepEqual(await canvasPixels(page), end);
  assert.equal((await vk(page, 'state')).high, 7);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('a keyboard plays a level: letters tap their tiles, Backspace clears, Enter answers', async () => {
  const ctx = await browser.newContext(phone);  // a phone with a keyboard
  const page = await newPage(ctx);
  await start(page);
  await openLevel1(page);
  const word = tileAnswer(1);
  const text = (t) => page.waitForFunction((w) => window.velkaro.state().text === w, t, { timeout: 5000 });
  const letters = new Set(level(1).tiles.map((k) => (k === 'S2' ? 'S' : k.slice(1))));
  const missing = [...'ABCDEFGHIJKLMNOPQRSTUVWXYZ'].find((c) => !letters.has(c));
  // A letter with no tile on the screen types nothing; one with a tile types it.
  if (missing) await page.keyboard.press(missing.toLowerCase());
  await page.keyboard.press(word[0].toLowerCase());
  await text(word[0]);
  await page.keyboard.press('Backspace');
  await text('');
  // Each letter takes the next tile of that letter still free; Enter judges the line.
  for (let i = 0; i < word.length; ++i) {
    await page.keyboard.press(word[i].toLowerCase());
    await text(word.slice(0, i + 1));
  }
  await page.keyboard.press('Enter');
  await waitScreen(page, 'r1');
  assert.equal((await vk(page, 'state')).skor, 2);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('without a share sheet the text goes to the clipboard, with a notice', async () => {
  const ctx = await browser.newContext(phone);
  await ctx.addInitScript(() => {
    window.__copied = [];
    Object.defineProperty(Navigator.prototype, 'share', { configurable: true, value: undefined });
    Object.defineProperty(navigator, 'clipboard', {
      configurable: true,
      value: { writeText: (t) => { window.__copied.push(t); return Promise.resolve(); } },
    });
  });
  const page = await newPage(ctx);
  await start(page);
  await playLevel1(page);
  await tap(page, 'oQuote');
  await page.waitForFunction((m) => window.velkaro.state().message === m, COPIED, { timeout: 5000 });
  assert.deepEqual(await page.evaluate(() => window.__copied), [level(2).share]);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// (Headless Chromium lets any page play at once, so the unlocking on the first
// tap that phones need cannot be seen here; what the game plays can.)
test('the menu tune loops on the menu and stops with the sound button or on leaving the menu', async () => {
  const ctx = await browser.newContext(phone);
  const page = await newPage(ctx);
  await start(page);
  const tune = (a) => a.playing.filter((p) => p.name === 'snawal' && p.loop).length;
  await tapAt(page, 180, 40);  // on no button
  await page.waitForFunction(() => window.velkaro.audio().state === 'running', null, { timeout: 5000 });
  await page.waitForFunction(() => window.velkaro.audio().playing.some((p) => p.name === 'snawal' && p.loop), null, { timeout: 5000 });
  assert.equal(tune(await vk(page, 'audio')), 1, 'one menu tune');

  await tap(page, 'osound');  // off: everything stops
  await page.waitForFunction(() => window.velkaro.audio().playing.length === 0, null, { timeout: 5000 });
  assert.equal((await vk(page, 'state')).sound, 1);
  await tap(page, 'osound');  // on again: the tune comes back
  await page.waitForFunction(() => window.velkaro.audio().playing.some((p) => p.name === 'snawal'), null, { timeout: 5000 });
  assert.equal((await vk(page, 'state')).sound, 0);

  await tap(page, 'olinkmap');  // leaving the menu stops its tune
  await waitScreen(page, 'rmain');
  await page.waitForFunction(() => !window.velkaro.audio().playing.some((p) => p.name === 'snawal'), null, { timeout: 5000 });

  // Back on the menu with the sound running, both of its elements start the tune: it plays once.
  await page.keyboard.press('Escape');  // the map's back key
  await waitScreen(page, 'rmmain');
  await page.waitForFunction(() => window.velkaro.audio().playing.some((p) => p.name === 'snawal'), null, { timeout: 5000 });
  await page.waitForTimeout(300);
  const copies = (await vk(page, 'audio')).playing.filter((p) => p.name === 'snawal');
  assert.deepEqual(copies, [{ name: 'snawal', loop: true }], 'one copy of the tune, looping');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('the house ads: a hint press shows a card whose tap opens its https page and buys a step; its cross closes it', async () => {
  const card0 = /^sundalop_1 = "(.*)"$/m.exec(fs.readFileSync(path.join(SRC, 'assets/settings.toml'), 'utf8'))[1];
  const ctx = await browser.newContext(phone);
  await ctx.addInitScript(() => {
    window.__opened = [];
    window.open = (...args) => { window.__opened.push(args[0]); return null; };
    window.velkaroHouseAds = 'unpaced';  // a card at every call, as here at level 1
  });
  const page = await newPage(ctx);
  await start(page);
  await openLevel1(page);
  await page.waitForFunction(() => window.velkaro.state().banner === 'top', null, { timeout: 5000 });

  await tap(page, 'op1a');  // the first step, and a card
  await page.waitForFunction(() => window.velkaro.state().card, null, { timeout: 5000 });
  assert.equal((await vk(page, 'box', 'op1a')).frame, 1);
  await tapAt(page, 6, 320);  // beside the card: neither the card's nor the game's
  await page.keyboard.press(tileAnswer(1)[0].toLowerCase());  // nor a key
  await page.waitForTimeout(200);
  assert.equal((await vk(page, 'state')).card, true);
  assert.equal((await vk(page, 'state')).text, '');
  assert.equal((await vk(page, 'box', 'op1a')).frame, 1);
  await tapAt(page, 180, 420);  // on the card: its page opens and the game hears the click
  await page.waitForFunction(() => !window.velkaro.state().card, null, { timeout: 5000 });
  await page.waitForFunction(() => window.__opened.length === 1, null, { timeout: 5000 });
  await page.waitForFunction(() => window.velkaro.box('op1a').frame === 2, null, { timeout: 5000 });
  assert.deepEqual(await page.evaluate(() => window.__opened), [card0]);
  assert.match(card0, /^https:\/\//);

  await tap(page, 'op1a');  // the next card is closed with its cross: nothing opens, nothing is bought
  await page.waitForFunction(() => window.velkaro.state().card, null, { timeout: 5000 });
  const frame = (await vk(page, 'box', 'op1a')).frame;
  await closeCard(page);
  await page.waitForTimeout(200);
  assert.equal((await vk(page, 'box', 'op1a')).frame, frame);
  assert.equal((await page.evaluate(() => window.__opened)).length, 1);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('the rating button opens the store page in a new tab once its message is dismissed', async () => {
  const store = /^store_page = "(.*)"$/m.exec(fs.readFileSync(path.join(SRC, 'assets/settings.toml'), 'utf8'))[1];
  const ctx = await browser.newContext(phone);
  await ctx.addInitScript(() => {
    window.__opened = [];
    window.open = (...args) => { window.__opened.push(args); return null; };
  });
  const page = await newPage(ctx);
  await start(page);
  await tap(page, 'orate1');
  await page.waitForFunction(() => window.velkaro.state().modal, null, { timeout: 5000 });
  assert.equal((await vk(page, 'state')).message, 'Beri Bintang 5');
  assert.deepEqual(await page.evaluate(() => window.__opened), [], 'nothing opens while the message is up');
  await tapAt(page, 180, 390);  // the message box's OK
  await page.waitForFunction(() => window.__opened.length > 0, null, { timeout: 5000 });
  assert.deepEqual(await page.evaluate(() => window.__opened), [[store, '_blank', 'noopener']]);
  assert.equal((await vk(page, 'state')).modal, false);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('a mouse click is a tap in a desktop browser', async () => {
  const ctx = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await newPage(ctx);
  await start(page);
  const box = await vk(page, 'box', 'olinkmap', 0);
  const r = await page.locator('#canvas').boundingBox();
  // Letterboxed: the 360 x 640 screen is scaled to the window's height.
  assert.ok(r.height <= 600 && r.height > 599 && Math.abs(r.width - 337.5) <= 1, `canvas ${JSON.stringify(r)}`);
  assert.ok(Math.abs(r.x - (800 - r.width) / 2) <= 1 && r.y === 0, `centred: ${JSON.stringify(r)}`);
  await page.mouse.click(r.x + ((box.l + box.r) / 2) * (r.width / 360), r.y + ((box.t + box.b) / 2) * (r.height / 640));
  await waitScreen(page, 'rmain');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('after the first visit the game starts offline, from the service worker\'s cache', async () => {
  const own = await serve(WEB);
  const ctx = await browser.newContext(phone);
  const page = await newPage(ctx);
  await start(page, own.url);
  await page.waitForFunction(() => window.velkaro.offline(), null, { timeout: 20000 });
  await own.close();
  await page.reload();
  await waitScreen(page, 'rmmain');
  // Every file came from the cache: nothing failed to load.
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('on the first visit every file crosses the network once, compressed where it shrinks', async () => {
  const own = await serve(WEB);
  const ctx = await browser.newContext(phone);
  const page = await newPage(ctx);
  const encodings = new Map();
  page.on('response', (r) => encodings.set(new URL(r.url()).pathname, r.headers()['content-encoding'] || ''));
  await start(page, own.url);
  await page.waitForFunction(() => window.velkaro.offline(), null, { timeout: 20000 });
  const files = swFiles();
  // The worker holds every file; the server saw each once ('/' counts as index.html).
  const kept = await page.evaluate(async () => {
    const names = await caches.keys();
    const c = await caches.open(names.find((n) => n.startsWith('velkaro-')));
    return (await c.keys()).map((r) => new URL(r.url).pathname.slice(1)).filter((n) => n !== 'velkaro-fresh').sort();
  });
  assert.deepEqual(kept, [...files].sort());
  const asked = Object.fromEntries(own.asked);
  const twice = Object.entries(asked).filter(([, n]) => n > 1);
  assert.deepEqual(twice, [], 'no file asked for twice');
  for (const f of files) {
    const n = asked['/' + f] || 0;
    assert.equal(n, 1, `${f} crossed the network ${n} times`);
  }
  // Chromium took the big files compressed.
  for (const f of ['velkaro.wasm', 'velkaro.js', 'velkaro.data'])
    assert.match(encodings.get('/' + f) || '', /^(br|gzip)$/, `${f} came ${encodings.get('/' + f) || 'plain'}`);
  await ctx.close();
  await own.close();
});

test('the server sends each file with its type, and its .br or .gz copy to a browser that takes it', async () => {
  const get = (file, enc) => new Promise((resolve, reject) => {
    const req = http.get(new URL(file, site.direct), { headers: enc ? { 'accept-encoding': enc } : {} }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ headers: res.headers, status: res.statusCode, body: Buffer.concat(parts) }));
    });
    req.on('error', reject);
  });
  const unpack = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, '': (b) => b };
  const cases = [
    // file, Accept-Encoding, encoding sent, type
    ['velkaro.wasm', 'gzip, deflate, br', 'br', 'application/wasm'],
    ['velkaro.wasm', 'gzip', 'gzip', 'application/wasm'],
    ['velkaro.wasm', '', '', 'application/wasm'],
    ['velkaro.js', 'br', 'br', 'text/javascript'],
    ['velkaro.data', 'gzip, br', 'br', ''],
    ['content/levels.toml', 'gzip, br', 'br', ''],
    ['index.html', 'gzip', 'gzip', 'text/html'],
    ['sw.js', 'br', 'br', 'text/javascript'],
    ['manifest.webmanifest', 'br', 'br', 'application/manifest+json'],
    ['fonts/Cabin-Bold.woff2', 'gzip, br', '', 'font/woff2'],
    ['assets/sounds/snawal.mp3', 'gzip, br', '', 'audio/mpeg'],
  ];
  for (const [file, enc, want, type] of cases) {
    const r = await get(file, enc);
    assert.equal(r.status, 200, file);
    assert.equal(r.headers['content-encoding'] || '', want, `${file} with "${enc}"`);
    if (type) assert.ok((r.headers['content-type'] || '').startsWith(type), `${file}: ${r.headers['content-type']}`);
    if (want) assert.match(r.headers.vary || '', /accept-encoding/i, `${file} varies by encoding`);
    assert.ok(unpack[want](r.body).equals(fs.readFileSync(path.join(WEB, file))), `${file} unpacks to the file`);
  }
});

// Each face holds every letter drawn in it: the cards' face every text, the others every
// text but the cards' (a quote's no-break space is the cards' face's alone).
for (const [face, cards] of [['Quicksand-Bold', true], ['Cabin-Bold', false], ['CherryBomb-Regular', false]])
test(`the font ${face} holds every letter the game writes in it`, () => {
  const cmap = new Set(JSON.parse(execFileSync('/usr/bin/python3', ['-c',
    'import json,sys\nfrom fontTools.ttLib import TTFont\nprint(json.dumps(sorted(TTFont(sys.argv[1]).getBestCmap())))',
    path.join(WEB, `fonts/${face}.woff2`)])));
  const missing = new Map();
  const look = (where, v) => {
    if (typeof v === 'string') {
      for (const ch of v) if (ch !== '#' && ch !== '\n' && ch !== '\r' && !cmap.has(ch.codePointAt(0))) missing.set(ch, where);
    } else if (Array.isArray(v)) v.forEach((x) => look(where, x));
    else if (v && typeof v === 'object') Object.entries(v).forEach(([k, x]) => look(`${where} ${k}`, x));
  };
  for (const lv of levels) look(`level ${lv.level}`, cards ? lv : { ...lv, quote: '', share: '' });
  // The page's own words, and the game's messages, buttons and settings.
  look('page', ['Terima kasih!', 'Main lagi', 'putar ponselmu', 'Velkaro dimainkan tegak']);
  look('settings', fs.readFileSync(path.join(SRC, 'assets/settings.toml'), 'utf8'));
  const game = execFileSync('grep', ['-rhoE', '"([^"\\\\]|\\\\.)*"', path.join(SRC, 'src/game')], { encoding: 'utf8' });
  look('the game\'s strings', game);
  assert.deepEqual([...missing].map(([c, w]) => `${JSON.stringify(c)} (U+${c.codePointAt(0).toString(16)}) in ${w}`), []);
  assert.ok(cmap.size < 400, `the font is cut down (${cmap.size} letters)`);
});

// Back, the browser's way (the gesture) or the game's own key (Escape).
async function backGesture(page) {
  await page.goBack({ waitUntil: 'commit', timeout: 5000 }).catch(() => {});
}
async function screenAfter(page, before, timeout = 10000) {
  await page.waitForFunction((b) => window.velkaro.screen() !== b, before, { timeout });
  return vk(page, 'screen');
}
async function toMenu(page) {
  for (let i = 0; i < 4 && (await vk(page, 'screen')) !== 'rmmain'; ++i) {
    await closeCard(page);  // the back key from level 51 on shows a house card
    const was = await vk(page, 'screen');
    await page.keyboard.press('Escape');
    await screenAfter(page, was);
  }
  await waitScreen(page, 'rmmain');
  await closeCard(page);
}
// From the menu to a screen by taps: each step a kind to tap and the screen it opens.
async function walk(page, steps) {
  for (const [kind, screen] of steps) {
    await closeCard(page);
    await tap(page, kind);
    await waitScreen(page, screen);
  }
}

test('the back gesture is the game\'s back key on every kind of screen, and never leaves the page', async () => {
  const lv12 = level(12).screen, lv55 = level(55).screen;
  const routes = [
    ['the level map', [['olinkmap', 'rmain']]],
    ['a group of the first ten', [['olinkmap', 'rmain'], ['OLV1', 'rmLevel1']]],
    ['a level of group 1', [['olinkmap', 'rmain'], ['OLV1', 'rmLevel1'], ['orm1', 'rm1']]],
    ['a level of group 2', [['olinkmap', 'rmain'], ['olv2', 'rmLevel2'], ['orm12', lv12]]],
    ['a level of group 6', [['olinkmap', 'rmain'], ['oblv6', 'rmlevel6'], ['orm55', lv55]]],
    ['the share page', [['olinkshare', 'rmshare']]],
    ['the other games', [['olinkmore', 'rmmore']]],
    ['the teaser', [['olinkmore', 'rmmore'], ['olinkquiz', 'rmteaser']]],
  ];
  const ctx = await browser.newContext(phone);
  await seedProgress(ctx, 60);
  const page = await newPage(ctx);
  await start(page);
  const url = page.url();
  await tapAt(page, 180, 40);  // a first tap: the page may keep a history entry of its own
  for (const [what, steps] of routes) {
    const here = steps[steps.length - 1][1];
    await walk(page, steps);
    await page.keyboard.press('Escape');
    const byKey = await screenAfter(page, here);
    await toMenu(page);
    await walk(page, steps);
    await backGesture(page);
    const byGesture = await screenAfter(page, here);
    assert.equal(byGesture, byKey, `back on ${what} (${here})`);
    assert.equal(page.url(), url, `still on the page after back on ${what}`);
    await toMenu(page);
  }
  // Backs in a row with no tap between: from a level of group 2 to its group,
  // to the menu, then the game's own end, all on the page.
  await walk(page, routes[3][1]);
  const seen = [];
  for (let i = 0; i < 3; ++i) {
    const was = await vk(page, 'screen');
    await backGesture(page);
    seen.push(await screenAfter(page, was));
    assert.equal(page.url(), url);
  }
  assert.deepEqual(seen, ['rmLevel2', 'rmmain', 'ended']);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('a still screen is not painted again; a hidden page runs no frame', async () => {
  const ctx = await browser.newContext(phone);
  await seedProgress(ctx, 5);
  const page = await newPage(ctx);
  await start(page);
  await walk(page, [['olinkmap', 'rmain'], ['OLV1', 'rmLevel1'], ['orm3', level(3).screen]]);
  await page.waitForTimeout(2500);  // its pictures in, its motions over
  const a = await vk(page, 'state');
  await page.waitForTimeout(600);
  const b = await vk(page, 'state');
  assert.ok(b.frame - a.frame >= 10, `the game runs (${b.frame - a.frame} frames)`);
  assert.equal(b.painted, a.painted, 'nothing changed, nothing painted');
  const word = tileAnswer(3);
  await tap(page, 'O' + word[0]);
  await page.waitForFunction((t) => window.velkaro.state().text === t, word[0], { timeout: 5000 });
  assert.ok((await vk(page, 'state')).painted > b.painted, 'a tap paints');

  // Hidden (another tab, the phone locked): no frame, no sound; shown: on again.
  const setShown = (shown) => page.evaluate((shown) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (shown ? 'visible' : 'hidden') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => !shown });
    document.dispatchEvent(new Event('visibilitychange'));
  }, shown);
  await setShown(false);
  const h = await vk(page, 'state');
  await page.waitForTimeout(400);
  assert.equal((await vk(page, 'state')).frame, h.frame, 'no frame while hidden');
  await setShown(true);
  await page.waitForFunction((f) => window.velkaro.state().frame > f + 3, h.frame, { timeout: 5000 });
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// A frame painted in part (only what changed, over the background there)
// must leave the canvas as a whole painting of the same frame would.
test('frames painted in part leave the screen as painting it whole does', async () => {
  const ctx = await browser.newContext(phone);
  await seedProgress(ctx, 5);
  const page = await newPage(ctx);
  await start(page);
  await walk(page, [['olinkmap', 'rmain'], ['OLV1', 'rmLevel1'], ['orm3', level(3).screen]]);
  await page.waitForTimeout(2500);
  const word = tileAnswer(3);
  const used = {};
  let typed = '';
  for (const c of word.slice(0, 3)) {
    await tap(page, 'O' + c, (used[c] = (used[c] || 0) + 1) - 1);
    typed += c;
    await page.waitForFunction((t) => window.velkaro.state().text === t, typed, { timeout: 5000 });
  }
  await tap(page, 'oCl');
  await page.waitForFunction(() => window.velkaro.state().text === '', null, { timeout: 5000 });
  await tap(page, 'O' + word[0]);
  await page.waitForFunction((t) => window.velkaro.state().text === t, word[0], { timeout: 5000 });
  await page.waitForTimeout(2500);  // the tiles' motions over: the screen is still
  const t = await vk(page, 'timing');
  assert.ok(t.parts > 0, 'the taps were painted in part');
  const partly = await page.locator('#canvas').screenshot();
  // The page changed under the game (a resize): the same frame is painted whole.
  const before = (await vk(page, 'state')).painted;
  await page.evaluate(() => window.dispatchEvent(new Event('resize')));
  await page.waitForFunction((p) => window.velkaro.state().painted > p, before, { timeout: 5000 });
  await page.waitForTimeout(300);
  assert.equal((await vk(page, 'timing')).parts, t.parts, 'the last painting was whole');
  const whole = await page.locator('#canvas').screenshot();
  assert.ok(partly.equals(whole), 'the screen painted in part is the screen painted whole');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// The menu's play button grows and shrinks by about a device pixel and a half
// a frame: a picture is drawn two device pixels larger or smaller at a time
// (a pixel on each side), so a frame where it moved less than that is the
// last frame's picture and is not painted again. The buttons still breathe:
// frames are painted.
test('the menu\'s breathing buttons leave a frame in four or more unpainted', async () => {
  const ctx = await browser.newContext(phone);
  const page = await newPage(ctx);
  await start(page);
  await page.waitForTimeout(1500);  // the menu's pictures in
  const look = () => page.evaluate(() => ({ game: window.velkaro.gameFrames(), painted: window.velkaro.timing().frames }));
  const a = await look();
  await page.waitForTimeout(3000);
  const b = await look();
  const game = b.game - a.game, painted = b.painted - a.painted;
  assert.ok(game >= 45, `${game} game frames in 3 s`);
  assert.ok(painted > 0 && painted <= game * 0.85, `${painted} of ${game} frames painted`);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// `make web` serves on the port asked for, or stops and names it when it is
// taken (the server would move elsewhere, and the address given would
// answer with whatever holds the port).
test('the web server stops, naming the port, when the port asked for is taken', async () => {
  const port = await freePort();
  const holder = http.createServer((q, r) => r.end('someone else')).listen(port, '127.0.0.1');
  await new Promise((r) => holder.once('listening', r));
  const run = spawnSync(path.join(SRC, 'web/serve.sh'), [WEB, String(port)], { encoding: 'utf8', timeout: 20000 });
  holder.close();
  assert.equal(run.status, 1, run.stdout + run.stderr);
  assert.match(run.stderr, new RegExp(`port ${port} on 127.0.0.1 is taken`));
  assert.doesNotMatch(run.stdout, /http:\/\//, 'no address was given');
});

// At many frames of a level's play, the canvas is the frame painted whole
// again at once: a wrong answer and its verdict falling off the screen, the
// hint ladder with its house-ad cards, the interlude's card, a screen change
// and the fade into the next.
test('the canvas is each frame painted whole: a wrong answer, the hint ladder, a card, a screen change', async () => {
  const ctx = await browser.newContext(phone);
  await seedProgress(ctx, 5);
  await ctx.addInitScript(() => { window.velkaroHouseAds = 'unpaced'; });
  const page = await newPage(ctx);
  await start(page);
  await walk(page, [['olinkmap', 'rmain'], ['OLV1', 'rmLevel1'], ['orm3', level(3).screen]]);
  let held = 0;
  const hold = async (what, samples) => {
    for (let i = 0; i < samples; ++i) {
      const apart = await vk(page, 'paintedAsWhole');
      if (apart !== null) {
        ++held;
        assert.equal(apart, 0, `${what}: ${apart} pixels apart from the frame painted whole (sample ${i})`);
      }
      await page.waitForTimeout(25);
    }
  };
  const type = async (word) => {
    const used = {};
    for (const c of word) await tap(page, 'O' + c, (used[c] = (used[c] || 0) + 1) - 1);
  };
  const parts = (await vk(page, 'timing')).parts;
  const word = tileAnswer(3);
  await type(word.slice(0, -1));
  await hold('typing', 10);
  await tap(page, 'oEnter1');
  await hold('a wrong answer', 60);
  await tap(page, 'oCl');
  await hold('the line cleared', 10);
  for (let step = 0; step < 3; ++step) {
    await tap(page, 'op1a');
    await hold(`hint ${step + 1}, its card`, 10);
    await closeCard(page);
    await hold(`hint ${step + 1}`, 20);
  }
  await type(word);
  await tap(page, 'oEnter1');
  await hold('a right answer', 20);
  await waitScreen(page, 'r1');
  await hold('the interlude with its house-ad card', 20);
  await closeCard(page);
  await hold('the interlude\'s card', 30);
  await tap(page, 'oNext0');
  await hold('the next level fading in', 30);
  assert.ok((await vk(page, 'timing')).parts > parts, 'frames were painted in part');
  assert.ok(held > 150, `${held} frames held to their whole painting`);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// The page draws a sprite's frames from one SVG of them all, stacked (its
// sheet). A frame drawn from there must be the frame drawn from its own file,
// though every frame names its gradients alike and one's box is not the
// sprite's.
test('a frame drawn from its sprite\'s sheet is the frame drawn from its own file', async () => {
  const ctx = await browser.newContext(phone);
  const page = await newPage(ctx);
  await start(page);
  const frames = [
    ['#E0402A', '#FFD23F', 'width="40" height="30" viewBox="0 0 40 30"'],
    ['#2A7BE0', '#3FFFB0', 'width="40" height="30" viewBox="0 0 40 30"'],
    ['#7A2AE0', '#FF3FD2', 'width="80" height="45" viewBox="0 0 80 45" preserveAspectRatio="xMidYMid meet"'],
  ].map(([a, b, root]) => `<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg" ${root}><defs>` +
    `<linearGradient id="g1" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="${a}"/><stop offset="1" stop-color="${b}"/></linearGradient>` +
    `<circle id="dot" cx="6" cy="6" r="5"/></defs><rect x="2" y="2" width="36" height="26" rx="6" fill="url(#g1)"/>` +
    `<use href="#dot" fill="${b}"/><use href="#dot" x="26" y="16" fill="${a}"/></svg>`);
  const worst = await page.evaluate(async (texts) => {
    const sp = { w: 40, h: 30, frames: texts.length };
    const decoded = async (text) => {
      const img = new Image();
      img.src = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
      await img.decode();
      return img;
    };
    const pixels = (draw) => {
      const c = document.createElement('canvas');
      c.width = 100;
      c.height = 75;
      const x = c.getContext('2d');
      draw(x);
      return x.getImageData(0, 0, c.width, c.height).data;
    };
    const sheet = await decoded(VK.sheet(sp, texts));
    let most = 0;
    for (let k = 0; k < texts.length; ++k) {
      const own = await decoded(texts[k]);
      const a = pixels((x) => x.drawImage(own, 0, 0, 100, 75));
      const b = pixels((x) => VK.fromSheet(x, sp, sheet, k));
      for (let i = 0; i < a.length; ++i) most = Math.max(most, Math.abs(a[i] - b[i]));
    }
    return most;
  }, frames);
  assert.ok(worst <= 2, `the largest difference of a channel is ${worst}`);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// The splash is painted from the game and its packed files alone: the other
// pictures (velkaro.art) may still be on their way, and the screens after
// the splash draw them once they are in.
test('the splash is painted while the other pictures are held back, and the menu draws them once they come', async () => {
  const ctx = await browser.newContext(phone);
  const page = await newPage(ctx);
  const art = await holdBack(page, '**/velkaro.art');
  await page.goto(site.url);
  await page.waitForFunction(() => window.velkaro && window.velkaro.timing().firstFrame > 0, null, { timeout: 20000 });
  assert.equal(await vk(page, 'screen'), 'rmSplash');
  assert.equal(await vk(page, 'backdrop'), 'bg_splash');
  // The canvas covers this phone's whole window: the art around it is not painted.
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('backdrop')).visibility), 'hidden');
  art.release();
  await waitScreen(page, 'rmmain');
  await page.waitForFunction(() => window.velkaro.backdrop() === 'bg_menu', null, { timeout: 10000 });
  const t = await vk(page, 'timing');
  assert.ok(t.decoded > 2, `${t.decoded} sprites decoded`);
  assert.equal(art.asked(), 1, 'the pictures are asked for once');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// The first screen's background is the page's own fetch, drawn while the
// game downloads: held back, the game waits for it and paints the splash
// with it once it comes.
test('the splash waits for its background when it comes late, and is painted with it', async () => {
  const ctx = await browser.newContext(phone);
  const page = await newPage(ctx);
  const background = await holdBack(page, '**/assets/sprites/bg_splash/0.svg');
  await page.goto(site.url);
  await page.waitForFunction(() => window.velkaro && window.velkaro.timing().prepare > 0, null, { timeout: 20000 });
  await page.waitForTimeout(300);
  assert.ok((await vk(page, 'timing')).firstFrame < 0, 'no first frame before its background is in');
  background.release();
  await page.waitForFunction(() => window.velkaro.timing().firstFrame > 0, null, { timeout: 20000 });
  assert.equal(await vk(page, 'screen'), 'rmSplash');
  assert.equal(await vk(page, 'backdrop'), 'bg_splash');
  // The splash as painted: its picture, not the black under it.
  const lit = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4 * 101) if (d[i] + d[i + 1] + d[i + 2] > 60) ++n;
    return n / (d.length / (4 * 101));
  });
  assert.ok(lit > 0.5, `${(lit * 100).toFixed(0)}% of the splash is lit`);
  await waitScreen(page, 'rmmain');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// The level data comes after the first frame: the splash is painted while it
// is held back, and the levels have their tiles once it is in. Level data
// that cannot be had stops the game with the file it could not read.
test('the splash is painted while the level data is held back, and the levels have their tiles once it comes', async () => {
  const ctx = await browser.newContext(phone);
  const page = await newPage(ctx);
  const levels = await holdBack(page, '**/content/levels.toml');
  await page.goto(site.url);
  await page.waitForFunction(() => window.velkaro && window.velkaro.timing().firstFrame > 0, null, { timeout: 20000 });
  assert.equal(await vk(page, 'screen'), 'rmSplash');
  levels.release();
  await waitScreen(page, 'rmmain');
  await openLevel1(page);
  const used = {};
  for (const c of tileAnswer(1)) {
    const i = (used[c] = (used[c] || 0) + 1) - 1;
    assert.ok(await vk(page, 'box', 'O' + c, i), `level 1 has its tile ${c} #${i}`);
  }
  assert.equal(levels.asked(), 1, 'the level data is asked for once');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('level data that cannot be had stops the game under the splash, naming the file', async () => {
  const ctx = await browser.newContext(phone);
  const page = await newPage(ctx);
  await page.route('**/content/levels.toml', (route) => route.fulfill({ status: 404, body: 'tidak ada' }));
  await page.goto(site.url);
  await page.waitForFunction(() => window.velkaro && window.velkaro.timing().firstFrame > 0, null, { timeout: 20000 });
  await page.waitForFunction(() => VK.failed !== '', null, { timeout: 20000 });
  assert.match(await page.evaluate(() => VK.failed), /^cannot read \S*content\/levels\.toml$/);
  const frames = await vk(page, 'gameFrames');
  await page.waitForTimeout(300);
  assert.equal(await vk(page, 'gameFrames'), frames, 'no game frame runs after it');
  assert.equal(await vk(page, 'screen'), 'rmSplash');
  await ctx.close();
});

// A picture wanted ahead is drawn at the screen's size in bands, one a gap
// between game frames (the menu's background, under the splash): the copy
// kept is the picture drawn whole, with no seam where two bands meet (the
// edges of shapes across a band's edge may come out a shade apart).
test('a background drawn in bands under the splash is the background drawn whole', async () => {
  const ctx = await browser.newContext(phone);
  const page = await newPage(ctx);
  await start(page);
  const worst = await page.evaluate(async () => {
    const id = VK.sprites.findIndex((sp) => sp.name === 'bg_menu');
    const sp = VK.sprites[id];
    // (Without a see-through pixel a background keeps its copy on black alone.)
    const kept = VK.raster.get(VK.frameKey(id, 0, 0xFFFFFFFF)) || (sp.opaque && VK.raster.get('b' + id));
    if (!kept) return 'no copy of bg_menu kept';
    const img = new Image();
    img.src = sp.url;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = kept.width;
    c.height = kept.height;
    const x = c.getContext('2d');
    VK.fromSheet(x, sp, img, 0);
    const a = x.getImageData(0, 0, c.width, c.height).data;
    const b = kept.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let most = 0, apart = 0;
    for (let i = 0; i < a.length; i += 4) {
      let d = 0;
      for (let j = 0; j < 4; ++j) d = Math.max(d, Math.abs(a[i + j] - b[i + j]));
      most = Math.max(most, d);
      if (d > 2) ++apart;
    }
    return { most, apart };
  });
  assert.ok(typeof worst === 'object', worst);
  assert.ok(worst.apart < 100 && worst.most <= 16, `${worst.apart} device pixels differ, by up to ${worst.most}`);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// Once a screen's frames are drawn the page lets their sheets go (each SVG
// held is a document the browser visits on every touch). A copy dropped, as
// a new screen size drops them all, is drawn again from its sheet, decoded anew.
test('the page holds no picture once its frames are drawn, and draws them again when their copies go', async () => {
  const ctx = await browser.newContext(phone);
  await seedProgress(ctx, 5);
  const page = await newPage(ctx);
  await start(page);
  await walk(page, [['olinkmap', 'rmain'], ['OLV1', 'rmLevel1'], ['orm3', level(3).screen]]);
  const drawn = (more = -1) => page.waitForFunction((more) => {
    const t = window.velkaro.timing();
    return t.held === 0 && t.waiting === 0 && t.decoded > more;
  }, more, { timeout: 15000 });
  await drawn();
  await page.waitForTimeout(2500);  // its motions over: the screen is still
  const before = await page.locator('#canvas').screenshot();
  // Another size and back: twice, every copy is dropped and made anew.
  for (const viewport of [{ width: 412, height: 732 }, phone.viewport]) {
    const now = (await vk(page, 'timing')).decoded;
    await page.setViewportSize(viewport);
    await drawn(now);  // (the sheets decoded again)
  }
  await page.waitForTimeout(500);
  const after = await page.locator('#canvas').screenshot();
  assert.ok(before.equals(after), 'the screen is drawn again as it was');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// The picture cache keeps what this screen, the next and the last one draw,
// however little room it is given (a picture dropped from there would be
// decoded again as soon as it is wanted), and what the screen on show drew;
// the rest goes as soon as the cache is over its budget, what was drawn
// longest ago first.
test('the picture cache keeps what the screens about draw, and lets the rest go', async () => {
  const ctx = await browser.newContext(phone);
  const page = await newPage(ctx);
  await start(page);
  const settled = () => page.waitForFunction(() => {
    const t = window.velkaro.timing();
    return t.held === 0 && t.waiting === 0;
  }, null, { timeout: 15000 });
  await settled();
  await page.evaluate(() => { VK.kRasterBudget = 1; });
  await walk(page, [['olinkmap', 'rmain'], ['OLV1', 'rmLevel1']]);
  await settled();
  await page.waitForTimeout(1000);
  const got = await page.evaluate(() => {
    const missing = [...VK.wanted].filter((id) => VK.sprites[id] && !VK.sprites[id].failed && !VK.allDrawn(id))
      .map((id) => VK.sprites[id].name);
    const others = [];
    VK.raster.forEach((c) => {
      if (!VK.wanted.has(c.vkSprite) && !(c.vkFrame >= VK.screenFrom)) others.push(VK.sprites[c.vkSprite].name);
    });
    return { missing, others, decoded: window.velkaro.timing().decoded };
  });
  assert.deepEqual(got.missing, [], 'every picture the screens about draw is at hand');
  assert.deepEqual(got.others, [], 'no other picture is kept over the budget');
  await page.waitForTimeout(1500);
  assert.equal((await vk(page, 'timing')).decoded, got.decoded, 'and none is decoded again meanwhile');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// A background is kept once, on black, when no pixel of it is see-through.
// One with see-through pixels keeps its plain copy too: a fade of it shows
// what is under it there, not black.
test('a background is kept once when opaque; a see-through one fades over what is under it', async () => {
  const ctx = await browser.newContext(phone);
  const page = await newPage(ctx);
  await start(page);
  const got = await page.evaluate(async () => {
    const top = '<rect width="360" height="320" fill="#2060c0"/>';
    const picture = async (name, art) => {
      const id = VK.sprites.length;
      const text = `<svg xmlns="http://www.w3.org/2000/svg" width="360" height="640">${top}${art}</svg>`;
      VK.sprites.push({ name, frames: 1, w: 360, h: 640, ox: 0, oy: 0, paths: [], img: null, seen: false,
                        failed: false, next: -1, missed: null,
                        url: URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' })) });
      VK.wanted.add(id);  // as a screen about that draws it wants it
      await VK.load(id);
      return id;
    };
    const open = await picture('test_open', '');  // the lower half see-through
    const solid = await picture('test_solid', '<rect y="320" width="360" height="320" fill="#c04020"/>');
    const copies = (id) => ['b' + id, VK.frameKey(id, 0, 0xFFFFFFFF)].filter((k) => VK.raster.has(k)).length;
    // Half faded over white, as a screen fades out: the colour of the lower half.
    const faded = (id) => {
      const c = document.createElement('canvas');
      c.width = VK.canvas.width;
      c.height = VK.canvas.height;
      const x = c.getContext('2d');
      x.fillStyle = '#ffffff';
      x.fillRect(0, 0, c.width, c.height);
      x.setTransform(VK.scale, 0, 0, VK.scaleY, 0, 0);
      const page = VK.ctx;
      VK.ctx = x;
      VK.drawSprite(id, 0, 0, 0, 1, 0xFFFFFFFF, 0.5);
      VK.ctx = page;
      return Array.from(x.getImageData(c.width / 2, c.height * 3 / 4, 1, 1).data.slice(0, 3));
    };
    return { open: copies(open), solid: copies(solid), openFaded: faded(open), solidFaded: faded(solid) };
  });
  assert.equal(got.solid, 1, 'an opaque background is kept once');
  assert.equal(got.open, 2, 'a see-through background keeps its plain copy too');
  assert.deepEqual(got.openFaded, [255, 255, 255], 'a fade shows what is under its see-through half');
  // Half of #c04020 over white.
  for (const [i, want] of [224, 160, 144].entries()) assert.ok(Math.abs(got.solidFaded[i] - want) <= 2, `${got.solidFaded}`);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('held sideways the game waits behind a "putar ponselmu" card; upright it goes on', async () => {
  const ctx = await browser.newContext(phone);
  const page = await newPage(ctx);
  await start(page);
  await page.setViewportSize({ width: 640, height: 360 });
  await page.waitForFunction(() => window.velkaro.turned(), null, { timeout: 5000 });
  const card = await page.evaluate(() => {
    const el = document.getElementById('canvas');
    const r = el.getBoundingClientRect();
    const px = Array.from(el.getContext('2d').getImageData(el.width * (0.5 - 120 / 640), el.height / 2, 1, 1).data.slice(0, 3));
    return { w: r.width, h: r.height, px };
  });
  // The card fills the window, its panel in the game's cream.
  assert.ok(card.w >= 630 && card.h >= 350, `card ${card.w}x${card.h}`);
  assert.deepEqual(card.px, [0xff, 0xfc, 0xf1]);
  if (process.env.VELKARO_SHOTS) await page.screenshot({ path: path.join(process.env.VELKARO_SHOTS, 'sideways.png') });
  const f = (await vk(page, 'state')).frame;
  await tapAt(page, 180, 412);  // where the map button is, upright
  await page.waitForTimeout(400);
  const s = await vk(page, 'state');
  assert.equal(s.frame, f, 'the game is paused');
  assert.equal(s.screen, 'rmmain', 'a touch on the card does nothing');

  await page.setViewportSize({ width: 360, height: 640 });
  await page.waitForFunction(() => !window.velkaro.turned(), null, { timeout: 5000 });
  await page.waitForFunction((f) => window.velkaro.state().frame > f + 3, f, { timeout: 5000 });
  const r = await page.locator('#canvas').boundingBox();
  assert.deepEqual([r.width, r.height], [360, 640]);
  await tap(page, 'olinkmap');
  await waitScreen(page, 'rmain');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('on a tall phone the art fills the bars, and no control sits under a notch or the home bar', async () => {
  const ctx = await browser.newContext({ ...phone, viewport: { width: 360, height: 800 } });
  const page = await newPage(ctx);
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 44, bottom: 34 } });
  await start(page);
  const look = () => page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const b = document.getElementById('backdrop');
    const br = b.getBoundingClientRect();
    return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, art: getComputedStyle(b).backgroundImage,
             shown: getComputedStyle(b).visibility,
             size: getComputedStyle(b).backgroundSize, cover: [br.width, br.height], backdrop: window.velkaro.backdrop() };
  });
  const menu = await look();
  assert.ok(menu.top >= 44 && menu.bottom <= 800 - 34, `the game within the safe area: ${menu.top}..${menu.bottom}`);
  assert.ok(menu.bottom - menu.top > 600, 'and as large as it fits');
  assert.deepEqual(menu.cover, [360, 800]);
  assert.match(menu.art, /^url\("blob:/);
  assert.equal(menu.size, 'cover');
  assert.equal(menu.shown, 'visible');
  assert.equal(menu.backdrop, 'bg_menu');
  // Every control of the menu lies inside the game's rectangle, so inside the safe area.
  for (const kind of ['olinkmap', 'oplay', 'osound', 'omenuexit', 'orate1']) {
    const box = await vk(page, 'box', kind, 0);
    assert.ok(box && box.t >= 0 && box.b <= 640, `${kind} ${JSON.stringify(box)}`);
  }
  await tap(page, 'olinkmap');
  await waitScreen(page, 'rmain');
  await page.waitForFunction(() => window.velkaro.backdrop() === 'bg_map', null, { timeout: 5000 });
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('the app manifest has a maskable icon and the page\'s theme colour', async () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(WEB, 'manifest.webmanifest'), 'utf8'));
  const html = fs.readFileSync(path.join(WEB, 'index.html'), 'utf8');
  const theme = /<meta name="theme-color" content="([^"]+)">/.exec(html)[1];
  assert.equal(manifest.theme_color.toLowerCase(), theme.toLowerCase());
  const maskable = manifest.icons.filter((i) => i.purpose.split(' ').includes('maskable'));
  assert.equal(maskable.length, 1);
  for (const icon of manifest.icons) {
    const png = fs.readFileSync(path.join(WEB, icon.src));
    const [w, h] = [png.readUInt32BE(16), png.readUInt32BE(20)];
    assert.equal(`${w}x${h}`, icon.sizes, icon.src);
  }
  // A maskable icon is cut to a circle: its corners are coloured to the edge.
  const ctx = await browser.newContext();
  const page = await ctx.newPage();
  await page.goto(site.url + maskable[0].src);
  const corners = await page.evaluate(() => {
    const img = document.querySelector('img');
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return [[1, 1], [c.width - 2, 1], [1, c.height - 2], [c.width - 2, c.height - 2]].map(([x, y]) => g.getImageData(x, y, 1, 1).data[3]);
  });
  assert.deepEqual(corners, [255, 255, 255, 255]);
  await ctx.close();
});

test('on level 210 a house ad\'s tap buys the first hint, the only way to have it; offline the game says so', async () => {
  const ctx = await browser.newContext(phone);
  await seedProgress(ctx, 210);
  await ctx.addInitScript(() => {
    window.velkaroHouseAds = 'unpaced';  // a card at the first press
    window.__opened = [];
    window.open = (...args) => { window.__opened.push(args[0]); return null; };
  });
  const page = await newPage(ctx);
  await start(page);
  await walk(page, [['olinkmap', 'rmain'], ['olv21', 'rmlevel21'], ['orm210', level(210).screen]]);
  assert.equal((await vk(page, 'state')).skor, 210);

  await tap(page, 'op1a');  // no step yet: a card, and the game says how to get one
  await page.waitForFunction(() => window.velkaro.state().card, null, { timeout: 5000 });
  assert.equal((await vk(page, 'state')).message, 'Klik Iklan Untuk dapatkan Petunjuk 1');
  assert.equal((await vk(page, 'box', 'op1a')).frame, 0);
  await tapAt(page, 180, 420);  // on the card: its page opens, the game hears the click
  await page.waitForFunction(() => window.velkaro.box('op1a').frame === 1, null, { timeout: 5000 });
  assert.equal((await vk(page, 'state')).card, false);
  const opened = await page.evaluate(() => window.__opened);
  assert.equal(opened.length, 1);
  assert.match(opened[0], /^https:\/\//);

  // Offline, a new visit of the level: no card, the connection message, no step.
  await page.keyboard.press('Escape');
  await screenAfter(page, level(210).screen);
  await toMenu(page);
  await ctx.setOffline(true);
  await walk(page, [['olinkmap', 'rmain'], ['olv21', 'rmlevel21'], ['orm210', level(210).screen]]);
  await page.waitForTimeout(300);  // the hint button looks at the connection every few frames
  await tap(page, 'op1a');
  await page.waitForFunction(() => window.velkaro.state().message.startsWith('Nyalakan koneksi'), null, { timeout: 5000 });
  await page.waitForTimeout(200);
  assert.equal((await vk(page, 'state')).card, false);
  assert.equal((await vk(page, 'box', 'op1a')).frame, 0);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('a newcomer meets no banner on the splash and the menu, and no card between levels in the first minutes', async () => {
  const ctx = await browser.newContext(phone);
  const page = await newPage(ctx);
  await page.goto(site.url);
  await page.waitForFunction(() => window.velkaro && ['rmSplash', 'rmLogo'].includes(window.velkaro.screen()), null,
                             { timeout: 20000 });
  assert.equal((await vk(page, 'state')).banner, '', 'no banner over the splash and the logo');
  await waitScreen(page, 'rmmain');
  assert.equal((await vk(page, 'state')).banner, '', 'nor on the menu');
  await openLevel1(page);
  await page.waitForFunction(() => window.velkaro.state().banner === 'top', null, { timeout: 5000 });
  // A hint press: the card the player asked for is shown, in the first minute too.
  await tap(page, 'op1a');
  await page.waitForFunction(() => window.velkaro.state().card, null, { timeout: 5000 });
  assert.equal((await vk(page, 'state')).banner, '', 'the banner stands aside while the card is up');
  await closeCard(page);
  assert.equal((await vk(page, 'box', 'op1a')).frame, 1, 'the press bought its step');
  assert.equal((await vk(page, 'state')).banner, 'top', 'the level keeps its one banner');
  // Level 1 solved: the interlude's card, between levels in the first minutes, is declined.
  await solveHere(page, 1, false);
  await page.waitForTimeout(300);
  assert.equal((await vk(page, 'state')).card, false);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});
