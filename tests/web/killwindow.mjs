// How soon a solved level is safe from the whole browser being killed: the
// game played in Chromium with a profile on disk, level 1 solved, the browser
// process group killed (SIGKILL) a given number of milliseconds after the
// frame that saves, then Chromium started again on the same profile to see
// whether the game still has level 2.
// The kill is timed from the page: the save frame writes the copy
// "velkaro/xyz.ini.bak" to localStorage, and the page then asks a local
// server, which kills the browser after the delay.
// Usage: build/velkaro --levels-json | node killwindow.mjs WEB_BUILD_DIR [RUNS] [DELAYS_MS...]
//        (or the levels' JSON in the file VELKARO_LEVELS_JSON names)
//        (VELKARO_KILL_LS_ONLY=1: with IndexedDB taking nothing)
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { chromium } from 'playwright-core';
import { serve, findChromium } from './site.mjs';

const WEB = path.resolve(process.argv[2] || 'build-web');
const RUNS = Number(process.argv[3] || 5);
const DELAYS = process.argv.length > 4 ? process.argv.slice(4).map(Number) : [0, 10, 20, 50];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Chromium on a profile folder, driven over CDP; its process group is ours to kill.
async function startChromium(profile) {
  const root = process.getuid && process.getuid() === 0;
  const portFile = path.join(profile, 'DevToolsActivePort');
  fs.rmSync(portFile, { force: true });  // a killed run's is stale
  const child = spawn(findChromium(), ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
    ...(root ? ['--no-sandbox'] : []), 'about:blank'],
  // (Its own temporary folder inside the profile: the killed browser's socket folder goes with it.)
  { detached: true, stdio: 'ignore', env: { ...process.env, TMPDIR: profile } });
  for (let i = 0; i < 400 && !fs.existsSync(portFile); ++i) await sleep(25);
  let port = '';
  for (let i = 0; i < 100 && !port; ++i) { port = fs.readFileSync(portFile, 'utf8').split('\n')[0]; if (!port) await sleep(25); }
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
  return { child, browser };
}

function killGroup(child) {
  try { process.kill(-child.pid, 'SIGKILL'); } catch {}
  return new Promise((r) => (child.exitCode !== null || child.signalCode ? r() : child.on('exit', r)));
}

const vk = (page, fn, ...args) => page.evaluate(([f, a]) => window.velkaro[f](...a), [fn, args]);
const screenIs = (page, name) => page.waitForFunction((n) => window.velkaro && window.velkaro.screen() === n, name,
  { timeout: 20000, polling: 10 });
async function click(page, kind, i = 0) {
  const b = await vk(page, 'box', kind, i);
  if (!b) throw new Error(`no ${kind} #${i} on ${await vk(page, 'screen')}`);
  const r = await page.locator('#canvas').boundingBox();
  await page.mouse.click(r.x + (b.l + b.r) / 2 * r.width / 360, r.y + (b.t + b.b) / 2 * r.height / 640);
}

const site = await serve(WEB);
let killServer, armed = null;
killServer = http.createServer((req, res) => {
  res.setHeader('Access-Control-Allow-Origin', '*');
  res.end('ok');
  if (armed) { const a = armed; armed = null; a(); }
});
await new Promise((r) => killServer.listen(0, '127.0.0.1', r));
const killUrl = `http://127.0.0.1:${killServer.address().port}/kill`;

const answer = JSON.parse(fs.readFileSync(process.env.VELKARO_LEVELS_JSON || '/dev/stdin', 'utf8'))
  .find((l) => l.level === 1).tile_answer;

const rows = [];
for (const delay of DELAYS) {
  let kept = 0;
  for (let run = 0; run < RUNS; ++run) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velkaro-kill-'));
    let { child, browser } = await startChromium(profile);
    const page = await browser.contexts()[0].newPage();
    await page.setViewportSize({ width: 360, height: 640 });
    // VELKARO_KILL_LS_ONLY=1: IndexedDB takes nothing, so only the copy in localStorage can keep the solve.
    if (process.env.VELKARO_KILL_LS_ONLY) {
      await page.addInitScript(() => { IDBObjectStore.prototype.put = function () { return {}; }; });
    }
    await page.addInitScript((url) => {
      const set = Storage.prototype.setItem;
      Storage.prototype.setItem = function (k, v) {
        set.call(this, k, v);
        if (k === 'velkaro/xyz.ini.bak' && /highscore = 2\b/.test(v)) fetch(url, { keepalive: true, mode: 'no-cors' });
      };
    }, killUrl);
    await page.goto(site.url);
    await screenIs(page, 'rmmain');
    // The first save (level 1) is in before the level is played.
    await page.waitForFunction(() => !window.velkaro.saving(), null, { timeout: 5000 });
    await sleep(300);
    await click(page, 'olinkmap'); await screenIs(page, 'rmain');
    await click(page, 'OLV1'); await screenIs(page, 'rmLevel1');
    await click(page, 'orm1'); await screenIs(page, 'rm1');
    const used = {};
    for (const c of answer) await click(page, 'O' + c, (used[c] = (used[c] || 0) + 1) - 1);
    const killed = new Promise((resolve) => { armed = () => setTimeout(() => killGroup(child).then(resolve), delay); });
    await click(page, 'oEnter1').catch(() => {});
    await killed;
    await browser.close().catch(() => {});
    ({ child, browser } = await startChromium(profile));
    const again = await browser.contexts()[0].newPage();
    await again.goto(site.url);
    await screenIs(again, 'rmmain');
    const high = (await vk(again, 'state')).high;
    if (high >= 2) ++kept;
    await browser.close().catch(() => {});
    await killGroup(child);
    fs.rmSync(profile, { recursive: true, force: true });
  }
  rows.push({ delay, kept });
  console.log(`killed ${delay} ms after the save frame: solve kept in ${kept} of ${RUNS}`);
}
killServer.close();
await site.close();
