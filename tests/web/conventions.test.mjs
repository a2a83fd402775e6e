// What a phone's browser expects of a web game: zoom left to the player, an
// app manifest with an id, pictures for the install sheet and icons drawn for
// the launchers' masks, the progress kept from eviction once a level is
// solved, and links that open a level.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { chromiumAndSite, seedProgress } from './site.mjs';

const WEB = process.env.VELKARO_WEB_DIR || path.resolve('../../build-web');
const BIN = process.env.VELKARO_BIN || path.resolve('../../build/velkaro');
const levels = JSON.parse(execFileSync(BIN, ['--levels-json'], { maxBuffer: 64 << 20 }));

const run = chromiumAndSite(WEB);

const phone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const screen = (page, name) =>
  page.waitForFunction((n) => window.velkaro && window.velkaro.screen() === n, name, { timeout: 20000 });

test('the page lets the player zoom, and its manifest has an id, install pictures and icons for masks', async () => {
  const ctx = await run.browser.newContext(phone);
  const page = await ctx.newPage();
  await page.goto(run.site.url);
  await screen(page, 'rmmain');
  const viewport = await page.evaluate(() => document.querySelector('meta[name=viewport]').content);
  assert.doesNotMatch(viewport, /maximum-scale|user-scalable/);
  const manifest = JSON.parse(fs.readFileSync(path.join(WEB, 'manifest.webmanifest'), 'utf8'));
  assert.equal(typeof manifest.id, 'string');
  assert.ok(manifest.screenshots.length >= 1);
  // Every picture the manifest and the page name is there, at its size; the
  // maskable icon and the apple-touch-icon are opaque to their corners, and
  // the maskable one keeps its mark inside the circle a launcher may cut.
  const pics = [
    ...manifest.screenshots.map((s) => ({ src: s.src, sizes: s.sizes })),
    ...manifest.icons.map((i) => ({ src: i.src, sizes: i.sizes, maskable: i.purpose === 'maskable' })),
    { src: await page.evaluate(() => document.querySelector('link[rel=apple-touch-icon]').getAttribute('href')),
      sizes: '180x180', opaque: true },
    { src: await page.evaluate(() => document.querySelector('link[rel=icon]').getAttribute('href')),
      sizes: await page.evaluate(() => document.querySelector('link[rel=icon]').getAttribute('sizes')) },
  ];
  for (const p of pics) {
    const got = await page.evaluate(async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.naturalWidth;
      c.height = img.naturalHeight;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const at = (x, y) => Array.from(g.getImageData(x, y, 1, 1).data);
      const w = c.width, h = c.height;
      // The colours in a ring just outside the safe circle (radius 0.4 of the width).
      const ring = new Set();
      for (let a = 0; a < 64; ++a) {
        const [r, gg, b] = at(Math.round(w / 2 + Math.cos(a / 10) * w * 0.42), Math.round(h / 2 + Math.sin(a / 10) * h * 0.42));
        ring.add(r > 200 && gg > 100 ? 'warm' : 'cool');  // the tiles are cream, orange and red; the ground blue-green
      }
      return { sizes: `${w}x${h}`, corners: [at(0, 0)[3], at(w - 1, 0)[3], at(0, h - 1)[3], at(w - 1, h - 1)[3]], ring: [...ring] };
    }, p.src);
    assert.equal(got.sizes, p.sizes, p.src);
    if (p.maskable || p.opaque) assert.deepEqual(got.corners, [255, 255, 255, 255], `${p.src} is opaque`);
    if (p.maskable) assert.deepEqual(got.ring, ['cool'], `${p.src}: nothing of the mark outside the safe circle`);
  }
  await ctx.close();
});

test('a link to a level opens it when it is reached, and the map with a notice when it is not', async () => {
  const cases = [
    { high: 1, level: 1, screen: 'rm1', message: '' },
    { high: 1, level: 12, screen: 'rmain', message: 'Level 12 belum terbuka' },
    { high: 20, level: 12, screen: levels.find((l) => l.level === 12).screen, message: '' },
    { high: 20, level: 999, screen: 'rmmain', message: '' },  // no such level: the menu
  ];
  for (const c of cases) {
    const ctx = await run.browser.newContext(phone);
    await seedProgress(ctx, c.high);
    const page = await ctx.newPage();
    await page.goto(`${run.site.url}?level=${c.level}`);
    await screen(page, 'rmmain');
    await page.waitForTimeout(300);
    await screen(page, c.screen);
    const st = await page.evaluate(() => window.velkaro.state());
    assert.equal(st.message, c.message, `?level=${c.level} with level ${c.high} reached`);
    if (c.screen.startsWith('rm') && c.screen !== 'rmain' && c.screen !== 'rmmain') assert.equal(st.skor, c.level);
    await ctx.close();
  }
});

test('the browser is asked to keep the progress once the first level is solved', async () => {
  const ctx = await run.browser.newContext(phone);
  await ctx.addInitScript(() => {
    window.__persist = 0;
    Object.defineProperty(navigator, 'storage', { configurable: true, value: {
      persisted: () => Promise.resolve(false),
      persist: () => { window.__persist++; return Promise.resolve(true); },
      estimate: () => Promise.resolve({}),
    } });
  });
  const page = await ctx.newPage();
  await page.goto(`${run.site.url}?level=1`);
  await screen(page, 'rm1');
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.__persist), 0, 'not before a level is solved');
  const lv = levels.find((l) => l.level === 1);
  for (const c of lv.answers.find((a) => lv.decoys.every((d) => !a.includes(d.slice(1)))))
    await page.keyboard.press(c.toLowerCase());
  await page.keyboard.press('Enter');
  await screen(page, 'r1');
  await page.waitForFunction(() => window.__persist === 1, null, { timeout: 5000 });
  await ctx.close();
});
