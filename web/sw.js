// The game's offline copy. The build writes the two lines below: its version
// and the files every visit needs (the page, its script and style, the game
// and its font). Those are kept when the worker installs; the asset packages
// of the screen's class are kept when the page says it has them. Every file
// but the page has its content's hash in its name, so it is answered from the
// copy; the page itself is asked of the network first (a newer build) and of
// the copy when there is no network. An older build's copy is dropped once
// this one is in charge.
"use strict";
/*build*/ const VERSION = "dev";
/*build*/ const SHELL = [];
const CACHE = "zephyrix-" + VERSION;
const PAGE = "index.html";

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("zephyrix-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith(
      fetch(request)
        .then((response) => {
          if (response.ok) {
            const copy = response.clone();
            caches.open(CACHE).then((c) => c.put(PAGE, copy));
          }
          return response;
        })
        .catch(() => caches.open(CACHE).then((c) => c.match(PAGE)).then((r) => r || Response.error())),
    );
    return;
  }
  event.respondWith(
    caches.open(CACHE).then((c) =>
      c.match(request, { ignoreSearch: true }).then(
        (hit) =>
          hit ||
          fetch(request).then((response) => {
            if (response.ok && !request.url.endsWith(".txt")) c.put(request, response.clone());
            return response;
          }),
      ),
    ),
  );
});

// The page names the packages it fetched before this worker was in charge.
self.addEventListener("message", (event) => {
  const keep = (event.data && event.data.keep) || [];
  const reply = event.ports && event.ports[0];
  event.waitUntil(
    caches.open(CACHE)
      .then((c) => c.addAll(keep))
      .then(() => reply && reply.postMessage({ kept: keep.length }))
      .catch((e) => reply && reply.postMessage({ error: String(e) })),
  );
});
