// Velkaro's web build in headless Chromium, on a phone: 360 x 640, two device
// pixels a point, real touch events. The page is served from this process.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

const WEB = process.env.VELKARO_WEB_DIR || path.resolve('../../build-web');
const BIN = process.env.VELKARO_BIN || path.resolve('../../build/velkaro');
const SRC = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const COPIED = 'Teks disalin. Tempel untuk membagikan.';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.svg': 'image/svg+xml', '.ttf': 'font/ttf', '.wav': 'audio/wav',
};

// A static server for the build folder on a free port of 127.0.0.1.
function serve(dir) {
  return new Promise((resolve) => {
    const sockets = new Set();
    const server = http.createServer((req, res) => {
      const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      const file = path.join(dir, rel.endsWith('/') ? rel + 'index.html' : rel);
      if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, { 'content-type': TYPES[path.extname(file)] || 'application/octet-stream',
                           'cache-control': 'no-cache' });
      fs.createReadStream(file).pipe(res);
    });
    server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
    server.listen(0, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}/`;
      resolve({
        url,
        close: () => new Promise((done) => { server.close(done); for (const s of sockets) s.destroy(); }),
      });
    });
  });
}

function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try { fs.accessSync(p, fs.constants.X_OK); return p; } catch {}
    }
  }
  throw new Error('no chromium on PATH (tools/deps.sh web installs it)');
}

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
  const root = process.getuid && process.getuid() === 0;
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: !root,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync',
           ...(root ? ['--no-sandbox'] : [])],
  });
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
  page.on('requestfailed', (r) => page.errors.push(`request failed: ${r.url()}`));
  return page;
}

const vk = (page, fn, ...args) => page.evaluate(([f, a]) => window.velkaro[f](...a), [fn, args]);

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

// The level on the screen solved by its tiles and Enter, up to the card.
async function solveHere(page, L) {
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
}

// Level 1 from the menu, solved by its tiles.
async function playLevel1(page) {
  await openLevel1(page);
  await solveHere(page, 1);
}

const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(WEB, f)), { level: 9 }).length;
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;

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
  assert.ok(await page.evaluate(() => document.fonts.check('17px "vk-DejaVuSans-Bold"')), 'the bold face is loaded');

  const timing = await vk(page, 'timing');
  assert.ok(timing.firstFrame >= timing.ready && timing.ready > 0);
  t.diagnostic(`time to first frame: ${timing.firstFrame.toFixed(0)} ms after navigation ` +
               `(saved progress, fonts and pictures ready at ${timing.ready.toFixed(0)} ms)`);
  const core = ['velkaro.wasm', 'velkaro.js', 'velkaro.data', 'index.html'];
  const sizes = core.map((f) => `${f} ${kb(gz(f))}`).join(', ');
  const all = (dir) => fs.readdirSync(path.join(WEB, dir), { recursive: true })
    .filter((f) => fs.statSync(path.join(WEB, dir, f)).isFile()).map((f) => path.join(dir, f));
  const rest = ['manifest.webmanifest', 'sw.js', ...all('fonts'), ...all('assets')];
  const coreGz = core.reduce((s, f) => s + gz(f), 0);
  const restGz = rest.reduce((s, f) => s + gz(f), 0);
  t.diagnostic(`download (gzip -9): ${sizes}; together ${kb(coreGz)}; ` +
               `with fonts, sounds, icons, manifest and worker ${kb(coreGz + restGz)}`);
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
  assert.deepEqual(shared, [{ text: level(2).share }]);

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

test('Escape and the browser\'s back gesture are the back key; leaving the menu ends the game', async () => {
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
  const frames = (await vk(page, 'timing')).frames;
  await page.waitForTimeout(300);
  assert.equal((await vk(page, 'timing')).frames, frames, 'no game frame runs after the end');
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
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
  await own.close();
  await page.reload();
  await waitScreen(page, 'rmmain');
  // Every file came from the cache: nothing failed to load.
  assert.deepEqual(page.errors, []);
  await ctx.close();
});
