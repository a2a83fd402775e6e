// Velkaro's service worker: every file of the game is kept in a cache and
// served from it first, so the game plays offline after the first visit.
// Each file crosses the network once: what the page fetches while the worker
// is in charge is kept on its way through, and when the page says it has all
// it needs, the rest is taken from the browser's HTTP cache (filled by the
// page's own first fetches) or, for what the page never asked for, fetched.
// An update keeps the offline start: the new worker fills its cache whole
// while it installs, the old cache goes only once the new one is whole, and
// a file missing from the cache in charge is served from any whole cache.
// The build writes its version and file list into the two lines below.
const VERSION = 'dev';
const FILES = [];

const PREFIX = 'velkaro-';
const CACHE = PREFIX + VERSION;
const FRESH = new Request('velkaro-fresh');  // in the cache: no older copy was there at install

const scopePath = () => new URL(self.registration.scope).pathname;
// The build's name for a page address: the folder itself is the page.
function nameOf(url) {
  const u = new URL(url);
  if (u.origin !== self.location.origin || !u.pathname.startsWith(scopePath())) return null;
  const rel = u.pathname.slice(scopePath().length);
  return rel === '' ? 'index.html' : rel;
}

const older = async () => (await caches.keys()).filter((k) => k.startsWith(PREFIX) && k !== CACHE);
// Whether a cache holds every file of its build. An older build's list is not
// known here: an older cache counts as whole when it holds a page, a game and
// its packed files (it was made whole before it was put in charge).
async function whole(cache, names) {
  return (await Promise.all(names.map((n) => cache.match(n)))).every(Boolean);
}
const kOlderWhole = ['index.html', 'velkaro.js', 'velkaro.wasm', 'velkaro.data'];

// A whole answer only, not a range or a redirect.
const keepable = (res) => res && res.ok && res.status === 200 && res.type === 'basic';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    if (!(await older()).length) {
      // The first visit: the page's own fetches fill the cache on their way.
      await cache.put(FRESH, new Response('1'));
      await self.skipWaiting();
      return;
    }
    // An update: every file of the new list now, each asked of the server
    // (a file that did not change is a 304 and comes from the HTTP cache).
    // One that fails fails the install, and the old worker stays in charge.
    await Promise.all(FILES.map(async (name) => {
      if (await cache.match(name)) return;
      const res = await fetch(new Request(name, { cache: 'no-cache' }));
      if (!keepable(res)) throw new Error(`${name}: ${res.status}`);
      await cache.put(name, res);
    }));
    // It waits for the page to let it take over (see 'message'), or for the
    // next start with no page of the old build open.
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    await dropOlder();
    await self.clients.claim();
  })());
});

// The older caches go once this one is whole; until then they serve misses.
async function dropOlder() {
  const cache = await caches.open(CACHE);
  if (!(await whole(cache, FILES))) return;
  await Promise.all((await older()).map((k) => caches.delete(k)));
}

async function fromAnyWhole(name) {
  for (const k of await older()) {
    const c = await caches.open(k);
    if (!(await whole(c, kOlderWhole))) continue;
    const hit = await c.match(name);
    if (hit) return hit;
  }
  return null;
}

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const name = nameOf(req.url);
  if (name === null || !FILES.includes(name)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(name);
    if (hit) return hit;
    try {
      const res = await fetch(req);
      // Kept on its way to the page.
      if (keepable(res)) await cache.put(name, res.clone());
      return res;
    } catch (e) {
      // No network: any whole cache that has it.
      const any = await fromAnyWhole(name);
      if (any) return any;
      throw e;
    }
  })());
});

// Messages from the page:
//  {keep: path}: the page has all it needs: keep what is missing. On the
//    first install the files the page fetched are in the HTTP cache, taken
//    from there as they are; otherwise every file is asked for again (a file
//    that did not change comes back from the HTTP cache after a short
//    question to the server). Answered with {kept: whether the cache is whole}.
//  {take: true}: a new build, installed and whole, takes over now. The page
//    asks once its own files are in (so it never gets this build's files
//    under its older game), and offers a reload at a quiet moment.
self.addEventListener('message', (event) => {
  const data = event.data || {};
  if (data.take === true) {
    event.waitUntil(self.skipWaiting());
    return;
  }
  const page = data.keep;
  if (typeof page !== 'string') return;
  event.waitUntil(caches.open(CACHE).then(async (cache) => {
    const fresh = Boolean(await cache.match(FRESH));
    await Promise.all(FILES.map(async (name) => {
      if (await cache.match(name)) return;
      // The page itself is in the HTTP cache under the address it was opened by.
      const url = name === 'index.html' && nameOf(new URL(page, self.location.href).href) === 'index.html'
        ? new URL(page, self.location.href).href : name;
      try {
        const res = await fetch(new Request(url, { cache: fresh ? 'force-cache' : 'no-cache' }));
        if (keepable(res)) await cache.put(name, res);
      } catch (e) {
        // Offline: asked again at the page's next start.
      }
    }));
    const all = await whole(cache, FILES);
    if (all) await dropOlder();
    if (event.source) event.source.postMessage({ kept: all, version: VERSION });
  }));
});
