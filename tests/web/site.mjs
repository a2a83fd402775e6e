// What the browser tests and the browser bench share: the web build served
// as `make web` serves it, behind a relay that counts what crosses the
// network, and Debian's Chromium started headless.
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { before, after } from 'node:test';
import { chromium } from 'playwright-core';

const SRC = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

export const freePort = () => new Promise((resolve) => {
  const s = net.createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
});

const listening = (port) => new Promise((resolve) => {
  const c = net.connect(port, '127.0.0.1', () => { c.destroy(); resolve(true); });
  c.on('error', () => resolve(false));
});

// The path a request line asks for; a folder is its index.html.
export function askedPath(target) {
  const p = new URL(target, 'http://x').pathname;
  return p.endsWith('/') ? p + 'index.html' : p;
}

// Serves the build in `dir` with web/serve.sh (or the shell command `command`,
// run with DIR and PORT in its environment) on a free port of 127.0.0.1, and
// a relay in front of it. The relay counts, by path, every GET that reaches
// the server and the bytes the server sends back.
//   url: the relay; direct: the server itself; asked: Map path -> requests;
//   bytes(): bytes sent since the start or the last reset(); close().
export async function serve(dir, command = '') {
  const port = await freePort();
  const child = command
    ? spawn('bash', ['-c', `exec ${command}`], { env: { ...process.env, DIR: dir, PORT: String(port) }, stdio: ['ignore', 'ignore', 'inherit'] })
    : spawn(path.join(SRC, 'web/serve.sh'), [dir, String(port)], { stdio: ['ignore', 'ignore', 'inherit'] });
  let exited = null;
  child.on('exit', (code) => { exited = code; });
  for (let i = 0; !(await listening(port)); ++i) {
    if (exited !== null || i > 300) {
      child.kill();
      throw new Error(`the web server did not start (${command || 'web/serve.sh'})`);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  const asked = new Map();
  let bytes = 0;
  const sockets = new Set();
  const relay = net.createServer((c) => {
    const u = net.connect(port, '127.0.0.1');
    sockets.add(c); sockets.add(u);
    u.on('data', (d) => { bytes += d.length; });
    c.on('data', (d) => {
      for (const m of d.toString('latin1').matchAll(/^GET (\S+) HTTP/gm)) {
        const p = askedPath(m[1]);
        asked.set(p, (asked.get(p) || 0) + 1);
      }
    });
    c.pipe(u); u.pipe(c);
    const end = () => { c.destroy(); u.destroy(); sockets.delete(c); sockets.delete(u); };
    for (const x of [c, u]) { x.on('error', end); x.on('close', end); }
  });
  await new Promise((r) => relay.listen(0, '127.0.0.1', r));
  return {
    url: `http://127.0.0.1:${relay.address().port}/`,
    direct: `http://127.0.0.1:${port}/`,
    asked,
    bytes: () => bytes,
    reset: () => { bytes = 0; asked.clear(); },
    close: async () => {
      for (const s of sockets) s.destroy();
      await new Promise((r) => relay.close(r));
      child.kill();
    },
  };
}

export function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try { fs.accessSync(p, fs.constants.X_OK); return p; } catch {}
    }
  }
  throw new Error('no chromium on PATH (tools/deps.sh web installs it)');
}

// Debian's Chromium, headless, quiet (no updates, sync or background
// traffic), without its sandbox only when run as root.
export function launchChromium() {
  const root = process.getuid && process.getuid() === 0;
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: !root,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', ...(root ? ['--no-sandbox'] : [])],
  });
}

// Progress as the game keeps it, laid into the browser's IndexedDB before the
// page starts, the way the web build's folder /data stores its files.
export function seedProgress(ctx, high) {
  return ctx.addInitScript((high) => {
    if (sessionStorage.getItem('seeded')) return;  // once: a reload finds what the game saved
    sessionStorage.setItem('seeded', '1');
    const text = `[score]\nhighscore = ${high}\n`;
    window.__seeded = new Promise((resolve, reject) => {
      const open = indexedDB.open('/data', 21);
      open.onupgradeneeded = () => {
        const store = open.result.createObjectStore('FILE_DATA');
        store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction('FILE_DATA', 'readwrite');
        const st = tx.objectStore('FILE_DATA');
        const now = new Date();
        st.put({ timestamp: now, mode: 0o40777 }, '/data');
        st.put({ timestamp: now, mode: 0o100666, contents: new TextEncoder().encode(text) }, '/data/xyz.ini');
        tx.oncomplete = () => { open.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    });
  }, high);
}

// For a test file: Debian's Chromium and the build in `dir` served, from its
// first test to its last. Returns {browser, site}, filled in before the first.
export function chromiumAndSite(dir) {
  const it = { browser: null, site: null };
  before(async () => {
    it.browser = await launchChromium();
    it.site = await serve(dir);
  });
  after(async () => {
    if (it.browser) await it.browser.close();
    if (it.site) await it.site.close();
  });
  return it;
}
