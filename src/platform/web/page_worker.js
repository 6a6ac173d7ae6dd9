// Keeps every file of one build for offline play. The build writes its own
// name (a digest of the files) and the list of files in; a new build is a
// new cache, filled whole before it takes over, so the files of two builds
// never mix; each file is asked of the server again (a 304 when the browser
// already holds it). Everything else goes to the network as usual.
var BUILD = 'QEL_BUILD';
var FILES = ['QEL_FILES'];
var CACHE = 'qelvarin-' + BUILD;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (name) { return new Request(name, {cache: 'no-cache'}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('qelvarin-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  var name = url.pathname.split('/').pop();
  if (FILES.indexOf(name) < 0) return;
  // The page's address may carry ?scene=N: the kept page serves them all.
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(name).then(function (kept) { return kept || fetch(request); });
  }));
});
