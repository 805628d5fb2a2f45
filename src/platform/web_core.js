// The browser's side of the web back end, linked with --js-library: the
// functions declared in web_js.h, one file per concern. This one holds the
// core: the event queue the listeners fill and the frame takes, start-up and
// shutdown of the page's side, the frame stamps, the page's clock and pause
// line, and Module.mirovast, the read-only views for the page's tests (frame
// stamps, held inputs, the sound's channels and analyser) with the page's two
// calls in: resumeAudio, from a key press, click or tap, and layoutChanged,
// after the page laid itself out anew. The other concerns are in
// web_input.js (keys, touch, visibility, gamepads), web_canvas.js (the
// canvas, presenting, the stage's size, full screen), web_audio.js and
// web_replay.js (the recordings, and a replay watched at the page's speed).
//
// The page hands the module its canvas, its stage (the element the canvas
// fills), its touch controls (the element holding those named by
// data-touch), its pixelRatio(), the canvas pixels a CSS pixel holds,
// showPaused(paused), which shows the game's pause, and showResume(waiting),
// which asks the player to resume a game the page's hiding paused.

mergeInto(LibraryManager.library, {
  $WEB__deps: ['$WEB_INPUT', '$WEB_CANVAS', '$WEB_AUDIO', '$WEB_REPLAY'],
  $WEB__postset: 'WEB.expose();',
  $WEB: {
    // The event queue: a ring of records of five numbers (type, key, mods, a, b).
    queue: null,
    queueHead: 0,
    queueLength: 0,
    queueSize: 64,
    dropped: 0,
    listening: false,

    stamps: null,     // a ring of frame start times; made at load
    stampCount: 0,

    // The frame runner: the game's frame function, the timer waiting to call
    // it, and the channel whose messages call it at once.
    frame: null,
    timer: null,
    channel: null,

    runFrame: function() {
      WEB.timer = null;
      callUserCallback(WEB.frame);
    },

    // Queues one event; a size change replaces a size change queued just
    // before it. A full queue drops the new event.
    post: function(type, key, mods, a, b) {
      if (type === 4 && WEB.queueLength > 0) {
        var last = ((WEB.queueHead + WEB.queueLength - 1) % WEB.queueSize) * 5;
        if (WEB.queue[last] === 4) {
          WEB.queue[last + 3] = a;
          WEB.queue[last + 4] = b;
          return;
        }
      }
      if (WEB.queueLength === WEB.queueSize) {
        WEB.dropped++;
        return;
      }
      var at = ((WEB.queueHead + WEB.queueLength) % WEB.queueSize) * 5;
      WEB.queue[at] = type;
      WEB.queue[at + 1] = key;
      WEB.queue[at + 2] = mods;
      WEB.queue[at + 3] = a;
      WEB.queue[at + 4] = b;
      WEB.queueLength++;
    },

    // Everything web_init set up, undone at the game's exit: the page may
    // start another game in a fresh module.
    shutdown: function() {
      WEB_INPUT.listeners().forEach(function(l) { l[0].removeEventListener(l[1], l[2], l[3]); });
      WEB_INPUT.stop();
      WEB.listening = false;
      WEB_AUDIO.close();
    },

    // The tests' window into the page: frame stamps, presents, the sound.
    expose: function() {
      WEB.stamps = new Float64Array(4096);
      Module['mirovast'] = {
        frameStamps: function() {
          var n = Math.min(WEB.stampCount, WEB.stamps.length), out = [];
          for (var i = WEB.stampCount - n; i < WEB.stampCount; i++) out.push(WEB.stamps[i % WEB.stamps.length]);
          return out;
        },
        frameCount: function() { return WEB.stampCount; },
        // The page calls this after it laid itself out anew.
        layoutChanged: function() {
          if (WEB.listening) WEB_CANVAS.onResize();
        },
        droppedEvents: function() { return WEB.dropped; },
      };
      WEB_INPUT.expose(Module['mirovast']);
      WEB_CANVAS.expose(Module['mirovast']);
      WEB_AUDIO.expose(Module['mirovast']);
      WEB_REPLAY.expose(Module['mirovast']);
    },
  },

  web_init__deps: ['$WEB'],
  web_init: function(inputs, count, inputCount) {
    WEB_INPUT.start(inputs, count, inputCount);
    WEB.queue = new Int32Array(WEB.queueSize * 5);
    WEB_CANVAS.start();
    WEB_INPUT.listeners().forEach(function(l) { l[0].addEventListener(l[1], l[2], l[3]); });
    WEB.listening = true;
    addOnExit(WEB.shutdown);
  },

  web_next_event__deps: ['$WEB'],
  web_next_event: function(event) {
    if (WEB.queueLength === 0) return 0;
    var at = WEB.queueHead * 5, out = event >> 2;
    for (var i = 0; i < 5; i++) HEAP32[out + i] = WEB.queue[at + i];
    WEB.queueHead = (WEB.queueHead + 1) % WEB.queueSize;
    WEB.queueLength--;
    return 1;
  },

  // The page shows the pause, and its wish for the player to resume, its own way.
  web_show_paused: function(paused) {
    if (Module['showPaused']) Module['showPaused'](paused !== 0);
  },

  web_show_resume: function(waiting) {
    if (Module['showResume']) Module['showResume'](waiting !== 0);
  },

  web_ticks: function() {
    return performance.now() >>> 0;
  },

  web_clock_ms: function() {
    return performance.now();
  },

  // A message to the page itself wakes a frame as soon as the page's own
  // work allows; a timer that was called from a timer would wait at least
  // 4 ms.
  web_run_frames__deps: ['$WEB', '$callUserCallback', '$runtimeKeepalivePush'],
  web_run_frames: function(frame) {
    WEB.frame = {{{ makeDynCall('v', 'frame') }}};
    WEB.channel = new MessageChannel();
    WEB.channel.port1.onmessage = WEB.runFrame;
    runtimeKeepalivePush();
    WEB.timer = setTimeout(WEB.runFrame, 0);
  },

  web_next_frame__deps: ['$WEB'],
  web_next_frame: function(wait) {
    if (wait < 0) WEB.channel.port2.postMessage(0);
    else WEB.timer = setTimeout(WEB.runFrame, wait);
  },

  web_stop_frames__deps: ['$WEB', '$runtimeKeepalivePop'],
  web_stop_frames: function() {
    if (WEB.timer !== null) clearTimeout(WEB.timer);
    WEB.timer = null;
    WEB.channel.port1.close();
    runtimeKeepalivePop();
  },

  web_frame_stamp__deps: ['$WEB'],
  web_frame_stamp: function() {
    WEB.stamps[WEB.stampCount % WEB.stamps.length] = performance.now();
    WEB.stampCount++;
  },
});
