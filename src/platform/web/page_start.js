// Runs before the game's start-up. The saves folder lives in the browser's
// database: it is mounted and read back before main() runs, so the game finds
// last visit's store as a file. writeBack() copies the folder to the database,
// one copy at a time; a request during a copy starts one more after it.
// Game log lines reach the console by their level: errors, warnings, notes.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var saves = { kept: false, pending: false, writing: false, again: false };
  Module.qelSaves = saves;
  saves.writeBack = function () {
    if (!saves.kept) return;
    saves.pending = true;
    if (saves.writing) { saves.again = true; return; }
    saves.writing = true;
    FS.syncfs(false, function (problem) {
      saves.writing = false;
      if (problem) console.error('saves: cannot write back to the browser: ' + problem);
      if (saves.again) { saves.again = false; saves.writeBack(); } else { saves.pending = false; }
    });
  };
  FS.mkdir('/saves');
  // Without a database the file system's own check would stop the whole program.
  if (typeof indexedDB === 'undefined' || !indexedDB) {
    console.warn('saves: this browser offers no database; the saves folder lasts for this visit');
    return;
  }
  FS.mount(IDBFS, {}, '/saves');
  addRunDependency('saves');
  // Read once this tab owns the saves (page_owner.js), so a tab taking over
  // finds what the other wrote back.
  Module.qelOwnSaves(function () {
    FS.syncfs(true, function (problem) {
      if (problem) console.warn('saves: the browser database cannot be read: ' + problem);
      saves.kept = !problem;
      removeRunDependency('saves');
    });
  });
});

// The game's log lines by their level: its notes are no warnings.
Module.printErr = function (line) {
  if (line.indexOf('[error]') === 0) console.error(line);
  else if (line.indexOf('[info]') === 0 || line.indexOf('[debug]') === 0) console.info(line);
  else console.warn(line);
};

// The page's read-only view of the game (tests, measurements).
Module.qelState = function () {
  var state = JSON.parse(UTF8ToString(_qel_page_state()));
  state.memory_bytes = HEAP8.length;
  state.first_frame_ms = Module.qelFirstFrameMs;
  state.saves_pending = Module.qelSaves.pending;
  return state;
};

// Replays a recording's text (its header line names the scene, screen, seed and
// frame time) in a page opened with ?replay, and returns the state dump's text.
Module.qelReplay = function (recording) {
  return UTF8ToString(_qel_replay(stringToNewUTF8(recording)));
};

// The browser lets sound start only in answer to a touch's end, a click or a
// key: SDL's own hook waits for a touch's start, which does not count. Every
// such answer resumes the sound if the browser has suspended it again.
['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (kind) {
  document.addEventListener(kind, function () {
    var sound = Module.SDL2 && Module.SDL2.audioContext;
    if (sound && sound.state === 'suspended') sound.resume();
  }, true);
});
