// Keeps the game playable offline: the page and its files are stored on the first visit and served
// from the store afterwards, the network only for what is not stored. Each build names its own store
// (web.sh writes the build's mark below), so a new build replaces the files of the old one.
"use strict";
const STORE = "zorvotown-@BUILD@";
const FILES = ["./", "zorvotown.html", "zorvotown.js", "zorvotown.wasm", "zorvotown.data"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(STORE).then((store) => store.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
                    .then((names) => Promise.all(names.filter((n) => n !== STORE).map((n) => caches.delete(n))))
                    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(STORE).then((store) =>
    store.match(request, { ignoreSearch: true }).then((stored) => stored || fetch(request).then((answer) => {
      if (answer.ok) store.put(request, answer.clone());
      return answer;
    }))));
});
