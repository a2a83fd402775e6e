// Velkaro's service worker: every file of the game is kept in a cache and
// served from it first, so the game plays offline after the first visit.
// Each file crosses the network once: what the page fetches while the worker
// is in charge is kept on its way through, and when the page says it has all
// it needs, the rest is taken from the browser's HTTP cache (filled by the
// page's own first fetches) or, for what the page never asked for, fetched.
// The build writes its version and file list into the two lines below.
const VERSION = 'dev';
const FILES = [];

const CACHE = 'velkaro-' + VERSION;
const FRESH = new Request('velkaro-fresh');  // in the cache: no older copy was there at install

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => {
        const older = keys.some((k) => k.startsWith('velkaro-') && k !== CACHE);
        return caches.open(CACHE).then((cache) => (older ? null : cache.put(FRESH, new Response('1'))));
      })
      .then(() => self.skipWaiting())
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('velkaro-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim())
  );
});

const scopePath = () => new URL(self.registration.scope).pathname;
// The build's name for a page address: the folder itself is the page.
function nameOf(url) {
  const u = new URL(url);
  if (u.origin !== self.location.origin || !u.pathname.startsWith(scopePath())) return null;
  const rel = u.pathname.slice(scopePath().length);
  return rel === '' ? 'index.html' : rel;
}

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const name = nameOf(req.url);
  if (name === null || !FILES.includes(name)) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(name).then((hit) => hit || fetch(req).then((res) => {
        // Kept on its way to the page: a whole answer only, not a range.
        if (res.ok && res.status === 200) cache.put(name, res.clone());
        return res;
      }))
    )
  );
});

// The page has all it needs: keep what is missing. On the first install the
// files the page fetched are in the HTTP cache, taken from there as they
// are; after an update every file is asked for again (a file that did not
// change comes back from the HTTP cache after a short question to the server).
self.addEventListener('message', (event) => {
  const page = event.data && event.data.keep;
  if (typeof page !== 'string') return;
  event.waitUntil(caches.open(CACHE).then(async (cache) => {
    const fresh = Boolean(await cache.match(FRESH));
    await Promise.all(FILES.map(async (name) => {
      if (await cache.match(name)) return;
      // The page itself is in the HTTP cache under the address it was opened by.
      const url = name === 'index.html' && nameOf(new URL(page, self.location.href).href) === 'index.html'
        ? new URL(page, self.location.href).href : name;
      const res = await fetch(new Request(url, { cache: fresh ? 'force-cache' : 'no-cache' }));
      if (res.ok && res.status === 200) await cache.put(name, res);
    }));
    const all = (await Promise.all(FILES.map((n) => cache.match(n)))).every(Boolean);
    if (event.source) event.source.postMessage({ kept: all });
  }));
});
