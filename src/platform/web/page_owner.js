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

  // A card over the canvas in the page's own style (shell.html), above the others.
  function drawCard(text, label, onPress) {
    owner.card = text;
    if (!overlay) {
      overlay = document.createElement('div');
      overlay.className = 'card';
      overlay.style.zIndex = 1;
      overlay.innerHTML = '<h1>QELVARIN</h1><p></p><button type="button"></button>';
      overlay.querySelector('button').addEventListener('click', function () {
        if (overlay.onPress) overlay.onPress();
      });
      document.body.appendChild(overlay);
    }
    overlay.querySelector('p').textContent = text;
    var button = overlay.querySelector('button');
    button.textContent = label;
    button.hidden = !label;
    overlay.onPress = onPress;
    overlay.hidden = false;
    var at = button.getBoundingClientRect();
    owner.button = label ? { x: at.left, y: at.top, w: at.width, h: at.height } : null;
  }

  function hideCard() {
    owner.card = '';
    owner.button = null;
    if (overlay) overlay.hidden = true;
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
    drawCard('The game is open in another tab.', 'PLAY HERE', function () { takeOver(then); });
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
      drawCard('The game is open in another tab.', 'PLAY HERE', function () {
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
