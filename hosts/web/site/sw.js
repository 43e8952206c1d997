// Keeps the site for reading offline. The cache's name follows the site's
// contents (the build writes it): a new build installs a new cache beside
// the old one and waits; the page offers the update, and only when the
// reader takes it does the new build replace the old, all of it at once
// (a reload then runs the new build whole, never half of each).
const CACHE = "@CACHE@";
// What the first frame needs: kept at install.
const FILES = @FILES@;
// Per translation not in the first visit, its files: fetched when chosen,
// then kept; a new build brings new copies of those the reader kept.
const LATER = @LATER@;
const textsOf = (version) => LATER[version].map((f) => "texts/" + version + "/" + f);
// Per font family served apart, its files: likewise fetched when chosen,
// then kept.
const FONTS = @FONTS@;
const facesOf = (family) => FONTS[family].map((f) => "fonts/" + f);
const isFace = (url) => Object.keys(FONTS).some((family) => facesOf(family).some((f) => new URL(url).pathname.endsWith("/" + f)));
// The translation a URL of the site holds texts of, if any.
const versionOf = (url) => {
  const v = /\/texts\/([^/]+)\/[^/]+$/.exec(new URL(url).pathname)?.[1];
  return v && Object.prototype.hasOwnProperty.call(LATER, v) ? v : null;
};

// The translations an older cache holds every text of.
async function keptIn(name) {
  const held = {};
  for (const r of await (await caches.open(name)).keys()) {
    const v = versionOf(r.url);
    if (v) held[v] = (held[v] || 0) + 1;
  }
  return Object.keys(held).filter((v) => held[v] === LATER[v].length);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const c = await caches.open(CACHE);
    await c.addAll(FILES);
    const versions = new Set();
    for (const name of await caches.keys()) {
      if (name.startsWith("josue-") && name !== CACHE) for (const v of await keptIn(name)) versions.add(v);
    }
    await c.addAll([...versions].sort().flatMap(textsOf));
    // And the faces the reader had chosen.
    const families = new Set();
    for (const name of await caches.keys()) {
      if (!name.startsWith("josue-") || name === CACHE) continue;
      const held = (await (await caches.open(name)).keys()).map((r) => r.url);
      for (const family of Object.keys(FONTS))
        if (facesOf(family).every((f) => held.some((u) => new URL(u).pathname.endsWith("/" + f)))) families.add(family);
    }
    await c.addAll([...families].sort().flatMap(facesOf));
    // The first install has no build to replace: it takes over at once.
    if (!self.registration.active) await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("josue-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The reader took the new build ("Atualizar").
self.addEventListener("message", (event) => {
  if (event.data === "update") self.skipWaiting();
});

// The reader asked to keep every translation now: what the cache lacks is
// fetched (all or none kept); the answer on the message's port says so.
self.addEventListener("message", (event) => {
  if (event.data?.keep !== "all") return;
  const port = event.ports[0];
  event.waitUntil((async () => {
    const c = await caches.open(CACHE);
    const missing = [];
    for (const url of Object.keys(LATER).sort().flatMap(textsOf)) if (!(await c.match(url))) missing.push(url);
    await c.addAll(missing);
  })().then(() => port?.postMessage({}), (e) => port?.postMessage({ problem: String(e?.message || e) })));
});

// The site's cache, opened once for all the fetches of a start.
let opened = null;
const siteCache = () => (opened ??= caches.open(CACHE));

// The cached copy first: the site's files change only with a new build,
// which comes with a new cache. A translation's texts and a face served
// apart are kept once fetched. The cache holds no URL with a query: a
// request with one is looked up by its path (the same answer as ignoring
// the query, without going through every entry of the cache).
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(siteCache().then(async (c) => {
    const url = new URL(event.request.url);
    const key = url.search ? url.origin + url.pathname : event.request;
    const hit = await c.match(key);
    if (hit) return hit;
    const response = await fetch(event.request);
    if (response.ok && (versionOf(event.request.url) || isFace(event.request.url))) await c.put(key, response.clone());
    return response;
  }));
});
