// A new build goes up while a player has the game: the offline start holds
// through every step, in one browser profile kept from step to step, as a
// phone keeps its own.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import net from 'node:net';
import zlib from 'node:zlib';
import { spawn } from 'node:child_process';
import { chromium } from 'playwright-core';
import { freePort, findChromium } from './site.mjs';

const WEB = process.env.VELKARO_WEB_DIR || path.resolve('../../build-web');
const SRC = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

let tmp;
before(() => { tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'velkaro-update-')); });
after(() => { if (tmp) fs.rmSync(tmp, { recursive: true, force: true }); });

// A copy of the build that tells which it is (a mark in its page) and, for
// a new build, a worker of its own version; its compressed copies made anew.
function build(name, version) {
  const dir = path.join(tmp, name);
  fs.cpSync(WEB, dir, { recursive: true });
  const page = path.join(dir, 'index.html');
  fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace('<head>', `<head>\n<meta name="vk-build" content="${name}">`));
  const sw = path.join(dir, 'sw.js');
  if (version) fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/^const VERSION = '([^']*)';$/m, `const VERSION = '$1${version}';`));
  for (const f of [page, sw]) {
    const data = fs.readFileSync(f);
    fs.writeFileSync(f + '.br', zlib.brotliCompressSync(data));
    fs.writeFileSync(f + '.gz', zlib.gzipSync(data, { level: 9 }));
  }
  return dir;
}

const listening = (port) => new Promise((resolve) => {
  const c = net.connect(port, '127.0.0.1', () => { c.destroy(); resolve(true); });
  c.on('error', () => resolve(false));
});
const until = async (ok, what) => {
  for (let i = 0; i < 200; ++i) {
    if (await ok()) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(what);
};

// The host: one folder served on a fixed port at a time, as a deploy swaps them.
function host(port) {
  let child = null;
  return {
    async up(dir) {
      child = spawn(path.join(SRC, 'web/serve.sh'), [dir, String(port)], { stdio: ['ignore', 'ignore', 'inherit'] });
      await until(() => listening(port), 'the server did not start');
    },
    async down() {
      if (!child) return;
      const c = child;
      child = null;
      await new Promise((r) => { c.on('exit', r); c.kill(); });
      await until(async () => !(await listening(port)), 'the server did not stop');
    },
  };
}

test('a new build deployed: every start offline works, the old copy goes once the new one is whole', async (t) => {
  const A = build('A', '');
  const B = build('B', 'b');
  const port = await freePort();
  const url = `http://127.0.0.1:${port}/`;
  const server = host(port);
  const root = process.getuid && process.getuid() === 0;
  const profile = path.join(tmp, 'profile');
  const ctx = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, chromiumSandbox: !root,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', ...(root ? ['--no-sandbox'] : [])],
    viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  // A failed check still closes the browser and the server: a child left
  // running would keep this file's process, and the suite, from ending.
  try {
    const page = ctx.pages()[0] || await ctx.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    const vk = (fn) => page.evaluate((f) => window.velkaro[f](), fn);
    const cacheNames = () => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('velkaro-')).sort());

    // One step: the page (re)loaded, what it runs, whether the game came up,
    // and, online, whether its worker says the copy for the next start is whole.
    const rows = [];
    async function step(what, online, load) {
      let build = 'none', menu = false, kept = false;
      try {
        await load();
        await page.waitForFunction(() => window.velkaro && window.velkaro.screen() === 'rmmain', null, { timeout: 20000 });
        menu = true;
        build = await page.evaluate(() => (document.querySelector('meta[name=vk-build]') || {}).content || '?');
        if (online) {
          await page.waitForFunction(() => window.velkaro.offline(), null, { timeout: 20000 }).catch(() => {});
          kept = await vk('offline');
        }
      } catch (e) {
        // (The browser's own error page: the game did not start.)
      }
      rows.push({ what, build, menu, kept: online ? kept : '-' });
    }

    await server.up(A);
    await step('visit A', true, () => page.goto(url));
    const cachesA = await cacheNames();
    await server.down();
    await step('A, offline', false, () => page.reload());

    // The deploy: the host now serves B.
    await server.up(B);
    await step('B deployed, reload', true, () => page.reload());
    // The page still runs A; B took over once A's files were in, and a reload is offered on the menu.
    await page.waitForFunction(() => window.velkaro.update().newVersion && window.velkaro.offline(), null, { timeout: 20000 });
    const offer = await vk('update');
    // The offer is in the Tab order after the menu's last control, and Tab leaves it for the game's.
    const active = () => page.evaluate(() => (document.activeElement && document.activeElement.id) || '');
    let tabs = 0;
    // (The copy's focus follows the game's ring when the frame after the key
    // is drawn: each Tab waits for the focus to move, as a player's eyes do.)
    while ((await active()) !== 'vk-reload' && tabs < 20) {
      await page.evaluate(() => { window.vkFocusBefore = document.activeElement; });
      await page.keyboard.press('Tab');
      ++tabs;
      await page.waitForFunction(() => document.activeElement && document.activeElement !== document.body &&
                                       document.activeElement !== window.vkFocusBefore,
                                 null, { timeout: 5000 }).catch(() => {});
    }
    assert.equal(await active(), 'vk-reload', `Tab reached the reload offer (${tabs} presses)`);
    await page.keyboard.press('Tab');
    await page.waitForFunction(() => document.activeElement && document.activeElement.closest('#vk-mirror'), null,
                               { timeout: 5000 });
    const cachesB = await cacheNames();
    await server.down();
    await step('reload, offline', false, () => page.reload());
    await server.up(B);
    await step('reload, online', true, () => page.reload());
    await server.down();
    await step('reload, offline again', false, () => page.reload());

    t.diagnostic('step                  | build | game starts | worker holds the next start');
    for (const r of rows) t.diagnostic(`${r.what.padEnd(21)} | ${r.build.padEnd(5)} | ${String(r.menu).padEnd(11)} | ${r.kept}`);
    assert.deepEqual(rows, [
      { what: 'visit A', build: 'A', menu: true, kept: true },
      { what: 'A, offline', build: 'A', menu: true, kept: '-' },
      { what: 'B deployed, reload', build: 'A', menu: true, kept: true },
      { what: 'reload, offline', build: 'B', menu: true, kept: '-' },
      { what: 'reload, online', build: 'B', menu: true, kept: true },
      { what: 'reload, offline again', build: 'B', menu: true, kept: '-' },
    ]);
    assert.equal(cachesA.length, 1);
    // After the deploy only the new build's copy is left, and it is whole.
    assert.equal(cachesB.length, 1);
    assert.notEqual(cachesB[0], cachesA[0]);
    assert.deepEqual(offer, { newVersion: true, offered: true, kept: cachesB[0].slice('velkaro-'.length) });
    assert.deepEqual(errors, []);
  } finally {
    await ctx.close().catch(() => {});
    await server.down().catch(() => {});
  }
});
