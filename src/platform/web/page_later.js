// The files only the levels need (maps, tiles, their sounds) come in one pack
// fetched after the menu's first frame, so that frame waits only for the
// menu's own. A level asked for before the pack is in waits on the loading
// card; a failed fetch shows the message with RETRY, which fetches again. A
// page whose address names a scene, or replays a recording, starts with the
// pack already in.
// The pack: a little-endian 32-bit length, a JSON index of [path, size]
// pairs, then the files' bytes in that order (tools/web/stage-data.py).
Module.qelLater = (function () {
  var PACK = 'qelvarin-levels.data';
  var state = 'idle';  // 'fetching', 'in' or 'failed'
  var waiting = false;  // a scene waits for the pack: the card is up
  var done = [];

  function unpack(buffer) {
    var head = new DataView(buffer).getUint32(0, true);
    var index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, head)));
    var at = 4 + head;
    index.forEach(function (entry) {
      var path = '/data/' + entry[0];
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, new Uint8Array(buffer, at, entry[1]));
      at += entry[1];
    });
  }

  function settled(ok) {
    var calls = done;
    done = [];
    calls.forEach(function (call) { call(ok); });
  }

  function fetchPack() {
    if (state === 'fetching' || state === 'in') return;
    state = 'fetching';
    fetch(PACK).then(function (answer) {
      if (!answer.ok) throw new Error(PACK + ': ' + answer.status);
      return answer.arrayBuffer();
    }).then(function (buffer) {
      unpack(buffer);
      state = 'in';
      if (waiting) {
        waiting = false;
        Module.qelShown();
      }
      settled(true);
    }).catch(function (problem) {
      state = 'failed';
      if (waiting) {
        Module.qelFailedFetch('The level could not be downloaded (' + problem.message + '). ' +
                              'Check the connection and retry.', fetchPack);
      }
      settled(false);
    });
  }

  return {
    // In the background once the menu shows.
    start: fetchPack,
    // Asked before a scene loads, with its file: true when the file is there
    // (or the pack is in and the file is missing for good: the load says so).
    ready: function (file) {
      if (state === 'in' || FS.analyzePath('/data/' + file).exists) return true;
      // One more try when a level is asked for after a failure in the
      // background; after that only RETRY fetches again.
      if (!waiting) {
        waiting = true;
        Module.qelLoading([PACK]);
        fetchPack();
      }
      return false;
    },
    // Before main(), for a page that starts in a level.
    fetchFirst: function () {
      addRunDependency('later files');
      done.push(function (ok) {
        if (ok) removeRunDependency('later files');
        else Module.qelFailedFetch('The game could not be downloaded (' + PACK + '). Check the connection and retry.');
      });
      fetchPack();
    }
  };
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var asked = new URLSearchParams(location.search);
  if (asked.has('scene') || asked.has('replay')) Module.qelLater.fetchFirst();
});
