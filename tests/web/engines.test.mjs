// The web build in the three browser engines a phone may bring: Chromium
// (playwright-core), Firefox ESR (puppeteer-core over WebDriver BiDi, headless)
// and WebKitGTK (its WebDriver, WebKitWebDriver, with MiniBrowser under an
// Xvfb display of its own), all from Debian. In each: the first frame, a tap
// (a mouse click: Firefox and WebKitGTK on a desktop have no touch), a level
// solved from the keyboard, the offline copy and the sounds decoding.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawn, execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';
import { serve, launchChromium, freePort } from './site.mjs';

const WEB = process.env.VELKARO_WEB_DIR || path.resolve('../../build-web');
const BIN = process.env.VELKARO_BIN || path.resolve('../../build/velkaro');
const levels = JSON.parse(execFileSync(BIN, ['--levels-json'], { maxBuffer: 64 << 20 }));
const lv1 = levels.find((l) => l.level === 1);
const word = lv1.answers.find((a) => lv1.decoys.every((d) => !a.includes(d.slice(1))));
const FIREFOX = '/usr/bin/firefox-esr';
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

let site;
before(async () => { site = await serve(WEB); });
after(async () => { if (site) await site.close(); });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Each engine behind the same few calls: js(source of an expression),
// click(x, y) in CSS pixels of the page, key(name) (a DOM key name), close().
// (Playwright's and Puppeteer's pages answer alike.)
const driven = (page, browser) => ({
  go: (url) => page.goto(url),
  js: (src) => page.evaluate(`(${src})()`),
  click: (x, y) => page.mouse.click(x, y),
  key: (k) => page.keyboard.press(k),
  close: () => browser.close(),
});

async function chromium() {
  const browser = await launchChromium();
  return driven(await browser.newPage({ viewport: { width: 360, height: 640 } }), browser);
}

async function firefox() {
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: FIREFOX, headless: true, protocol: 'webDriverBiDi',
    extraPrefsFirefox: { 'media.autoplay.default': 0 },
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 360, height: 640 });
  return driven(page, browser);
}

// WebDriver's own keys for the DOM's key names.
const kWebDriverKeys = { Tab: '\uE004', Enter: '\uE007', Escape: '\uE00C', Backspace: '\uE003', ' ': ' ' };

// Each call to the driver may take this long before it counts as hung.
const kDriverCallMs = 60000;
// How long the driver and MiniBrowser may take to make a session on a busy machine.
const kSessionStartMs = 30000;

async function webkit() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '720x1280x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  let driver;
  const stop = () => { if (driver) driver.kill('SIGKILL'); xvfb.kill('SIGKILL'); };
  let session;
  let base;
  const wd = async (method, p, body) => {
    const r = await fetch(base + p, { method, headers: { 'content-type': 'application/json' },
                                     body: body ? JSON.stringify(body) : undefined,
                                     signal: AbortSignal.timeout(kDriverCallMs) });
    const j = await r.json();
    if (j.value && j.value.error) throw new Error(`${p}: ${j.value.error} ${j.value.message}`);
    return j.value;
  };
  try {
    const display = await new Promise((resolve, reject) => {
      let b = '';
      const t = setTimeout(() => reject(new Error('Xvfb gave no display')), kSessionStartMs);
      xvfb.stdio[3].on('data', (d) => {
        b += d;
        if (b.includes('\n')) { clearTimeout(t); resolve(':' + b.trim()); }
      });
      xvfb.on('exit', () => { clearTimeout(t); reject(new Error('Xvfb did not start')); });
    });
    const port = await freePort();
    driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'],
                   { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
    let driverExited = false;
    driver.on('exit', () => { driverExited = true; });
    base = `http://127.0.0.1:${port}`;
    const t0 = Date.now();
    while (!session) {
      try {
        session = await wd('POST', '/session', { capabilities: { alwaysMatch: {
          'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] } } } });
      } catch (e) {
        if (driverExited) throw new Error(`WebKitWebDriver exited: ${e.message}`);
        if (Date.now() - t0 > kSessionStartMs) throw e;
        await sleep(200);  // the driver is still starting
      }
    }
  } catch (e) {
    stop();
    throw e;
  }
  const S = (p) => `/session/${session.sessionId}${p}`;
  await wd('POST', S('/window/rect'), { width: 360, height: 640 }).catch(() => {});
  const act = (actions) => wd('POST', S('/actions'), { actions });
  return {
    go: (url) => wd('POST', S('/url'), { url }),
    js: (src) => wd('POST', S('/execute/async'), {
      script: `const done = arguments[0]; Promise.resolve((${src})()).then(done, (e) => done({ error: String(e) }));`, args: [] }),
    click: (x, y) => act([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
      { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
      { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }]),
    key: (k) => act([{ type: 'key', id: 'keys', actions: [
      { type: 'keyDown', value: kWebDriverKeys[k] || k }, { type: 'keyUp', value: kWebDriverKeys[k] || k }] }]),
    close: async () => {
      await wd('DELETE', S('')).catch(() => {});
      stop();
    },
  };
}

const engines = [
  { name: 'Chromium', open: chromium, have: true },
  { name: 'Firefox ESR', open: firefox, have: fs.existsSync(FIREFOX) },
  { name: 'WebKitGTK', open: webkit, have: fs.existsSync(MINIBROWSER) },
];

// Waits until fn's source, run in the page, is true.
async function until(b, src, what, ms = 20000) {
  const t0 = Date.now();
  for (;;) {
    if (await b.js(`() => Boolean(${src})`)) return;
    if (Date.now() - t0 > ms) throw new Error(`waited ${ms} ms for ${what}`);
    await sleep(100);
  }
}
const onScreen = (b, name) => until(b, `window.velkaro && window.velkaro.screen() === ${JSON.stringify(name)}`, name);

// Where an element's centre is, in the page's CSS pixels.
async function centre(b, kind) {
  return b.js(`() => {
    const e = window.velkaro.box(${JSON.stringify(kind)});
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left + (e.l + e.r) / 2 * r.width / 360, y: r.top + (e.t + e.b) / 2 * r.height / 640 };
  }`);
}

for (const e of engines) {
  test(`${e.name}: first frame, a tap, level 1 from the keyboard, the offline copy and the sounds`,
       { skip: !e.have && `${e.name} is not installed (tools/deps.sh web)` }, async (t) => {
    const b = await e.open();
    try {
      await b.go(site.url);
      await onScreen(b, 'rmmain');
      const timing = await b.js('() => window.velkaro.timing()');
      assert.ok(timing.firstFrame > 0 && timing.frames > 0, 'a first frame was painted');
      // A tap on the map button (a click).
      const map = await centre(b, 'olinkmap');
      await b.click(map.x, map.y);
      await onScreen(b, 'rmain');
      // From there the keyboard alone: Tab to the first group, Enter; level 1; the answer and Enter.
      const t0 = Date.now();
      const tabTo = async (name) => {
        for (let i = 0; i < 30; ++i) {
          if (await b.js(`() => document.activeElement && document.activeElement.textContent === ${JSON.stringify(name)}`)) return;
          await b.key('Tab');
          await sleep(80);
        }
        throw new Error(`Tab never reached ${name}`);
      };
      await tabTo('Level 1\u201310');
      await b.key('Enter');
      await onScreen(b, 'rmLevel1');
      await tabTo('Level 1');
      await b.key('Enter');
      await onScreen(b, 'rm1');
      for (const c of word) {
        await b.key(c.toLowerCase());
        await sleep(40);
      }
      await until(b, `window.velkaro.state().text === ${JSON.stringify(word)}`, 'the answer typed');
      await b.key('Enter');
      await onScreen(b, 'r1');
      const solvedMs = Date.now() - t0;
      assert.equal((await b.js('() => window.velkaro.state()')).skor, 2);
      // The service worker holds every file; the sounds decode.
      await until(b, 'window.velkaro.offline()', 'the offline copy', 30000);
      const sounds = await b.js(`async () => {
        const out = [];
        for (const n of ['sn1', 'snawal']) {
          const data = await (await fetch('assets/sounds/' + n + '.mp3')).arrayBuffer();
          const c = new OfflineAudioContext(1, 8000, 8000);
          out.push((await c.decodeAudioData(data)).duration);
        }
        return out;
      }`);
      assert.ok(Array.isArray(sounds) && sounds.every((d) => d > 0.1), `sounds decoded: ${JSON.stringify(sounds)}`);
      t.diagnostic(`${e.name}: first frame ${timing.firstFrame.toFixed(0)} ms after navigation; from the map to level 1 ` +
                   `solved with keys ${solvedMs} ms; offline copy whole; sn1 and snawal decode to ` +
                   sounds.map((d) => `${d.toFixed(1)} s`).join(' and '));
    } finally {
      await b.close();
    }
  });
}
