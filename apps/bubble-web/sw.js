// The page's service worker: on the first visit it caches every file of its build, so that the
// game starts and plays with the network gone. The page itself comes from the network while it
// answers (a new build shows at once) and from the cache otherwise; every other file has a
// versioned name and comes from the cache first. A new build brings a new worker, which caches
// its own files and then drops the caches of older builds.
'use strict';
var BUILD = '@BUILD@';
var PREFIX = 'bubblecore-';
var CACHE = PREFIX + BUILD;
var FILES = @FILES@;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES);
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf(PREFIX) === 0 && name !== CACHE;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    // The page's own request starts while the worker is still starting up.
    if (self.registration.navigationPreload) return self.registration.navigationPreload.enable();
  }).then(function () {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(Promise.resolve(event.preloadResponse).then(function (preloaded) {
      return preloaded || fetch(request);
    }).catch(function () {
      return caches.open(CACHE).then(function (cache) { return cache.match('./'); }).then(function (page) {
        return page || Response.error();
      });
    }));
    return;
  }
  event.respondWith(caches.match(request, { ignoreSearch: true }).then(function (cached) {
    return cached || fetch(request);
  }));
});
