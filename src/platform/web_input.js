// The web back end's input (see web_core.js): the keys, the touch controls,
// the page's visibility and the gamepads. Listeners only queue what they
// see (WEB.post); the game's frame takes it.

mergeInto(LibraryManager.library, {
  $WEB_INPUT__deps: ['$WEB', '$WEB_REPLAY'],
  $WEB_INPUT: {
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
    // A control whose element has data-hold counts only once a finger has
    // rested on it that many milliseconds (New game: no stray touch starts
    // one); meanwhile the page shows it arming.
    holdTimes: null,  // by touch bit, 0 for a control that counts at once
    underFingers: 0,  // the touch inputs under the fingers now, held or arming
    ripe: 0,          // the held-to-count controls whose time is up
    timers: null,     // their timers, by touch bit

    // Learns the game's inputs from the back end's table (web_init's).
    start: function(inputs, count, inputCount) {
      var self = WEB_INPUT;
      self.keyTable = {};
      self.touchNames = [];
      self.touchInputs = [];
      self.inputNames = [];
      self.inputCount = inputCount;
      for (var i = 0, at = inputs >> 2; i < count; i++, at += 3) {
        var name = UTF8ToString(HEAP32[at]), input = HEAP32[at + 1];
        self.inputNames[input] = name;
        if (HEAP32[at + 2]) {
          self.touchNames.push(name);
          self.touchInputs.push(input);
        } else {
          self.keyTable[name] = input;
        }
      }
      self.padZones = self.padZoneNames.map(function(names) {
        return names.reduce(function(mask, name) { return mask | 1 << self.touchNames.indexOf(name); }, 0);
      });
      self.held = new Uint8Array(self.inputCount);
      self.fingers = new Map();
      var controls = Module['touchControls'];
      self.holdTimes = self.touchNames.map(function(name) {
        var element = controls && controls.querySelector('[data-touch="' + name + '"]');
        return element ? Number(element.getAttribute('data-hold')) || 0 : 0;
      });
      self.timers = self.touchNames.map(function() { return null; });
    },

    // The game's exit: no touch control stays lit or arming.
    stop: function() {
      WEB_INPUT.letGoOfFingers();
      WEB_INPUT.showHeld();
    },

    // Forgets every finger and every control arming.
    letGoOfFingers: function() {
      var self = WEB_INPUT;
      self.fingers.clear();
      self.timers.forEach(function(timer) { if (timer !== null) clearTimeout(timer); });
      self.timers = self.timers.map(function() { return null; });
      self.underFingers = self.ripe = self.touchMask = 0;
    },

    keyIndex: function(event) {
      var key = event.key;
      if (key && key.length === 1) key = key.toLowerCase();
      var index = WEB_INPUT.keyTable[key];
      return index === undefined ? -1 : index;
    },

    modifiers: function(event) {
      return (event.altKey || event.metaKey ? 1 : 0) | (event.ctrlKey ? 2 : 0);
    },

    onKeyDown: function(event) {
      var index = WEB_INPUT.keyIndex(event);
      if (index < 0) {
        if (!event.repeat) WEB.post(5, 0, 0, 0, 0);
        return;
      }
      // The game's keys are the game's: no scrolling on Space, no focus
      // moving on Tab, no help page on F1.
      event.preventDefault();
      if (event.repeat || WEB_INPUT.held[index]) return;
      WEB_INPUT.held[index] = 1;
      WEB.post(1, index, WEB_INPUT.modifiers(event), 0, 0);
    },

    onKeyUp: function(event) {
      var index = WEB_INPUT.keyIndex(event);
      if (index < 0) return;
      event.preventDefault();
      if (!WEB_INPUT.held[index]) return;
      WEB_INPUT.held[index] = 0;
      WEB.post(2, index, WEB_INPUT.modifiers(event), 0, 0);
    },

    // A page that loses the keyboard or its touches never hears the
    // releases: every held input is let go, each with its up event.
    releaseAll: function() {
      var self = WEB_INPUT;
      self.letGoOfFingers();
      self.showHeld();
      for (var i = 0; i < self.inputCount; i++) {
        if (self.held[i]) {
          self.held[i] = 0;
          WEB.post(2, i, 0, 0, 0);
        }
      }
    },

    // A tap or click the touch controls do not take is the player's act too.
    onPlayer: function(event) {
      if (event.target && event.target.closest && event.target.closest('[data-touch]')) return;
      WEB.post(5, 0, 0, 0, 0);
    },

    // A replay being watched is held by the page itself while hidden: the
    // game's own pause on hiding is the player's, in a game of the player's.
    onVisibility: function() {
      if (document.hidden) WEB_INPUT.releaseAll();
      if (!WEB_REPLAY.watching) WEB.post(3, 0, 0, document.hidden ? 0 : 1, 0);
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
        var dead = WEB_INPUT.padDeadZone * radius;
        if (dx * dx + dy * dy < dead * dead) return 0;
        return WEB_INPUT.padZones[Math.round(Math.atan2(dy, dx) / (Math.PI / 4)) & 7];
      }
      var index = WEB_INPUT.touchNames.indexOf(name);
      return index < 0 ? 0 : 1 << index;
    },

    // Marks the held touch controls on the page (data-held lists their
    // names) and those arming (data-arming), for the page to light them.
    showHeld: function() {
      var self = WEB_INPUT, controls = Module['touchControls'], held = [], arming = [];
      if (!controls) return;
      for (var i = 0; i < self.touchNames.length; i++) {
        if (self.touchMask >> i & 1) held.push(self.touchNames[i]);
        else if (self.underFingers >> i & 1) arming.push(self.touchNames[i]);
      }
      if (controls.dataset.held !== held.join(' ')) controls.dataset.held = held.join(' ');
      if (controls.dataset.arming !== arming.join(' ')) controls.dataset.arming = arming.join(' ');
    },

    // Every finger on the controls holds what lies under it now: sliding
    // onto a control presses it, sliding off lets it go. The page's own
    // scrolling and zooming never start there.
    onTouch: function(event) {
      var self = WEB_INPUT;
      event.preventDefault();
      var moving = event.type === 'touchstart' || event.type === 'touchmove', lifted = 0;
      for (var i = 0; i < event.changedTouches.length; i++) {
        var touch = event.changedTouches[i];
        if (moving) {
          self.fingers.set(touch.identifier, self.touchAt(touch.clientX, touch.clientY));
        } else {
          if (event.type === 'touchend') lifted |= self.fingers.get(touch.identifier) || 0;
          self.fingers.delete(touch.identifier);
        }
      }
      var under = 0;
      self.fingers.forEach(function(m) { under |= m; });
      self.underFingers = under;
      // A control that counts after a rest starts its time when a finger
      // comes onto it, and starts again after every finger left it.
      for (var bit = 0; bit < self.touchInputs.length; bit++) {
        if (!self.holdTimes[bit]) continue;
        if (!(under >> bit & 1)) {
          if (self.timers[bit] !== null) clearTimeout(self.timers[bit]);
          self.timers[bit] = null;
          self.ripe &= ~(1 << bit);
        } else if (self.timers[bit] === null && !(self.ripe >> bit & 1)) {
          self.timers[bit] = setTimeout(self.ripen, self.holdTimes[bit], bit);
        }
      }
      self.press(lifted);
    },

    // A control held long enough counts from now.
    ripen: function(bit) {
      var self = WEB_INPUT;
      self.timers[bit] = null;
      self.ripe |= 1 << bit;
      self.press(0);
    },

    // Reports the touch inputs that go down or up as the fingers now hold
    // them; lifted: the controls a finger was lifted from.
    press: function(lifted) {
      var self = WEB_INPUT, mask = self.underFingers, changed;
      for (var bit = 0; bit < self.touchInputs.length; bit++)
        if (self.holdTimes[bit] && !(self.ripe >> bit & 1)) mask &= ~(1 << bit);
      changed = mask ^ self.touchMask;
      self.touchMask = mask;
      // Releases first: a finger sliding from thrust to reverse stops the
      // thrust sound before it starts again.
      for (var bit = 0; bit < self.touchInputs.length; bit++) {
        var input = self.touchInputs[bit];
        if ((changed >> bit & 1) && !(mask >> bit & 1) && self.held[input]) {
          self.held[input] = 0;
          WEB.post(2, input, 0, (lifted & ~mask) >> bit & 1, 0);
        }
      }
      for (var bit = 0; bit < self.touchInputs.length; bit++) {
        var input = self.touchInputs[bit];
        if ((changed >> bit & 1) && (mask >> bit & 1) && !self.held[input]) {
          self.held[input] = 1;
          WEB.post(1, input, 0, 0, 0);
        }
      }
      self.showHeld();
    },

    // The page's listeners while the game runs, as [target, type, handler,
    // options]: added by web_init, removed again at the game's exit.
    listeners: function() {
      var self = WEB_INPUT;
      var list = [[window, 'keydown', self.onKeyDown, true], [window, 'keyup', self.onKeyUp, true],
                  [window, 'blur', self.releaseAll, false], [document, 'visibilitychange', self.onVisibility, false],
                  [window, 'mousedown', self.onPlayer, true], [window, 'touchstart', self.onPlayer, {capture: true, passive: true}]];
      var controls = Module['touchControls'];
      if (controls)
        ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function(type) {
          list.push([controls, type, self.onTouch, {passive: false}]);
        });
      return list;
    },

    connectedPads: function() {
      var list = [];
      var pads = navigator.getGamepads ? navigator.getGamepads() : [];
      for (var i = 0; i < pads.length; i++)
        if (pads[i] && pads[i].connected) list.push(pads[i]);
      return list;
    },

    expose: function(views) {
      // The inputs held now, by the browser's names for them, in the order
      // of the game's inputs.
      views.heldInputs = function() {
        var self = WEB_INPUT, out = [];
        for (var i = 0; self.held && i < self.inputCount; i++) if (self.held[i]) out.push(self.inputNames[i]);
        return out;
      };
    },
  },

  web_gamepad_count__deps: ['$WEB_INPUT'],
  web_gamepad_count: function() {
    return WEB_INPUT.connectedPads().length;
  },

  web_gamepad_name__deps: ['$WEB_INPUT'],
  web_gamepad_name: function(index, name, size) {
    var pad = WEB_INPUT.connectedPads()[index];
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

  web_gamepad_read__deps: ['$WEB_INPUT'],
  web_gamepad_read: function(index, axes, axisCount, buttons, buttonCount) {
    var pad = WEB_INPUT.connectedPads()[index];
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

  web_gamepad_standard__deps: ['$WEB_INPUT'],
  web_gamepad_standard: function(index) {
    var pad = WEB_INPUT.connectedPads()[index];
    return pad && pad.mapping === 'standard' ? 1 : 0;
  },
});
