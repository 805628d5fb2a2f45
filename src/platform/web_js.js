// The browser's side of the web back end, linked with --js-library: the
// functions declared in web_js.h. Listeners only queue what they see; the
// game's frame takes it. Module.mirovast exposes read-only views for the
// page's tests (frame stamps, held inputs, the sound's channels and
// analyser) and the page's two calls in: resumeAudio, from a key press,
// click or tap, and layoutChanged, after the page laid itself out anew.
//
// The page hands the module its canvas, its stage (the element the canvas
// fills), its touch controls (the element holding those named by
// data-touch), its pixelRatio(), the canvas pixels a CSS pixel holds, and
// showPaused(paused), which shows the game's pause.

mergeInto(LibraryManager.library, {
  $WEB__postset: 'WEB.expose();',
  $WEB: {
    // The game's inputs by the browser's names for them, as the back end
    // hands them over at start-up (web_init): keys by KeyboardEvent.key
    // (letters in lower case), and the touch controls by their data-touch
    // names, each touch control a bit of a mask in the order given.
    keyTable: null,    // input by key name
    touchNames: null,  // the touch controls' names, bit i for the i-th
    touchInputs: null, // the input of each touch control, by its bit
    inputNames: null,  // the browser's name of each input, by input
    inputCount: 0,
    // The pad's eight zones, counter-clockwise from the right, by the touch
    // controls each holds: right, thrust and right, thrust, thrust and left,
    // left, reverse and left, reverse, reverse and right. A finger near the
    // centre holds none. Made masks of touch bits at start-up.
    padZoneNames: [['right'], ['thrust', 'right'], ['thrust'], ['thrust', 'left'], ['left'],
                   ['reverse', 'left'], ['reverse'], ['reverse', 'right']],
    padZones: null,
    padDeadZone: 0.25, // of the pad's radius
    held: null,       // 1 while the input is down
    fingers: null,    // the touch inputs under each finger on the controls, by identifier
    touchMask: 0,     // the touch inputs held now, bit i for touchInputs[i]
    stageSize: null,  // [w, h] in canvas pixels, as last reported
    listening: false,

    // The event queue: a ring of records of five numbers (type, key, mods, a, b).
    queue: null,
    queueHead: 0,
    queueLength: 0,
    queueSize: 64,
    dropped: 0,

    canvas: null,
    context: null,
    image: null,      // an ImageData over the screen image in the heap
    imageKey: null,   // what image was made for: buffer, address, pitch, height
    presented: 0,     // putImageData calls so far

    stamps: null,     // a ring of frame start times; made at load
    stampCount: 0,

    audio: null,      // {context, master, analyser, channels, samples}

    keyIndex: function(event) {
      var key = event.key;
      if (key && key.length === 1) key = key.toLowerCase();
      var index = WEB.keyTable[key];
      return index === undefined ? -1 : index;
    },

    modifiers: function(event) {
      return (event.altKey || event.metaKey ? 1 : 0) | (event.ctrlKey ? 2 : 0);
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

    onKeyDown: function(event) {
      var index = WEB.keyIndex(event);
      if (index < 0) return;
      // The game's keys are the game's: no scrolling on Space, no focus
      // moving on Tab, no help page on F1.
      event.preventDefault();
      if (event.repeat || WEB.held[index]) return;
      WEB.held[index] = 1;
      WEB.post(1, index, WEB.modifiers(event), 0, 0);
    },

    onKeyUp: function(event) {
      var index = WEB.keyIndex(event);
      if (index < 0) return;
      event.preventDefault();
      if (!WEB.held[index]) return;
      WEB.held[index] = 0;
      WEB.post(2, index, WEB.modifiers(event), 0, 0);
    },

    // A page that loses the keyboard or its touches never hears the
    // releases: every held input is let go, each with its up event.
    releaseAll: function() {
      WEB.fingers.clear();
      WEB.touchMask = 0;
      WEB.showHeld();
      for (var i = 0; i < WEB.inputCount; i++) {
        if (WEB.held[i]) {
          WEB.held[i] = 0;
          WEB.post(2, i, 0, 0, 0);
        }
      }
    },

    onVisibility: function() {
      if (document.hidden) WEB.releaseAll();
      WEB.post(3, 0, 0, document.hidden ? 0 : 1, 0);
    },

    // The touch inputs under a point of the page, as a mask.
    touchAt: function(x, y) {
      var element = document.elementFromPoint(x, y);
      element = element && element.closest ? element.closest('[data-touch]') : null;
      if (!element) return 0;
      var name = element.getAttribute('data-touch');
      if (name === 'pad') {
        var r = element.getBoundingClientRect(), radius = Math.min(r.width, r.height) / 2;
        var dx = x - (r.left + r.width / 2), dy = r.top + r.height / 2 - y;
        if (dx * dx + dy * dy < WEB.padDeadZone * WEB.padDeadZone * radius * radius) return 0;
        return WEB.padZones[Math.round(Math.atan2(dy, dx) / (Math.PI / 4)) & 7];
      }
      var index = WEB.touchNames.indexOf(name);
      return index < 0 ? 0 : 1 << index;
    },

    // Marks the held touch controls on the page (data-held lists their
    // names), for the page to light them.
    showHeld: function() {
      var controls = Module['touchControls'], names = [];
      if (!controls) return;
      for (var i = 0; i < WEB.touchNames.length; i++)
        if (WEB.touchMask >> i & 1) names.push(WEB.touchNames[i]);
      controls.dataset.held = names.join(' ');
    },

    // Every finger on the controls holds what lies under it now: sliding
    // onto a control presses it, sliding off lets it go. The page's own
    // scrolling and zooming never start there.
    onTouch: function(event) {
      event.preventDefault();
      var moving = event.type === 'touchstart' || event.type === 'touchmove', lifted = 0;
      for (var i = 0; i < event.changedTouches.length; i++) {
        var touch = event.changedTouches[i];
        if (moving) {
          WEB.fingers.set(touch.identifier, WEB.touchAt(touch.clientX, touch.clientY));
        } else {
          if (event.type === 'touchend') lifted |= WEB.fingers.get(touch.identifier) || 0;
          WEB.fingers.delete(touch.identifier);
        }
      }
      var mask = 0;
      WEB.fingers.forEach(function(m) { mask |= m; });
      var changed = mask ^ WEB.touchMask;
      WEB.touchMask = mask;
      // Releases first: a finger sliding from thrust to reverse stops the
      // thrust sound before it starts again.
      for (var bit = 0; bit < WEB.touchInputs.length; bit++) {
        var input = WEB.touchInputs[bit];
        if ((changed >> bit & 1) && !(mask >> bit & 1) && WEB.held[input]) {
          WEB.held[input] = 0;
          WEB.post(2, input, 0, (lifted & ~mask) >> bit & 1, 0);
        }
      }
      for (var bit = 0; bit < WEB.touchInputs.length; bit++) {
        var input = WEB.touchInputs[bit];
        if ((changed >> bit & 1) && (mask >> bit & 1) && !WEB.held[input]) {
          WEB.held[input] = 1;
          WEB.post(1, input, 0, 0, 0);
        }
      }
      if (changed) WEB.showHeld();
    },

    // The stage's size in canvas pixels.
    measureStage: function(stage) {
      var rect = stage.getBoundingClientRect(), ratio = WEB.pixelRatio();
      // The page lays out in 64ths of a CSS pixel: a stage of a whole number
      // of device pixels may measure a hair below it.
      return [Math.floor(rect.width * ratio + 0.1), Math.floor(rect.height * ratio + 0.1)];
    },

    pixelRatio: function() {
      return Module['pixelRatio'] ? Module['pixelRatio']() : 1;
    },

    // Reports a new stage size; with force, also one that did not change
    // (a refused full screen, where the game may have left the page's size).
    onResize: function(force) {
      var size = WEB.measureStage(Module['stage'] || document.documentElement);
      if (force !== true && size[0] === WEB.stageSize[0] && size[1] === WEB.stageSize[1]) return;
      WEB.stageSize = size;
      WEB.post(4, 0, 0, size[0], size[1]);
    },

    // The page's listeners while the game runs, as [target, type, handler,
    // options]: added by web_init, removed again at the game's exit.
    listeners: function() {
      var list = [[window, 'keydown', WEB.onKeyDown, true], [window, 'keyup', WEB.onKeyUp, true],
                  [window, 'blur', WEB.releaseAll, false], [document, 'visibilitychange', WEB.onVisibility, false]];
      var controls = Module['touchControls'];
      if (controls)
        ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function(type) {
          list.push([controls, type, WEB.onTouch, {passive: false}]);
        });
      return list;
    },

    // Everything web_init set up, undone at the game's exit: the page may
    // start another game in a fresh module.
    shutdown: function() {
      WEB.listeners().forEach(function(l) { l[0].removeEventListener(l[1], l[2], l[3]); });
      WEB.touchMask = 0;
      WEB.showHeld();
      WEB.listening = false;
      if (WEB.audio) {
        WEB.audio.context.close().catch(function() {});
        WEB.audio.closed = true;
      }
    },

    // The ImageData for the screen image at pixels, made again when the
    // image moves, changes shape, or the heap grows (a new buffer).
    imageFor: function(pixels, pitch, height) {
      var key = WEB.imageKey;
      if (!key || key.buffer !== HEAPU8.buffer || key.pixels !== pixels || key.pitch !== pitch ||
          key.height !== height) {
        var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, pitch * height);
        WEB.image = new ImageData(bytes, pitch >> 2, height);
        WEB.imageKey = {buffer: HEAPU8.buffer, pixels: pixels, pitch: pitch, height: height};
      }
      return WEB.image;
    },

    connectedPads: function() {
      var list = [];
      var pads = navigator.getGamepads ? navigator.getGamepads() : [];
      for (var i = 0; i < pads.length; i++)
        if (pads[i] && pads[i].connected) list.push(pads[i]);
      return list;
    },

    // Reads a PCM WAV file into an AudioBuffer at its own rate; null when
    // the bytes are not such a file.
    decodeWav: function(bytes) {
      var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      var text = function(at) {
        return String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
      };
      if (bytes.length < 12 || text(0) !== 'RIFF' || text(8) !== 'WAVE') return null;
      var format = null, data = null;
      for (var at = 12; at + 8 <= bytes.length;) {
        var size = view.getUint32(at + 4, true);
        var body = at + 8;
        if (body + size > bytes.length) size = bytes.length - body;
        if (text(at) === 'fmt ' && size >= 16) {
          format = {code: view.getUint16(body, true), channels: view.getUint16(body + 2, true),
                    rate: view.getUint32(body + 4, true), bits: view.getUint16(body + 14, true)};
        } else if (text(at) === 'data') {
          data = {at: body, size: size};
        }
        at = body + size + (size & 1);
      }
      if (!format || !data || format.code !== 1) return null;
      if (format.channels < 1 || format.channels > 2) return null;
      if (format.bits !== 8 && format.bits !== 16) return null;
      if (format.rate < 3000 || format.rate > 384000) return null;
      var width = format.bits / 8 * format.channels;
      var frames = Math.floor(data.size / width);
      if (frames === 0) return null;
      var buffer = WEB.audio.context.createBuffer(format.channels, frames, format.rate);
      for (var c = 0; c < format.channels; c++) {
        var out = buffer.getChannelData(c);
        for (var f = 0; f < frames; f++) {
          var p = data.at + f * width + c * format.bits / 8;
          out[f] = format.bits === 16 ? view.getInt16(p, true) / 32768 : (bytes[p] - 128) / 128;
        }
      }
      return buffer;
    },

    // Cuts off what a channel plays.
    stopChannel: function(channel) {
      var slot = WEB.audio && WEB.audio.channels[channel];
      if (!slot || !slot.source) return;
      slot.source.onended = null;
      slot.source.stop();
      slot.source.disconnect();
      slot.source = null;
    },

    // Plays sample id on a channel, looping or once, from the audio clock's
    // time when (a time gone by, such as 0, is at once), cutting off what
    // the channel played.
    startOn: function(channel, id, loop, when) {
      var audio = WEB.audio;
      if (!audio || !audio.channels[channel] || !audio.samples[id]) return;
      WEB.stopChannel(channel);
      var slot = audio.channels[channel];
      var source = audio.context.createBufferSource();
      source.buffer = audio.samples[id];
      source.loop = loop;
      source.connect(slot.gain);
      source.onended = function() {
        if (slot.source === source) slot.source = null;
        source.disconnect();
      };
      source.start(when);
      slot.source = source;
      slot.sample = id;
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
        // The inputs held now, by the browser's names for them, in the
        // order of the game's inputs.
        heldInputs: function() {
          var out = [];
          for (var i = 0; WEB.held && i < WEB.inputCount; i++) if (WEB.held[i]) out.push(WEB.inputNames[i]);
          return out;
        },
        // The page calls this after it laid itself out anew.
        layoutChanged: function() {
          if (WEB.listening) WEB.onResize();
        },
        presents: function() { return WEB.presented; },
        droppedEvents: function() { return WEB.dropped; },
        // What each sound channel plays now: {sample, loop}, or null.
        channels: function() {
          if (!WEB.audio) return [];
          return WEB.audio.channels.map(function(slot) {
            return slot.source ? {sample: slot.sample, loop: slot.source.loop} : null;
          });
        },
        audioState: function() { return WEB.audio ? WEB.audio.context.state : 'none'; },
        // The loudest sample the analyser holds now, 0 .. 1.
        audioPeak: function() {
          if (!WEB.audio) return 0;
          var a = WEB.audio.analyser, data = new Float32Array(a.fftSize), peak = 0;
          a.getFloatTimeDomainData(data);
          for (var i = 0; i < data.length; i++) peak = Math.max(peak, Math.abs(data[i]));
          return peak;
        },
        // Lets the sound start: the page calls it from its first key press or click.
        resumeAudio: function() {
          if (WEB.audio && !WEB.audio.closed && WEB.audio.context.state === 'suspended' && !WEB.audio.held)
            WEB.audio.context.resume();
        },
      };
    },
  },

  web_init__deps: ['$WEB'],
  web_init: function(inputs, count, inputCount) {
    WEB.keyTable = {};
    WEB.touchNames = [];
    WEB.touchInputs = [];
    WEB.inputNames = [];
    WEB.inputCount = inputCount;
    for (var i = 0, at = inputs >> 2; i < count; i++, at += 3) {
      var name = UTF8ToString(HEAP32[at]), input = HEAP32[at + 1];
      WEB.inputNames[input] = name;
      if (HEAP32[at + 2]) {
        WEB.touchNames.push(name);
        WEB.touchInputs.push(input);
      } else {
        WEB.keyTable[name] = input;
      }
    }
    WEB.padZones = WEB.padZoneNames.map(function(names) {
      return names.reduce(function(mask, name) { return mask | 1 << WEB.touchNames.indexOf(name); }, 0);
    });
    WEB.held = new Uint8Array(WEB.inputCount);
    WEB.fingers = new Map();
    WEB.queue = new Int32Array(WEB.queueSize * 5);
    WEB.canvas = Module['canvas'];
    WEB.context = WEB.canvas.getContext('2d', {alpha: false});
    WEB.stageSize = WEB.measureStage(Module['stage'] || document.documentElement);
    WEB.listeners().forEach(function(l) { l[0].addEventListener(l[1], l[2], l[3]); });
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

  web_screen_size__deps: ['$WEB'],
  web_screen_size: function(width, height) {
    var ratio = WEB.pixelRatio();
    HEAP32[width >> 2] = Math.floor(screen.width * ratio + 0.1);
    HEAP32[height >> 2] = Math.floor(screen.height * ratio + 0.1);
  },

  // The canvas's CSS size is its pixels at the page's ratio, so that one
  // canvas pixel falls on one device pixel (or a square of them).
  web_set_canvas_size__deps: ['$WEB'],
  web_set_canvas_size: function(width, height) {
    var canvas = WEB.canvas, ratio = WEB.pixelRatio();
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
    WEB.context.fillStyle = '#000';
    WEB.context.fillRect(0, 0, width, height);
  },

  web_present__deps: ['$WEB'],
  web_present: function(pixels, pitch, height, rects, count) {
    var image = WEB.imageFor(pixels, pitch, height), context = WEB.context;
    var cw = Math.min(WEB.canvas.width, image.width), ch = Math.min(WEB.canvas.height, height);
    for (var i = 0, r = rects >> 2; i < count; i++, r += 4) {
      var x = HEAP32[r], y = HEAP32[r + 1], x2 = x + HEAP32[r + 2], y2 = y + HEAP32[r + 3];
      if (x < 0) x = 0;
      if (y < 0) y = 0;
      if (x2 > cw) x2 = cw;
      if (y2 > ch) y2 = ch;
      if (x2 <= x || y2 <= y) continue;
      context.putImageData(image, 0, 0, x, y, x2 - x, y2 - y);
      WEB.presented++;
    }
  },

  web_present_all__deps: ['$WEB'],
  web_present_all: function(pixels, pitch, height) {
    WEB.context.putImageData(WEB.imageFor(pixels, pitch, height), 0, 0);
    WEB.presented++;
  },

  web_toggle_fullscreen__deps: ['$WEB'],
  web_toggle_fullscreen: function() {
    var root = document.documentElement;
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function() {});
      return 1;
    }
    if (!root.requestFullscreen || !document.fullscreenEnabled) return 0;
    // A refused request leaves the page at its size, which the game may
    // already have left for the screen's: it comes back as a resize too.
    root.requestFullscreen().catch(function() { WEB.onResize(true); });
    return 1;
  },

  web_is_fullscreen: function() {
    return document.fullscreenElement ? 1 : 0;
  },

  // The page shows the pause its own way.
  web_show_paused: function(paused) {
    if (Module['showPaused']) Module['showPaused'](paused !== 0);
  },

  web_ticks: function() {
    return performance.now() >>> 0;
  },

  web_frame_stamp__deps: ['$WEB'],
  web_frame_stamp: function() {
    WEB.stamps[WEB.stampCount % WEB.stamps.length] = performance.now();
    WEB.stampCount++;
  },

  web_gamepad_count__deps: ['$WEB'],
  web_gamepad_count: function() {
    return WEB.connectedPads().length;
  },

  web_gamepad_name__deps: ['$WEB'],
  web_gamepad_name: function(index, name, size) {
    var pad = WEB.connectedPads()[index];
    if (!pad || size < 1) return 0;
    var text = pad.id || '';
    var n = Math.min(text.length, size - 1);
    for (var i = 0; i < n; i++) {
      var c = text.charCodeAt(i);
      HEAPU8[name + i] = c < 128 ? c : 63; // '?' for what is not ASCII
    }
    HEAPU8[name + n] = 0;
    return 1;
  },

  web_gamepad_read__deps: ['$WEB'],
  web_gamepad_read: function(index, axes, axisCount, buttons, buttonCount) {
    var pad = WEB.connectedPads()[index];
    if (!pad) return -1;
    for (var i = 0; i < axisCount; i++) {
      var v = i < pad.axes.length ? pad.axes[i] : 0;
      var scaled = Math.round(v * 32767);
      HEAP32[(axes >> 2) + i] = scaled < -32768 ? -32768 : scaled > 32767 ? 32767 : scaled;
    }
    for (var b = 0; b < buttonCount; b++) {
      var button = pad.buttons[b];
      HEAPU8[buttons + b] = button && (button.pressed || button.value > 0.5) ? 1 : 0;
    }
    return pad.buttons.length;
  },

  web_gamepad_standard__deps: ['$WEB'],
  web_gamepad_standard: function(index) {
    var pad = WEB.connectedPads()[index];
    return pad && pad.mapping === 'standard' ? 1 : 0;
  },

  web_audio_init__deps: ['$WEB'],
  web_audio_init: function(channelCount) {
    if (WEB.audio) return 1;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var context = new Context();
    var master = context.createGain();
    var analyser = context.createAnalyser();
    analyser.fftSize = 2048;
    master.connect(analyser);
    analyser.connect(context.destination);
    var channels = [];
    for (var i = 0; i < channelCount; i++) {
      var gain = context.createGain();
      gain.connect(master);
      channels.push({gain: gain, source: null});
    }
    WEB.audio = {context: context, master: master, analyser: analyser, channels: channels,
                 samples: [], held: false};
    return 1;
  },

  web_sound_load__deps: ['$WEB'],
  web_sound_load: function(id, wav, length) {
    if (!WEB.audio) return 0;
    var buffer = WEB.decodeWav(HEAPU8.subarray(wav, wav + length));
    if (!buffer) return 0;
    WEB.audio.samples[id] = buffer;
    return 1;
  },

  web_sound_stop__deps: ['$WEB'],
  web_sound_stop: function(channel) {
    WEB.stopChannel(channel);
  },

  web_sound_play__deps: ['$WEB'],
  web_sound_play: function(channel, id, loop) {
    WEB.startOn(channel, id, loop !== 0, 0);
  },

  web_sound_play_pair__deps: ['$WEB'],
  web_sound_play_pair: function(first, second, id) {
    if (!WEB.audio) return;
    var when = WEB.audio.context.currentTime;
    WEB.startOn(first, id, false, when);
    WEB.startOn(second, id, false, when);
  },

  web_sound_volume__deps: ['$WEB'],
  web_sound_volume: function(channel, volume) {
    var slot = WEB.audio && WEB.audio.channels[channel];
    if (!slot) return;
    slot.gain.gain.value = Math.max(0, Math.min(128, volume)) / 128;
  },

  web_sound_pause_all__deps: ['$WEB'],
  web_sound_pause_all: function(paused) {
    if (!WEB.audio || WEB.audio.closed) return;
    WEB.audio.held = paused !== 0;
    if (paused) WEB.audio.context.suspend();
    else WEB.audio.context.resume();
  },
});
