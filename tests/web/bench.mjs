// The web build's figures on a budget phone: headless Chromium as a phone
// (360 x 640, three device pixels a point, touch), 4x CPU throttling and a
// 9 Mbit/s, 60 ms link through CDP. The build is served the way `make web`
// serves it (or by the command in VELKARO_SERVE, run with DIR and PORT in its
// environment), behind site.mjs's relay, which counts the bytes on the wire.
// Beside the game, in the same runs, the floor: an empty Emscripten page
// (bench/empty_page.cpp, built by tools/bench_web.sh: VELKARO_EMPTY_PAGE).
// Prints lines "figure|measured|floor|ratio|budget|ok" for the benchmark table.
// Usage: node bench.mjs WEB_BUILD_DIR [RUNS]
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { serve, launchChromium } from './site.mjs';

const WEB = path.resolve(process.argv[2] || 'build-web');
const RUNS = Number(process.argv[3] || process.env.VELKARO_WEB_RUNS || 5);
const FLOOR = process.env.VELKARO_EMPTY_PAGE ? path.resolve(process.env.VELKARO_EMPTY_PAGE) : '';
const log = (...a) => { if (process.env.VELKARO_BENCH_VERBOSE) console.error(...a); };

const phone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

async function budget(page, cpu = true, link = true) {
  const cdp = await page.context().newCDPSession(page);
  if (cpu) await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  if (link) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8,
    });
  }
  return cdp;
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };
const pct = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.ceil(p / 100 * s.length) - 1)]; };
const vk = (page, fn, ...args) => page.evaluate(([f, a]) => window.velkaro[f](...a), [fn, args]);
const screenIs = (page, name, timeout = 60000) =>
  page.waitForFunction((n) => window.velkaro && window.velkaro.screen() === n, name, { timeout, polling: 20 });
// The page's own time of its first frame (window.velkaro.timing()), told
// through the console by a few lines run in every page of the context.
// Waiting with Playwright's page functions instead would put its own large
// script into the page while the game starts: a tenth of a second of a
// throttled main thread that no player's phone pays.
// (The empty page keeps its time in window.emptyPage.firstFrame.)
const FIRST_FRAME = 'velkaro first frame ';
const tellFirstFrame = (ctx) => ctx.addInitScript((prefix) => {
  const look = () => {
    const t = window.velkaro ? window.velkaro.timing().firstFrame : window.emptyPage ? window.emptyPage.firstFrame : -1;
    if (t > 0) console.debug(prefix + t);
    else setTimeout(look, 20);
  };
  setTimeout(look, 20);
}, FIRST_FRAME);

// The splash as the phone shows it: at every display frame (an animation
// frame) the number of game frames run so far, kept page-side in a typed
// array (a few operations a display frame) and read once the menu is up. A
// game frame is shown when a display frame began while it was the last one
// run; two run between display frames, the first is never seen.
const watchSplash = (ctx) => ctx.addInitScript(() => {
  const n = 4096;
  const w = window.__splash = { at: new Float64Array(n), frames: new Int32Array(n), menu: -1, count: 0 };
  // (The time the callback runs, not the display frame's own stamp: a frame
  // begun before a long task is stamped with its start, long before.)
  const look = () => {
    const v = window.velkaro;
    if (w.count < n) {
      w.at[w.count] = performance.now();
      w.frames[w.count++] = v ? v.gameFrames() : 0;
    }
    if (v && w.menu < 0 && v.screen() === 'rmmain') w.menu = w.count - 1;
    if (w.menu < 0) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
});
// Of the start-up chain's frames (the game's first up to the menu's first):
// how many were shown, the time from the first shown to the menu shown, and
// the longest wait between display frames meanwhile.
const splashSeen = (page) => page.evaluate(() => {
  const w = window.__splash;
  let first = -1;
  for (let i = 0; i <= w.menu; ++i) if (w.frames[i] > 0) { first = i; break; }
  if (first < 0 || w.menu < 0) return null;
  const seen = new Set();
  let gap = 0;
  for (let i = first; i <= w.menu; ++i) {
    seen.add(w.frames[i]);
    if (i > first) gap = Math.max(gap, w.at[i] - w.at[i - 1]);
  }
  const all = w.frames[w.menu] - w.frames[first] + 1;
  return { shown: seen.size, all, menuAfter: w.at[w.menu] - w.at[first], gap };
});
// The number the page next tells the console after `prefix`.
const told = (page, prefix, ms, what) => new Promise((resolve, reject) => {
  const timer = setTimeout(() => reject(new Error(`no ${what} within ${ms / 1000} s`)), ms);
  const on = (m) => {
    if (!m.text().startsWith(prefix)) return;
    clearTimeout(timer);
    page.off('console', on);
    resolve(Number(m.text().slice(prefix.length)));
  };
  page.on('console', on);
});
// Armed before the navigation it waits for.
const nextFirstFrame = (page) => told(page, FIRST_FRAME, 60000, 'first frame');

// Records, page-side, the time from a touch to the display frame that first
// shows its effect: the first animation frame after the game drew the change,
// told through the console. What the screen and the typed text were is read
// before the touch, and the bench waits for the console, not with
// Playwright's page functions: the bench's own work stays out of the time it
// measures (a throttled phone pays milliseconds for each).
const TOUCH_DONE = 'velkaro touch done ';
async function armTouchClock(page) {
  await page.evaluate((prefix) => {
    window.__touch = null;
    document.addEventListener('touchstart', (e) => {
      const t = window.__touch;
      if (t === null || t.at !== null) return;  // the first touch after arming
      t.at = e.timeStamp;
      const look = () => {
        const s = window.velkaro.state();
        if (s.text !== t.text || s.screen !== t.screen) console.debug(prefix + (performance.now() - t.at));
        else requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    }, { capture: true });
  }, TOUCH_DONE);
}
async function touchToFrame(page, tapIt) {
  await page.evaluate(() => {
    const s = window.velkaro.state();
    window.__touch = { at: null, screen: s.screen, text: s.text };
  });
  const done = told(page, TOUCH_DONE, 20000, 'frame after a touch');
  await tapIt();
  return done;
}

async function tapBox(page, box) {
  const r = await page.locator('#canvas').boundingBox();
  await page.touchscreen.tap(r.x + (box.l + box.r) / 2 * (r.width / 360), r.y + (box.t + box.b) / 2 * (r.height / 640));
}
async function tapKind(page, kind, i = 0) {
  const box = await vk(page, 'box', kind, i);
  if (!box) throw new Error(`no ${kind} on ${await vk(page, 'screen')}`);
  await tapBox(page, box);
}
const settle = (page, ms) => page.waitForTimeout(ms);

// Progress as the game keeps it, put into the page's IndexedDB (the folder
// /data of the web build) for the next start to read.
function seedProgress(high) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('/data', 21);
    open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('FILE_DATA', 'readwrite');
      const now = new Date();
      tx.objectStore('FILE_DATA').put({ timestamp: now, mode: 0o40777 }, '/data');
      tx.objectStore('FILE_DATA').put({ timestamp: now, mode: 0o100666,
        contents: new TextEncoder().encode(`[score]\nhighscore = ${high}\n`) }, '/data/xyz.ini');
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  });
}

// Share of the main thread's time spent in tasks over a few seconds.
async function busy(page, cdp, ms = 3000) {
  await cdp.send('Performance.enable');
  const get = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const a = await get();
  await settle(page, ms);
  const b = await get();
  return (b.TaskDuration - a.TaskDuration) / (b.Timestamp - a.Timestamp);
}

// ---- memory: the page's renderer process and the canvas pixels it holds.
// Every canvas the page makes is counted (through a few lines run before
// its own scripts), once a garbage collection has let the dropped ones go.
const countCanvases = (ctx) => ctx.addInitScript(() => {
  const made = [];
  const create = Document.prototype.createElement;
  Document.prototype.createElement = function(name, options) {
    const el = create.call(this, name, options);
    if (String(name).toLowerCase() === 'canvas') made.push(new WeakRef(el));
    return el;
  };
  window.__canvasPixels = () => {
    const all = new Set(document.querySelectorAll('canvas'));
    for (const r of made) { const c = r.deref(); if (c) all.add(c); }
    let px = 0;
    for (const c of all) px += c.width * c.height;
    return px;
  };
});
const rssOf = (pid) => {
  try { return Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) * 1024; } catch { return 0; }
};
// The renderer process a page runs in: the one whose CPU time grows while
// the page alone keeps its main thread busy for a moment.
async function rendererOf(page, browserCdp) {
  const cpu = async () => new Map((await browserCdp.send('SystemInfo.getProcessInfo')).processInfo
    .filter((p) => p.type === 'renderer').map((p) => [p.id, p.cpuTime]));
  const a = await cpu();
  await page.evaluate(() => { const t = performance.now(); while (performance.now() - t < 300); });
  const b = await cpu();
  let pid = 0, most = 0;
  for (const [id, t] of b) if (t - (a.get(id) || 0) > most) { most = t - (a.get(id) || 0); pid = id; }
  return pid;
}
async function memoryNow(page, cdp, pid) {
  await cdp.send('HeapProfiler.collectGarbage');
  await settle(page, 300);
  const px = await page.evaluate(() => (window.__canvasPixels ? window.__canvasPixels() : 0));
  return { rss: rssOf(pid), canvas: px * 4 };
}
const MiB = (b) => `${(b / 1048576).toFixed(0)} MiB`;

const browser = await launchChromium();
const site = await serve(WEB, process.env.VELKARO_SERVE);
const floorSite = FLOOR ? await serve(FLOOR, process.env.VELKARO_SERVE) : null;
const rows = [];
const row = (name, measured, goal, ok) => rows.push(`${name}|${measured}|||${goal}|${ok ? 1 : 0}`);
const rowBeside = (name, measured, floor, ratio, goal, ok) =>
  rows.push(`${name}|${measured}|${floor}|${ratio}|${goal}|${ok ? 1 : 0}`);
const range = (xs, f) => xs.length > 1 ? `${f(Math.min(...xs))} to ${f(Math.max(...xs))}` : f(xs[0]);

// The empty page on a budget phone, then the game from its menu through
// level 1 and its interlude to level 2 and its interlude: the largest figure
// of each run from the first interlude on. Needs the levels' answers (the
// desktop build's --levels-json).
async function memoryRuns(runs) {
  const bin = process.env.VELKARO_BIN || path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../build/velkaro');
  const emptyDir = process.env.VELKARO_EMPTY_PAGE;
  if (!emptyDir || !fs.existsSync(bin)) {
    console.error(`bench: no memory figures (an empty page: ${emptyDir || 'none'}; ${bin}: ${fs.existsSync(bin) ? 'there' : 'missing'})`);
    return;
  }
  const levels = JSON.parse(execFileSync(bin, ['--levels-json'], { maxBuffer: 64 << 20 }));
  const empty = await serve(path.resolve(emptyDir));
  const browserCdp = await browser.newBrowserCDPSession();
  const game = { rss: [], canvas: [] }, floor = { rss: [], canvas: [] }, menu = [], menuFloor = [];
  try {
    for (let run = 0; run < runs; ++run) {
      let ctx = await browser.newContext(phone);
      await countCanvases(ctx);
      let page = await ctx.newPage();
      let cdp = await budget(page);
      await page.goto(empty.url);
      await settle(page, 2000);
      let pid = await rendererOf(page, browserCdp);
      const e = await memoryNow(page, cdp, pid);
      floor.rss.push(e.rss);
      floor.canvas.push(e.canvas);
      menuFloor.push(await busy(page, cdp));
      await ctx.close();

      ctx = await browser.newContext(phone);
      await countCanvases(ctx);
      page = await ctx.newPage();
      cdp = await budget(page);
      await page.goto(site.url);
      await screenIs(page, 'rmmain');
      await settle(page, 1500);
      menu.push(await busy(page, cdp));
      pid = await rendererOf(page, browserCdp);
      await tapKind(page, 'olinkmap');
      await screenIs(page, 'rmain');
      await tapKind(page, 'OLV1');
      await screenIs(page, 'rmLevel1');
      await tapKind(page, 'orm1');
      let most = { rss: 0, canvas: 0 };
      for (const L of [1, 2]) {
        await screenIs(page, levels[L - 1].screen);
        await settle(page, 1500);
        const used = {};
        for (const c of levels[L - 1].tile_answer) {
          await tapKind(page, 'O' + c, (used[c] = (used[c] || 0) + 1) - 1);
          await settle(page, 150);
        }
        await tapKind(page, 'oEnter1');
        await screenIs(page, 'r1');
        await settle(page, 1500);
        const st = await vk(page, 'state');
        if (st.card) await tapBox(page, { l: st.closeX, r: st.closeX, t: st.closeY, b: st.closeY });
        await settle(page, 1500);
        for (const at of [0, 1]) {
          if (at) await settle(page, 2000);
          const m = await memoryNow(page, cdp, pid);
          most = { rss: Math.max(most.rss, m.rss), canvas: Math.max(most.canvas, m.canvas) };
        }
        // On to the next level: its Next button, tapped until the level shows.
        for (let i = 0; i < 8 && (await vk(page, 'screen')) === 'r1'; ++i) {
          for (const k of ['oNext0', 'oNext', 'oNext1', 'oNext2', 'oNext3', 'oNext4']) {
            const b = await vk(page, 'box', k, 0);
            if (b) { await tapBox(page, b); break; }
          }
          await settle(page, 400);
        }
      }
      game.rss.push(most.rss);
      game.canvas.push(most.canvas);
      log('memory run', run, JSON.stringify(most), 'floor', JSON.stringify(e));
      await ctx.close();
    }
  } finally {
    await empty.close();
  }
  const ratio = (a, b) => (median(b) > 0 ? `${(median(a) / median(b)).toFixed(2)}x` : '');
  const pc = (x) => `${(x * 100).toFixed(1)}%`;
  rowBeside(`renderer memory from the first interlude on, budget phone (largest of each of ${runs} runs)`,
            range(game.rss, MiB), range(floor.rss, MiB), ratio(game.rss, floor.rss), '<= 200 MB',
            Math.max(...game.rss) <= 200e6);
  rowBeside(`canvas pixels held from the first interlude on, budget phone (largest of each of ${runs} runs)`,
            range(game.canvas, MiB), range(floor.canvas, MiB), ratio(game.canvas, floor.canvas), '<= 40 MB',
            Math.max(...game.canvas) <= 40e6);
  rowBeside(`main thread busy, menu (its buttons breathe), budget phone, beside an empty page (${runs} runs)`,
            range(menu, pc), range(menuFloor, pc), '', '<= 5%', Math.max(...menu) <= 0.05);
}

try {
  await memoryRuns(Math.min(RUNS, 2));
  const first = [], again = [], wire = [], most = [], stillLevel = [], stillMenu = [], menuToMap = [];
  const againBudget = [], stillLevelBudget = [], stillMenuBudget = [], mapAtOnce = [], mapAfterReload = [];
  const floorFirst = [], floorAgain = [], splash = [];
  let taps = [];
  for (let run = 0; run < RUNS; ++run) {
    if (floorSite) {
      // The empty page on the same phone, first visit and reload, between the game's runs.
      const fctx = await browser.newContext(phone);
      await tellFirstFrame(fctx);
      const fpage = await fctx.newPage();
      await budget(fpage);
      let f = nextFirstFrame(fpage);
      await fpage.goto(floorSite.url);
      floorFirst.push(await f);
      f = nextFirstFrame(fpage);
      await fpage.reload();
      floorAgain.push(await f);
      await fctx.close();
    }
    // First visit on a budget phone: a fresh browser profile.
    const ctx = await browser.newContext(phone);
    await tellFirstFrame(ctx);
    await watchSplash(ctx);
    const page = await ctx.newPage();
    const cdp = await budget(page);
    site.reset();
    let frame = nextFirstFrame(page);
    await page.goto(site.url);
    first.push(await frame);
    // The map tapped as soon as the menu shows.
    await screenIs(page, 'rmmain');
    splash.push(await splashSeen(page));
    await armTouchClock(page);
    mapAtOnce.push(await touchToFrame(page, () => tapKind(page, 'olinkmap')));
    // The offline copy: wait until the worker controls the page and all is quiet.
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null, { timeout: 60000 });
    let last = -1;
    while (site.bytes() !== last) { last = site.bytes(); await settle(page, 1500); }
    wire.push(site.bytes());
    most.push(Math.max(...site.asked.values()));
    log('run', run, 'first', first.at(-1), 'bytes', site.bytes(), JSON.stringify([...site.asked].filter(([, n]) => n > 1)));

    // The return visit, unthrottled: the same profile, reloaded, with the
    // progress of a player who has solved a few levels (level 1 greets a
    // new player with a moving hint).
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await page.evaluate(seedProgress, 5);
    frame = nextFirstFrame(page);
    await page.reload();
    again.push(await frame);
    await screenIs(page, 'rmmain');

    // The main thread on still screens, at the machine's own speed (the
    // figure a phone's battery feels; 4x throttling inflates every wake-up).
    await settle(page, 1000);
    stillMenu.push(await busy(page, cdp));
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    stillMenuBudget.push(await busy(page, cdp));
    await armTouchClock(page);
    menuToMap.push(await touchToFrame(page, () => tapKind(page, 'olinkmap')));
    await screenIs(page, 'rmain');
    await tapKind(page, 'OLV1');
    await screenIs(page, 'rmLevel1');
    await tapKind(page, 'orm3');
    await page.waitForFunction(() => window.velkaro.state().skor === 3, null, { timeout: 60000 });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await settle(page, 2500);
    stillLevel.push(await busy(page, cdp));
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    stillLevelBudget.push(await busy(page, cdp));
    for (let round = 0; round < 3; ++round) {
      for (const c of 'ABCDEFGHIJKLMNOPQRSTUVWXYZ') {
        for (let i = 0; i < 3; ++i) {
          const box = await vk(page, 'box', 'O' + c, i);
          if (!box) break;
          taps.push(await touchToFrame(page, () => tapBox(page, box)));
          await settle(page, 150);
        }
      }
      const before = (await vk(page, 'state')).text;
      if (before === '') break;
      await tapKind(page, 'oCl');
      await page.waitForFunction(() => window.velkaro.state().text === '', null, { timeout: 10000 });
    }
    // The return visit on the budget phone, and the map tapped as soon as its menu shows.
    await budget(page);
    frame = nextFirstFrame(page);
    await page.reload();
    againBudget.push(await frame);
    await screenIs(page, 'rmmain');
    await armTouchClock(page);
    mapAfterReload.push(await touchToFrame(page, () => tapKind(page, 'olinkmap')));
    await ctx.close();
  }
  const ms = (x) => `${x.toFixed(0)} ms`;
  const s = (x) => `${(x / 1000).toFixed(2)} s`;
  if (floorSite) {
    const r1 = median(first) / median(floorFirst), r2 = median(againBudget) / median(floorAgain);
    rowBeside(`first frame, first visit, budget phone, beside an empty Emscripten page (median of ${RUNS})`,
              s(median(first)), s(median(floorFirst)), `${r1.toFixed(2)}x`, '<= 1.5x', r1 <= 1.5);
    rowBeside(`first frame, return visit (reload), budget phone, beside an empty Emscripten page (median of ${RUNS})`,
              s(median(againBudget)), s(median(floorAgain)), `${r2.toFixed(2)}x`, '<= 1.2x', r2 <= 1.2);
  } else {
    row(`first frame after navigation, budget phone, first visit (median of ${RUNS})`, s(median(first)), '<= 1.5 s', median(first) <= 1500);
    }
  const chain = splash.filter(Boolean);
  const unseen = Math.max(...chain.map((c) => c.all - c.shown));
  const menuAt = median(chain.map((c) => c.menuAfter));
  rowBeside(`start-up chain frames never shown, first visit, budget phone (worst of ${RUNS}; of ${chain.length ? chain[0].all : '?'})`,
            String(unseen), '0', '', '0', chain.length === RUNS && unseen === 0);
  rowBeside(`menu shown after the splash's first frame, budget phone (median of ${RUNS})`,
            s(menuAt), '3.00 s', `${(menuAt / 3000).toFixed(2)}x`, '<= 3.10 s', menuAt <= 3100);
  rowBeside(`longest wait between display frames under the splash, budget phone (worst of ${RUNS})`,
            ms(Math.max(...chain.map((c) => c.gap))), '33 ms', `${(Math.max(...chain.map((c) => c.gap)) / (1000 / 30)).toFixed(2)}x`, '', true);
  row(`first frame, return visit (reload), unthrottled (median of ${RUNS})`, s(median(again)), '<= 0.3 s', median(again) <= 300);
  row(`bytes on the wire, first visit, page and offline copy (median of ${RUNS})`, `${(median(wire) / 1024).toFixed(0)} KB`, '<= 700 KB', median(wire) <= 700 * 1024);
  row('downloads of the same file, first visit, most', String(Math.max(...most)), '1', Math.max(...most) === 1);
  row(`main thread busy, still level screen (level 3), budget phone (median of ${RUNS})`, `${(median(stillLevelBudget) * 100).toFixed(1)}%`, '', true);
  row(`main thread busy, menu (its buttons breathe), budget phone (median of ${RUNS})`, `${(median(stillMenuBudget) * 100).toFixed(1)}%`, '<= 5%', median(stillMenuBudget) <= 0.05);
  row(`menu to map, tapped as the menu shows, first visit, budget phone (median of ${RUNS})`, ms(median(mapAtOnce)), '<= 100 ms', median(mapAtOnce) <= 100);
  row(`menu to map, tapped as the menu shows after a reload, budget phone (median of ${RUNS})`, ms(median(mapAfterReload)), '<= 100 ms', median(mapAfterReload) <= 100);
  row(`main thread busy, still level screen (level 3), unthrottled (median of ${RUNS})`, `${(median(stillLevel) * 100).toFixed(1)}%`, '<= 3%', median(stillLevel) <= 0.03);
  row(`main thread busy, menu (its buttons breathe), unthrottled (median of ${RUNS})`, `${(median(stillMenu) * 100).toFixed(1)}%`, 'as low as it goes', true);
  row(`letter tap to painted frame, budget phone, p50 / p95 / max (${taps.length} taps)`,
      `${ms(median(taps))} / ${ms(pct(taps, 95))} / ${ms(Math.max(...taps))}`, 'p95 <= 50 ms', pct(taps, 95) <= 50);
  row(`menu to map, tap to painted frame, budget phone (median of ${RUNS})`, ms(median(menuToMap)), '<= 100 ms', median(menuToMap) <= 100);
} finally {
  await browser.close();
  await site.close();
  if (floorSite) await floorSite.close();
}
console.log(rows.join('\n'));
