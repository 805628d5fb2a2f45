// The page's own script (served as mirovast-page.js beside the page, before
// the module's): the options from the address, the page's layout around
// the game's canvas, the key legend, and the games, each in a module of its
// own, started on a key press, click or tap. A module may also play a
// replay back instead of a game of the player's (mirovast-watch.js has the
// page's controls for replays, mirovast-replays.js their links, files and
// the ten best).
'use strict';

// The game's options from the page address:
//   ?g=640x480   the canvas size at start in CSS pixels, else the stage's
//                (then it follows the stage)
//   ?s           no sound
//   ?b=200       a benchmark run of that many frames, its report on the page
//   ?arg=-j&arg=1  any other option, word by word
//   ?autostart   start the first game at once instead of on the first key
//                press, click or tap
var query = new URLSearchParams(location.search);
var words = [];
if (query.has('s')) words.push('-s');
if (query.has('b')) words.push('-b', query.get('b'));
words = words.concat(query.getAll('arg'));
// A replay watched plays at the game's pace, whatever the benchmark.
var watchWords = words.filter(function (word, i) { return word !== '-b' && words[i - 1] !== '-b'; });

var byId = function (id) { return document.getElementById(id); };
var stage = byId('stage'), canvas = byId('canvas'), line = byId('line'), output = byId('output');
var legend = byId('legend'), legendShow = byId('legend-show'), touchControls = byId('touch');
var padPanel = byId('pad-panel'), buttonsPanel = byId('buttons-panel');
var show = function (text) { line.textContent = text; }; // a live region: the line is read out
var showResult = function (text) { byId('result').textContent = text; }; // the line below it, read out too
var state = function (name) { document.body.dataset.state = name; };
var coarse = matchMedia('(pointer: coarse)');
// The page's line asking the player to act: 'tap to start' on a touch
// screen, 'press a key or click to start' on another.
var act = function (what) { return (coarse.matches ? 'tap to ' : 'press a key or click to ') + what; };

// ---- Pixels and layout -----------------------------------------------

// The game's status strip above the field, in canvas pixels: the square
// field fills what the strip leaves. A touch screen's stage keeps a pixel
// or two more than field and strip, so that the field's border lies
// whole on the canvas: one row more in portrait (the game lays out a tall
// stage), two columns more in landscape (a wide one).
var PANEL_PIXELS = 16, PORTRAIT_SPARE = 1, LANDSCAPE_SPARE = 2;
var LEGEND_WIDTH = 240;  // CSS pixels

// The touch controls, in CSS pixels: a panel's padding and the gaps in
// it; touch targets of TARGET where the space allows and never under
// TARGET_MIN; Shield and Bomb at most SIDE_MAX across and Fire FIRE_SCALE
// times their size, at most FIRE_MAX. The strip below the field in
// portrait holds the bar and Shield and Bomb above Fire at full size;
// each side of the field in landscape is at least SIDE_MIN wide.
var PAD = 8, GAP = 8, TARGET = 44, TARGET_MIN = 24, SIDE_MAX = 76, FIRE_SCALE = 1.45, FIRE_MAX = 112;
var BUTTONS_MIN = TARGET * (1 + FIRE_SCALE) + GAP; // Shield and Bomb above Fire, at TARGET
var CONTROLS_MIN = 2 * PAD + TARGET + GAP + BUTTONS_MIN + 4;
var SIDE_MIN = 130;

// The status panel's score digits: DIGIT_ROWS of a GLYPH-pixel glyph, in a
// line of PANEL_GLYPHS glyphs that the game shrinks to fit a narrower
// canvas. On a touch screen they are at least DIGITS_MIN CSS pixels tall.
var DIGIT_ROWS = 14, GLYPH = 16, PANEL_GLYPHS = 28, DIGITS_MIN = 9;

// The score digits' height in CSS pixels on a panel across CSS pixels
// wide, a game pixel k device pixels.
function digitHeight(across, device, k) {
  var glyph = Math.min(GLYPH, Math.floor(Math.floor(across * device / k + 0.1) / PANEL_GLYPHS));
  return DIGIT_ROWS * glyph / GLYPH * k / device;
}

// Device pixels per game pixel, a whole number. On a desktop one, so that
// the game's lines are one device pixel wide; on a touch screen the fewest
// that draw the score readably (or, where no number does, the most
// readable), at most a CSS pixel. Past a 4K screen's pixels, more on
// either: a frame's script stays far within its 2 ms up there (0.5 ms a
// frame at 3840x2160), but the screen image and the canvas's own copy
// would pass 70 MB.
var MAX_CANVAS_PIXELS = 3840 * 2160;
function gamePixel() {
  var device = window.devicePixelRatio || 1, w = innerWidth, h = innerHeight, k = 1;
  if (coarse.matches) {
    var across = h >= w ? w : Math.min(h, Math.max(w / 3, w - 2 * SIDE_MIN)); // the stage's width, as laid out
    for (var n = 2; n <= device && digitHeight(across, device, k) < DIGITS_MIN; n++)
      if (digitHeight(across, device, n) > digitHeight(across, device, k)) k = n;
  }
  while (device / (k + 1) >= 1 && w * h * (device / k) * (device / k) > MAX_CANVAS_PIXELS) k++;
  return k;
}

// Canvas pixels per CSS pixel: the game's pixels, each a square of device pixels.
function pixelRatio() {
  return (window.devicePixelRatio || 1) / gamePixel();
}

// A length of CSS pixels in whole canvas pixels, r of them to a CSS pixel,
// as web_canvas.js measures the stage.
function canvasPixels(length, r) {
  return Math.floor(length * r + 0.1);
}

// The legend: wanted unless the player hid it (remembered), beside the
// field where the page is wide enough to leave the field its full height,
// and over the field on a narrower page only when the player asks.
var LEGEND_KEY = 'mirovast.legend';
var legendWanted = true, legendOver = false, scoresOver = false;
try { legendWanted = localStorage.getItem(LEGEND_KEY) !== 'hidden'; } catch (e) {}
var legendFits = function () {
  return !coarse.matches && !document.fullscreenElement && innerWidth >= innerHeight + LEGEND_WIDTH;
};
function toggleLegend() {
  if (coarse.matches) return; // a touch screen shows its controls instead
  scoresOver = false;
  var shown = !legend.hidden;
  legendWanted = shown ? !legendFits() && legendWanted : true;
  legendOver = !shown && !legendFits();
  try { localStorage.setItem(LEGEND_KEY, legendWanted ? 'shown' : 'hidden'); } catch (e) {}
  layout();
}

function place(element, x, y, w, h) {
  element.style.left = x + 'px';
  element.style.top = y + 'px';
  element.style.width = w + 'px';
  element.style.height = h + 'px';
}

// Sizes the touch controls for panels of w by h CSS pixels: the bar's
// buttons, and Shield, Bomb and Fire as large as the panel allows, Shield
// and Bomb side by side above Fire or the three in a row.
function sizeControls(w, h) {
  var across = w - 2 * PAD, down = h - 2 * PAD;
  var bar = Math.min(TARGET, Math.max(TARGET_MIN, down - GAP - BUTTONS_MIN));
  var main = down - bar - GAP;
  var stacked = Math.min(SIDE_MAX, (across - GAP) / 2, (main - GAP) / (1 + FIRE_SCALE));
  var row = Math.min(SIDE_MAX, (across - 2 * GAP) / (2 + FIRE_SCALE), main / FIRE_SCALE);
  var side = Math.floor(Math.max(TARGET_MIN, stacked, row));
  touchControls.style.setProperty('--bar', bar + 'px');
  touchControls.style.setProperty('--side', side + 'px');
  touchControls.style.setProperty('--fire', Math.min(FIRE_MAX, Math.floor(side * FIRE_SCALE)) + 'px');
  byId('buttons').classList.toggle('row', row > stacked);
}

// Lays the page out for its size: the stage (the canvas and its lines)
// gets what the touch controls or the legend leave, its edges on whole
// device pixels; on a touch screen the field is as large as the page
// allows and the controls take the rest. The game follows the stage.
function layout() {
  var w = innerWidth, h = innerHeight, device = window.devicePixelRatio || 1, r = pixelRatio();
  var snap = function (v) { return Math.round(v * device) / device; };
  var snapUp = function (v) { return Math.ceil(v * device - 0.01) / device; };
  var touch = coarse.matches, full = !!document.fullscreenElement, field;
  document.body.classList.toggle('touch', touch);
  if (touch && h >= w) {
    field = canvasPixels(w, r) + PANEL_PIXELS + PORTRAIT_SPARE;
    var height = Math.min(snapUp(field / r), snap(Math.max(h / 3, h - CONTROLS_MIN)));
    place(stage, 0, 0, w, height);
    place(padPanel, 0, height, snap(w / 2), h - height);
    place(buttonsPanel, snap(w / 2), height, w - snap(w / 2), h - height);
    sizeControls(w - snap(w / 2), h - height);
  } else if (touch) {
    field = canvasPixels(h, r) - PANEL_PIXELS + LANDSCAPE_SPARE;
    var across = Math.min(snapUp(field / r), snap(Math.max(w / 3, w - 2 * SIDE_MIN))), left = snap((w - across) / 2);
    place(stage, left, 0, across, h);
    place(padPanel, 0, 0, left, h);
    place(buttonsPanel, left + across, 0, w - left - across, h);
    sizeControls(Math.min(left, w - left - across), h);
  } else {
    var beside = legendWanted && legendFits();
    legend.hidden = !(beside || (legendWanted && legendOver && !full) || scoresOver);
    legend.classList.toggle('over', !beside);
    var width = beside ? snap(w - LEGEND_WIDTH) : w;
    place(stage, 0, 0, width, h);
    if (beside) place(legend, width, 0, w - width, h);
    else place(legend, Math.max(0, w - LEGEND_WIDTH - 12), 12, Math.min(w, LEGEND_WIDTH), Math.max(0, h - 24));
  }
  // The ten best alone over the field, from the menu's button: on a touch
  // screen, whose legend its controls replace, or where the legend is not
  // beside the field.
  if (touch) {
    legend.hidden = !scoresOver;
    legend.classList.add('over');
    var box = stage.getBoundingClientRect();
    if (scoresOver) {
      // Below the panel's strip, which stays in view: on a tall canvas the
      // strip and the field under it are centred down the canvas.
      var wide = canvasPixels(box.width, r), tall = canvasPixels(box.height, r);
      var strip = (tall - PANEL_PIXELS > wide ? (tall - PANEL_PIXELS - wide) >> 1 : 0) + PANEL_PIXELS;
      var top = strip / r;
      place(legend, box.left + 8, box.top + top + 8, Math.max(0, box.width - 16), Math.max(0, box.height - top - 16));
    }
  }
  legend.classList.toggle('scores', scoresOver);
  byId('best-close').hidden = !scoresOver;
  byId('best-show').hidden = !legend.hidden;
  legendShow.hidden = touch || full || !legend.hidden;
  if (Module && Module.mirovast) Module.mirovast.layoutChanged();
}

// A page moved to a screen of another pixel ratio lays itself out anew.
var ratioQuery = null;
function watchRatio() {
  if (ratioQuery) ratioQuery.removeEventListener('change', onRatio);
  ratioQuery = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
  ratioQuery.addEventListener('change', onRatio);
}
function onRatio() { watchRatio(); layout(); }

// The stage's size, or the address's ?g=WxH, in canvas pixels.
function startSize() {
  var r = pixelRatio(), rect = stage.getBoundingClientRect();
  var asked = /^(\d+)x(\d+)$/.exec(query.get('g') || '');
  if (query.has('g') && !asked) return query.get('g'); // the game says what is wrong with it
  var w = asked ? Number(asked[1]) : rect.width, h = asked ? Number(asked[2]) : rect.height;
  return canvasPixels(w, r) + 'x' + canvasPixels(h, r);
}

// ---- Games -------------------------------------------------------------

// Every game runs in a module of its own, made fresh when the previous
// one ended, so that each passes through start-up, the frame loop and
// shutdown once. Module is the newest: the game running, or the one
// waiting to start; the tests read its views (Module.mirovast). An ended
// module is let go whole: nothing of the page keeps it, and the next one is
// made from the page's timer, not from within the old one's exit, whose
// functions a new module's error objects would otherwise hold on to.
var Module = null, startWanted = false, firstGame = true;

// The program and its data, fetched once for the visit: every module is
// instantiated from the one compiled program and reads the one data
// package, so that playing again fetches and compiles nothing. Without
// them (a failed fetch) each module loads its files itself.
var programName = (/([^/]+)\.html$/.exec(location.pathname) || [null, 'mirovast'])[1];
var program = {compiled: null, data: null};
function fetchProgram() {
  var bytes = function (file) {
    return fetch(file).then(function (r) { return r.ok ? r.arrayBuffer() : Promise.reject(new Error(file)); });
  };
  return Promise.all([bytes(programName + '.wasm').then(function (b) { return WebAssembly.compile(b); }),
                      bytes(programName + '.data')])
    .then(function (files) { program = {compiled: files[0], data: files[1]}; }, function () {});
}

// The game's pause, shown over the field.
function showPaused(paused) {
  byId('paused').textContent = paused ? 'Paused' : '';
  document.body.dataset.paused = paused ? '1' : '0';
}

function newModule() {
  var module = {
    canvas: canvas,
    stage: stage,
    touchControls: touchControls,
    pixelRatio: pixelRatio,
    showPaused: showPaused,
    showResume: function (waiting) { show(waiting ? act('resume') : ''); },
    arguments: words,
    noInitialRun: true,
    print: function (text) { console.log(text); write(text); },
    // A replay the game refuses ends its run with the game's one line.
    printErr: function (text) { console.warn(text); write(text); if (module.replayToPlay) module.refusal = text; },
    onReplay: function (bytes, score, level) { Watch.gameEnded(bytes, score, level); },
    onReplayDone: function (outcome) { module.watched = outcome; },
    setStatus: function (text) { if (document.body.dataset.state === 'loading') show(text || 'Loading'); },
    onRuntimeInitialized: function () {
      module.loaded = true;
      if (document.body.dataset.state === 'loading') {
        state('ready');
        // Browsers let a page's sound start only after a key press, click
        // or tap, and the game's first sound comes with its first frame.
        Watch.readyLines();
        if (firstGame && query.has('autostart')) startWanted = true;
      }
      if (startWanted) start();
    },
    onExit: function (status) {
      module.loaded = false; // a start asked for now waits for the next module
      ended(act('play again'));
      Watch.runEnded(module, status);
      listenForStart();
      setTimeout(nextModule);
    },
    onAbort: function (what) { ended('The game stopped: ' + what); },
  };
  if (program.compiled) {
    module.instantiateWasm = function (imports, done) {
      WebAssembly.instantiate(program.compiled, imports).then(function (instance) { done(instance); },
                                                              function (error) { ended('The game stopped: ' + error); });
      return {};
    };
    module.getPreloadedPackage = function (name, size) {
      return program.data && program.data.byteLength === size ? program.data : null;
    };
  }
  createMirovast(module);
  return module;
}

function nextModule() {
  Module = newModule();
}

function ended(text) {
  state('ended');
  show(text);
  showPaused(false);
  clearTimeout(outputTimer);
  output.hidden = false;
}

// What the game writes (the pads it found, a benchmark's report, an error)
// shows in the field's corner; while the game plays only for a few seconds
// after each line, and at the end of the game all of it again.
var OUTPUT_SHOWN_MS = 5000, outputTimer = null;
function write(text) {
  output.textContent += text + '\n';
  output.hidden = false;
  clearTimeout(outputTimer);
  if (document.body.dataset.state === 'running')
    outputTimer = setTimeout(function () { output.hidden = document.body.dataset.state === 'running'; }, OUTPUT_SHOWN_MS);
}

// Starts the player's game, or the replay asked to be watched
// (Watch.take), in the module waiting.
function start() {
  startWanted = true;
  if (!Module || !Module.loaded) return; // it starts when it has loaded
  startWanted = false;
  firstGame = false;
  stopListeningForStart();
  var replay = Watch.take();
  show('');
  showResult('');
  output.textContent = '';
  output.hidden = false;
  state(replay ? 'watching' : 'running');
  canvas.focus();
  testHooks(Module);
  if (replay) {
    Module.replayToPlay = replay;
    Watch.started(Module);
  }
  Module.callMain(['-g', startSize()].concat(replay ? watchWords : words));
  Module.mirovast.resumeAudio();
}

// For the page's tests and bench (window.mirovastTest, set before a game
// starts): its frame(world, views) is called after every frame with the
// world's checksum, kept(bytes, score, level) with every recording the game
// hands over, and record false runs a game unrecorded.
function testHooks(module) {
  var test = window.mirovastTest;
  if (!test) return;
  if (test.frame) module.onFrameChecked = function (world) { test.frame(world, module.mirovast); };
  if (test.kept) {
    var keep = module.onReplay;
    module.onReplay = function (bytes, score, level) {
      keep(bytes, score, level);
      test.kept(bytes, score, level);
    };
  }
  if (test.record === false) module.recordGames = false;
}

// A key press, click or tap starts a game; not the legend's own key, nor
// the page's own buttons (Tab moves among them), nor a key the keyboard
// repeats, nor the end of the tap that left a replay. A tap that starts
// one makes no click besides (which would start another after a replay
// refused at once).
function onStartInput(event) {
  if (event.repeat || (event.key === 'h' && !event.ctrlKey && !event.altKey && !event.metaKey)) return;
  if (event.key === 'Tab' || Watch.swallows(event)) return;
  if (event.target && event.target.closest && event.target.closest('.page-control, #legend-show')) return;
  if (event.type === 'touchend') event.preventDefault();
  start();
}
var START_EVENTS = ['keydown', 'mousedown', 'touchend'];
function listenForStart() {
  START_EVENTS.forEach(function (type) { window.addEventListener(type, onStartInput, true); });
  watchPads();
}
function stopListeningForStart() {
  START_EVENTS.forEach(function (type) { window.removeEventListener(type, onStartInput, true); });
  padWatch = null;
}

// The pads' buttons at a look, by pad index ({held}), and whether one that
// counts(pad, button) was pressed since the look before (pressed): a pad the
// browser shows only now was shown by a press. With no look before, the
// first look only notes what is held.
function padPresses(before, counts) {
  var pads = navigator.getGamepads ? navigator.getGamepads() : [], pressed = false, held = {};
  for (var i = 0; i < pads.length; i++) {
    var pad = pads[i];
    if (!pad || !pad.connected) continue;
    held[i] = pad.buttons.map(function (button, b) {
      return counts(pad, b) && (button.pressed || button.value > 0.5);
    });
    var was = before ? before[i] || [] : held[i];
    held[i].forEach(function (down, b) { pressed = pressed || (down && !was[b]); });
  }
  return {held: held, pressed: pressed};
}

// A pad's A or Start (on a pad the browser knows the layout of; any button
// on another) starts a game too. The page looks at the pads once a
// displayed frame while it waits, and counts only a button pressed since it
// began to look: one held over from the game before starts nothing. (A
// browser may keep the sound off until a key press or tap.)
var PAD_START_BUTTONS = [0, 9];
var padWatch = null; // the buttons held at the last look, by pad index
var startButton = function (pad, b) { return pad.mapping !== 'standard' || PAD_START_BUTTONS.indexOf(b) >= 0; };
function watchPads() {
  if (padWatch) return;
  padWatch = padPresses(null, startButton).held;
  var look = function () {
    if (!padWatch) return;
    var now = padPresses(padWatch, startButton);
    padWatch = now.held;
    if (now.pressed) start();
    else requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

// ---- The page's own listeners, once ------------------------------------

window.addEventListener('resize', layout);
document.addEventListener('fullscreenchange', layout);
coarse.addEventListener('change', function () {
  if (document.body.dataset.state === 'ready') Watch.readyLines();
  layout();
});
window.addEventListener('keydown', function (event) {
  if (event.key === 'h' && !event.repeat && !event.ctrlKey && !event.altKey && !event.metaKey) toggleLegend();
});
// The keys go back to the game, not to the button just clicked.
var legendButton = function () { toggleLegend(); canvas.focus(); };
byId('legend-hide').addEventListener('click', legendButton);
legendShow.addEventListener('click', legendButton);
// Every later key press, click or tap may be the first the browser lets
// start the sound with.
['keydown', 'mousedown', 'touchend'].forEach(function (type) {
  window.addEventListener(type, function () { if (Module && Module.mirovast) Module.mirovast.resumeAudio(); });
});
window.addEventListener('error', function (event) { write('Error: ' + event.message); });

// A browser that cannot put the page in full screen (a phone's that keeps
// it for videos) gets no button for it.
if (!document.fullscreenEnabled) document.querySelector('[data-touch="fullscreen"]').hidden = true;
watchRatio();
layout();
listenForStart();
// The module's script loads after this one, before the page's load event.
// A shared link's replay is read before the first module, so that the
// first start watches it.
window.addEventListener('load', function () {
  Promise.all([fetchProgram(), Watch.readAddress()]).then(nextModule);
  // Offline play: the worker keeps the page's files once it has loaded.
  if ('serviceWorker' in navigator && location.protocol !== 'file:')
    navigator.serviceWorker.register('mirovast-sw.js').catch(function () {});
});
