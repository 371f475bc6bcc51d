// Keeps the game's files so that it starts without a network after the first visit. The
// page's own files are served from here first; a newer copy, when the network has one,
// replaces the kept one for the next start.
const CACHE = 'standclear-v1';
const FILES = ['./', 'index.html', 'standclear.js', 'standclear.wasm', 'standclear.data', 'manifest.webmanifest',
               'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The address's query and fragment choose a run, not a file.
  const key = url.pathname.endsWith('/') ? './' : url.pathname.slice(url.pathname.lastIndexOf('/') + 1);
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const kept = await cache.match(key);
    const fresh = fetch(event.request).then((r) => {
      if (r.ok) cache.put(key, r.clone());
      return r;
    });
    if (kept) {
      fresh.catch(() => {});
      return kept;
    }
    return fresh;
  }));
});
