// Velkaro for a player who hears the screen or plays from a keyboard: the
// page's copy of the screen (axe-core on every kind of screen, the names and
// what the live region says along a played level), and a level reached,
// solved and left with the keyboard alone. Headless Chromium as a phone.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { AxeBuilder } from '@axe-core/playwright';
import { chromiumAndSite } from './site.mjs';

const WEB = process.env.VELKARO_WEB_DIR || path.resolve('../../build-web');
const BIN = process.env.VELKARO_BIN || path.resolve('../../build/velkaro');
const levels = JSON.parse(execFileSync(BIN, ['--levels-json'], { maxBuffer: 64 << 20 }));
const level = (L) => levels.find((l) => l.level === L);
const answer = (L) => level(L).answers.find((a) => level(L).decoys.every((d) => !a.includes(d.slice(1))));
const oneLine = (s) => s.replace(/#/g, ' ').replace(/\s+/g, ' ').trim();

const run = chromiumAndSite(WEB);

const phone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

// A page that keeps its errors and everything its live region says.
async function open(ctxOptions = {}, init = () => {}) {
  const ctx = await run.browser.newContext({ ...phone, ...ctxOptions });
  await ctx.addInitScript(init);
  await ctx.addInitScript(() => {
    window.velkaroHouseAds = 'unpaced';  // a card at every call
    window.__heard = [];
    new MutationObserver(() => {
      const live = document.getElementById('vk-live');
      if (live && live.textContent) window.__heard.push(live.textContent);
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
  const page = await ctx.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  await page.goto(run.site.url);
  await screen(page, 'rmmain');
  return { ctx, page };
}
const screen = (page, name) =>
  page.waitForFunction((n) => window.velkaro && window.velkaro.screen() === n, name, { timeout: 20000 });
// The copy's items in order: "button:name", "text:words", with a star on the focused one.
const copyItems = () => [...document.querySelectorAll('#vk-mirror button, #vk-mirror p')]
  .map((e) => `${e.tagName === 'BUTTON' ? 'button' : 'text'}:${e.textContent.replace(/\n/g, ' ')}` +
              (e.getAttribute('aria-disabled') ? '(used)' : '') + (document.activeElement === e ? '*' : ''));
const mirror = (page) => page.evaluate(copyItems);
// Waits until the copy holds every item of `want`: brought up to date for what the test did.
async function copyReady(page, want) {
  const t0 = Date.now();
  for (;;) {
    const items = await mirror(page);
    if (want.every((w) => items.includes(w))) return;
    if (Date.now() - t0 > 10000) assert.fail(`the copy never held ${JSON.stringify(want)}: ${JSON.stringify(items)}`);
    await page.waitForTimeout(50);
  }
}
// Waits until the copy has a button named so, and presses it as a screen reader does (a click on it).
async function press(page, name) {
  await page.waitForFunction((n) => [...document.querySelectorAll('#vk-mirror button')].some((b) => b.textContent === n),
    name, { timeout: 10000 });
  await page.evaluate((n) => [...document.querySelectorAll('#vk-mirror button')].find((b) => b.textContent === n).click(), name);
}
const heard = (page) => page.evaluate(() => window.__heard.slice());
// Waits until the live region has said these words (in one of its messages).
async function hears(page, words) {
  try {
    await page.waitForFunction((w) => window.__heard.some((h) => h.includes(w)), words, { timeout: 10000 });
  } catch (e) {
    assert.fail(`never said "${words}"; said: ${JSON.stringify(await heard(page))}`);
  }
}

test('axe finds no violation on any kind of screen, the copy of each says its screen', async (t) => {
  const { ctx, page } = await open();
  const seen = [];
  // The copy is brought up to date a few times a second: each check waits for
  // the screen's own items in it.
  const check = async (what, want) => {
    await copyReady(page, want);
    const r = await new AxeBuilder({ page }).analyze();
    seen.push(`${what}: ${r.passes.length} passed, ${r.violations.length} violations`);
    assert.deepEqual(r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`), [], what);
    const items = await mirror(page);
    assert.ok(items.length > 0, `${what} has a copy`);
    return items;
  };
  await check('menu', ['button:MAIN']);
  await press(page, 'PILIH LEVEL');
  await screen(page, 'rmain');
  await check('level map', ['button:Level 11\u201320, terkunci']);
  await press(page, 'Level 1\u201310');
  await screen(page, 'rmLevel1');
  await check('group of levels', ['button:Level 2, terkunci']);
  await press(page, 'Level 2, terkunci');
  await page.waitForFunction(() => window.velkaro.state().modal);
  assert.deepEqual(await check('message box', ['text:Terkunci', 'button:OK*']), ['text:Terkunci', 'button:OK*']);
  assert.equal(await page.evaluate(() => document.querySelector('#vk-mirror [role=dialog]').getAttribute('aria-label')), 'Terkunci');
  await press(page, 'OK');
  await page.waitForFunction(() => !window.velkaro.state().modal);
  await press(page, 'Level 1');
  await screen(page, 'rm1');
  await check('level', ['text:' + oneLine(level(1).riddle)]);
  await press(page, 'Petunjuk 0 dari 3');
  await page.waitForFunction(() => window.velkaro.state().card);
  assert.deepEqual(await check('house card', ['button:Tutup iklan*']),
                   ['text:Iklan: game lain dari kami', 'button:Lihat game ini', 'button:Tutup iklan*']);
  await press(page, 'Tutup iklan');
  await page.waitForFunction(() => !window.velkaro.state().card);
  for (const c of answer(1)) await press(page, c);
  await press(page, 'JAWAB');
  await screen(page, 'r1');
  await check('interlude', ['text:Iklan: game lain dari kami']);  // the card it starts with
  // The sideways card, and the end page.
  await page.setViewportSize({ width: 640, height: 360 });
  await page.waitForFunction(() => window.velkaro.turned());
  // Laid out and painted sideways: two frames of the page after the turn.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const r = await new AxeBuilder({ page }).analyze();
  assert.deepEqual(r.violations.map((v) => v.id), [], 'sideways');
  await page.setViewportSize(phone.viewport);
  await page.waitForFunction(() => !window.velkaro.turned());
  // The interlude's card, if up, closes on the back key; then the interlude's own back key.
  if ((await page.evaluate(() => window.velkaro.state().card))) {
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !window.velkaro.state().card, null, { timeout: 5000 });
  }
  await page.keyboard.press('Escape');
  await screen(page, 'rmmain');
  await press(page, 'Keluar');
  await screen(page, 'ended');
  assert.deepEqual(await check('end page', ['button:Main lagi*']), ['text:Terima kasih!', 'button:Main lagi*']);
  for (const s of seen) t.diagnostic(s);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('along level 1 the copy names every control and the live region says what happens', async (t) => {
  const { ctx, page } = await open();
  await press(page, 'PILIH LEVEL');
  await hears(page, 'Pilih level');
  await press(page, 'Level 1\u201310');
  await hears(page, 'Level 1\u20131' + '0');
  await press(page, 'Level 1');
  const riddle = oneLine(level(1).riddle);
  await hears(page, 'Level 1. ' + riddle + (/[.!?:]$/.test(riddle) ? ' ' : '. ') + 'Jawaban kosong');
  const tiles = level(1).tiles.map((k) => (k === 'S2' ? 'S' : k.slice(1)));
  const items = (await mirror(page)).map((s) => s.replace(/\*$/, ''));
  // The riddle first (under the banner), then the controls row by row, then the answer line and the tiles.
  const at = items.indexOf('text:' + riddle);
  assert.ok(at >= 0 && items.slice(0, at).every((s) => s.startsWith('button:Iklan')), items.join(' | '));
  assert.deepEqual(items.slice(at + 1, at + 5), ['button:HAPUS', 'button:Petunjuk 0 dari 3', 'button:JAWAB', 'text:Jawaban kosong']);
  assert.deepEqual(items.slice(at + 5).map((s) => s.replace(/^button:/, '')).sort(), [...tiles].sort());

  // A wrong answer, then clear.
  const word = answer(1);
  const wrong = tiles.find((c) => c !== word[0]);
  await press(page, wrong);
  await page.waitForFunction((w) => document.querySelector('#vk-mirror button[aria-disabled]') &&
    [...document.querySelectorAll('#vk-mirror p')].some((p) => p.textContent === 'Jawaban: ' + w), wrong);
  await press(page, 'JAWAB');
  await hears(page, 'Salah, coba lagi');
  await press(page, 'HAPUS');
  await page.waitForFunction(() => [...document.querySelectorAll('#vk-mirror p')].some((p) => p.textContent === 'Jawaban kosong'));
  // A hint: the house card is a dialog that takes the focus and gives it back.
  await press(page, 'Petunjuk 0 dari 3');
  await page.waitForFunction(() => document.activeElement && document.activeElement.textContent === 'Tutup iklan');
  await press(page, 'Tutup iklan');
  await hears(page, oneLine(level(1).hint));
  await page.waitForFunction(() => document.activeElement && document.activeElement.textContent === 'Petunjuk 1 dari 3');
  // The answer, tile by tile.
  for (const c of word) await press(page, c);
  await page.waitForFunction((w) => [...document.querySelectorAll('#vk-mirror p')].some((p) => p.textContent === 'Jawaban: ' + w), word);
  await press(page, 'JAWAB');
  await hears(page, 'Benar! Jawabannya ' + word);
  await screen(page, 'r1');
  await hears(page, 'Level 1 selesai');
  // The interlude's house card comes first; once it is closed the quote card is read.
  await press(page, 'Tutup iklan');
  await hears(page, oneLine(level(2).quote));
  const said = await heard(page);
  t.diagnostic('the live region said, in order:');
  const distinct = said.filter((s, i) => said.indexOf(s) === i);
  for (const s of distinct) t.diagnostic(`  "${s}"`);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('a level reached, solved and left with the keyboard alone, a ring showing where the focus is', async () => {
  const { ctx, page } = await open();
  // Tab until the control named so has the focus (in the copy, as the ring in the game).
  const tabTo = async (name) => {
    for (let i = 0; i < 40; ++i) {
      if (await page.evaluate((n) => document.activeElement && document.activeElement.textContent === n, name)) return;
      await page.keyboard.press('Tab');
      await page.waitForTimeout(60);
    }
    assert.fail(`Tab never reached ${name}: ${await mirror(page)}`);
  };
  const before = await page.locator('#canvas').screenshot();
  await tabTo('PILIH LEVEL');
  // The ring is drawn on the canvas.
  assert.ok(!before.equals(await page.locator('#canvas').screenshot()), 'the ring shows');
  const ring = await page.evaluate(() => {
    const b = window.velkaro.box('olinkmap');
    const c = document.getElementById('canvas'), s = c.width / 360;
    return Array.from(c.getContext('2d').getImageData(Math.round((b.l - 3.5) * s), Math.round(((b.t + b.b) / 2) * s), 1, 1).data.slice(0, 3));
  });
  assert.deepEqual(ring, [0xff, 0xd2, 0x3f]);
  await page.keyboard.press('Enter');
  await screen(page, 'rmain');
  await tabTo('Level 1\u201310');
  await page.keyboard.press(' ');  // Space presses too
  await screen(page, 'rmLevel1');
  await tabTo('Level 1');
  await page.keyboard.press('Enter');
  await screen(page, 'rm1');
  for (const c of answer(1)) await page.keyboard.press(c.toLowerCase());
  await page.keyboard.press('Enter');
  await screen(page, 'r1');
  await page.keyboard.press('Escape');  // the house card, if it came, closes
  await tabTo('LANJUT');
  await page.keyboard.press('Enter');
  await screen(page, level(2).screen);
  await page.keyboard.press('Escape');
  await screen(page, 'rmmain');
  await tabTo('Keluar');
  await page.keyboard.press('Enter');
  await screen(page, 'ended');
  // "Main lagi" takes Enter: a new game, the progress kept.
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.velkaro && window.velkaro.screen() === 'rmmain', null, { timeout: 20000 });
  assert.equal((await page.evaluate(() => window.velkaro.state())).high, 2);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});
