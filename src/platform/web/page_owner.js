// One tab at a time owns the saves. Each tab keeps its own copy of the store
// and writes it back whole, so two tabs playing at once would undo each
// other's purchases. The owner holds a Web Lock while the game runs. Another
// tab says on a card over its canvas that the game is open in another tab and
// offers to play here: the owner then writes its saves back, stops and lets
// go of the lock, and this tab reads the saves and starts.
(function () {
  var LOCK = 'qelvarin-saves';
  var TAKE_OVER = 'qelTakeOver';  // set by a stopped tab's button across its reload
  var ASK_SECONDS = 1.5;  // a reload's previous page may still be letting go
  var owner = { state: 'asking', card: '', button: null };
  Module.qelOwner = owner;
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(LOCK) : null;
  var letGo = null;
  var overlay = null;

  function drawCard(text, label, onPress) {
    owner.card = text;
    if (!overlay) {
      overlay = document.createElement('canvas');
      overlay.style.cssText = 'position:fixed;left:0;top:0;width:100%;height:100%;z-index:1;touch-action:none;';
      document.body.appendChild(overlay);
      overlay.addEventListener('pointerup', function (e) {
        var b = owner.button;
        var x = e.clientX, y = e.clientY;
        if (b && overlay.onPress && x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) overlay.onPress();
      });
      window.addEventListener('resize', function () { if (overlay.style.display !== 'none') paint(); });
    }
    overlay.onPress = onPress;
    overlay.label = label;
    overlay.style.display = 'block';
    paint();
  }

  function paint() {
    var ratio = window.devicePixelRatio || 1;
    var w = window.innerWidth, h = window.innerHeight;
    overlay.width = Math.round(w * ratio);
    overlay.height = Math.round(h * ratio);
    var g = overlay.getContext('2d');
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.fillStyle = '#1b2418';
    g.fillRect(0, 0, w, h);
    var size = Math.max(16, Math.min(w, h) * 0.05);
    g.font = size + 'px sans-serif';
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    g.fillStyle = '#ffffff';
    g.fillText(owner.card, w / 2, h / 2 - size * 1.5, w * 0.9);
    owner.button = null;
    if (!overlay.label) return;
    var bw = Math.min(w * 0.8, size * 9), bh = size * 2.6;
    owner.button = { x: (w - bw) / 2, y: h / 2 + size * 0.5, w: bw, h: bh };
    g.fillStyle = '#f5902a';
    g.fillRect(owner.button.x, owner.button.y, bw, bh);
    g.fillStyle = '#ffffff';
    g.fillText(overlay.label, w / 2, owner.button.y + bh / 2);
  }

  function hideCard() {
    owner.card = '';
    owner.button = null;
    if (overlay) overlay.style.display = 'none';
  }

  function hold(then) {
    owner.state = 'playing';
    hideCard();
    then();
    return new Promise(function (done) { letGo = done; });
  }

  function takeOver(then) {
    owner.state = 'taking over';
    drawCard('Waiting for the other tab to save\u2026', '', null);
    if (channel) channel.postMessage('hand over');
    navigator.locks.request(LOCK, function () { return hold(then); });
  }

  function offer(then) {
    owner.state = 'elsewhere';
    drawCard('The game is open in another tab.', 'Play here', function () { takeOver(then); });
  }

  // The owner's side: stop, write the saves back, then let go.
  function handOver() {
    owner.state = 'handing over';
    if (Module.pauseMainLoop) Module.pauseMainLoop();
    var sound = Module.SDL2 && Module.SDL2.audioContext;
    if (sound && sound.state === 'running') sound.suspend();
    Module.qelSaves.writeBack();
    (function waitForSaves() {
      if (Module.qelSaves.pending) { setTimeout(waitForSaves, 50); return; }
      var done = letGo;
      letGo = null;
      done();
      owner.state = 'elsewhere';
      drawCard('The game is open in another tab.', 'Play here', function () {
        sessionStorage.setItem(TAKE_OVER, '1');
        location.reload();
      });
    })();
  }
  if (channel) channel.onmessage = function (e) { if (e.data === 'hand over' && letGo) handOver(); };

  // Runs then() once this tab owns the saves.
  Module.qelOwnSaves = function (then) {
    if (!navigator.locks) {
      console.warn('saves: this page cannot lock its saves; a second tab could undo what this one saves');
      owner.state = 'playing';
      then();
      return;
    }
    if (sessionStorage.getItem(TAKE_OVER)) {
      sessionStorage.removeItem(TAKE_OVER);
      takeOver(then);
      return;
    }
    var ask = new AbortController();
    var timer = setTimeout(function () { ask.abort(); }, ASK_SECONDS * 1000);
    navigator.locks.request(LOCK, { signal: ask.signal }, function () {
      clearTimeout(timer);
      return hold(then);
    }).catch(function (problem) {
      if (problem && problem.name === 'AbortError' && owner.state === 'asking') offer(then);
      else console.error('saves: cannot lock the saves: ' + problem);
    });
  };
})();
