// The web back end's canvas (see web_core.js): the screen image in the wasm
// heap presented to the page's canvas, the stage's size in canvas pixels
// and its changes, and the browser's full screen.

mergeInto(LibraryManager.library, {
  $WEB_CANVAS__deps: ['$WEB'],
  $WEB_CANVAS: {
    canvas: null,
    context: null,
    image: null,      // an ImageData over the screen image in the heap
    imageKey: null,   // what image was made for: buffer, address, pitch, height
    presented: 0,     // putImageData calls so far
    presentedPixels: 0, // the canvas pixels they wrote
    stageSize: null,  // [w, h] in canvas pixels, as last reported

    start: function() {
      var self = WEB_CANVAS;
      self.canvas = Module['canvas'];
      // A desynchronized canvas is drawn where the page shows it: the browser
      // does not copy the whole canvas for its compositor after every frame,
      // so a frame costs the page what its changed rectangles cost.
      self.context = self.canvas.getContext('2d', {alpha: false, desynchronized: true});
      self.stageSize = self.measureStage(Module['stage'] || document.documentElement);
    },

    // A length of CSS pixels in whole canvas pixels, ratio of them to a CSS
    // pixel. The page lays out in 64ths of a CSS pixel: a stage of a whole
    // number of device pixels may measure a hair below it.
    canvasPixels: function(length, ratio) {
      return Math.floor(length * ratio + 0.1);
    },

    // The stage's size in canvas pixels.
    measureStage: function(stage) {
      var rect = stage.getBoundingClientRect(), ratio = WEB_CANVAS.pixelRatio();
      return [WEB_CANVAS.canvasPixels(rect.width, ratio), WEB_CANVAS.canvasPixels(rect.height, ratio)];
    },

    pixelRatio: function() {
      return Module['pixelRatio'] ? Module['pixelRatio']() : 1;
    },

    // Reports a new stage size; with force, also one that did not change
    // (a refused full screen, where the game may have left the page's size).
    onResize: function(force) {
      var self = WEB_CANVAS;
      var size = self.measureStage(Module['stage'] || document.documentElement);
      if (force !== true && size[0] === self.stageSize[0] && size[1] === self.stageSize[1]) return;
      self.stageSize = size;
      WEB.post(4, 0, 0, size[0], size[1]);
    },

    // The ImageData for the screen image at pixels, made again when the
    // image moves, changes shape, or the heap grows (a new buffer).
    imageFor: function(pixels, pitch, height) {
      var self = WEB_CANVAS, key = self.imageKey;
      if (!key || key.buffer !== HEAPU8.buffer || key.pixels !== pixels || key.pitch !== pitch ||
          key.height !== height) {
        var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, pitch * height);
        self.image = new ImageData(bytes, pitch >> 2, height);
        self.imageKey = {buffer: HEAPU8.buffer, pixels: pixels, pitch: pitch, height: height};
      }
      return self.image;
    },

    expose: function(views) {
      // For the tests: FNV-1a over the red, green and blue of every pixel of
      // the screen image last presented, as the frame-exact replay sums a
      // window; 0 before the first present.
      views.screenChecksum = function() {
        var image = WEB_CANVAS.image, hash = 0x811c9dc5;
        if (!image || WEB_CANVAS.imageKey.buffer !== HEAPU8.buffer) return 0;
        var data = image.data, w = image.width, h = image.height;
        for (var i = 0, n = w * h * 4; i < n; i += 4) {
          hash = Math.imul(hash ^ data[i], 0x01000193);
          hash = Math.imul(hash ^ data[i + 1], 0x01000193);
          hash = Math.imul(hash ^ data[i + 2], 0x01000193);
        }
        return hash >>> 0;
      };
      views.presents = function() { return WEB_CANVAS.presented; };
      views.presentedPixels = function() { return WEB_CANVAS.presentedPixels; };
    },
  },

  web_screen_size__deps: ['$WEB_CANVAS'],
  web_screen_size: function(width, height) {
    var ratio = WEB_CANVAS.pixelRatio();
    HEAP32[width >> 2] = WEB_CANVAS.canvasPixels(screen.width, ratio);
    HEAP32[height >> 2] = WEB_CANVAS.canvasPixels(screen.height, ratio);
  },

  // The canvas's CSS size is its pixels at the page's ratio, so that one
  // canvas pixel falls on one device pixel (or a square of them).
  web_set_canvas_size__deps: ['$WEB_CANVAS'],
  web_set_canvas_size: function(width, height) {
    var canvas = WEB_CANVAS.canvas, ratio = WEB_CANVAS.pixelRatio();
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
    WEB_CANVAS.context.fillStyle = '#000';
    WEB_CANVAS.context.fillRect(0, 0, width, height);
  },

  web_present__deps: ['$WEB_CANVAS'],
  web_present: function(pixels, pitch, height, rects, count) {
    var self = WEB_CANVAS, image = self.imageFor(pixels, pitch, height), context = self.context;
    var cw = Math.min(self.canvas.width, image.width), ch = Math.min(self.canvas.height, height);
    for (var i = 0, r = rects >> 2; i < count; i++, r += 4) {
      var x = HEAP32[r], y = HEAP32[r + 1], x2 = x + HEAP32[r + 2], y2 = y + HEAP32[r + 3];
      if (x < 0) x = 0;
      if (y < 0) y = 0;
      if (x2 > cw) x2 = cw;
      if (y2 > ch) y2 = ch;
      if (x2 <= x || y2 <= y) continue;
      context.putImageData(image, 0, 0, x, y, x2 - x, y2 - y);
      self.presented++;
      self.presentedPixels += (x2 - x) * (y2 - y);
    }
  },

  web_present_all__deps: ['$WEB_CANVAS'],
  web_present_all: function(pixels, pitch, height) {
    var self = WEB_CANVAS, image = self.imageFor(pixels, pitch, height);
    self.context.putImageData(image, 0, 0);
    self.presented++;
    self.presentedPixels += Math.min(self.canvas.width, image.width) * Math.min(self.canvas.height, height);
  },

  web_toggle_fullscreen__deps: ['$WEB_CANVAS'],
  web_toggle_fullscreen: function() {
    var root = document.documentElement;
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function() {});
      return 1;
    }
    if (!root.requestFullscreen || !document.fullscreenEnabled) return 0;
    // A refused request leaves the page at its size, which the game may
    // already have left for the screen's: it comes back as a resize too.
    root.requestFullscreen().catch(function() { WEB_CANVAS.onResize(true); });
    return 1;
  },

  web_is_fullscreen: function() {
    return document.fullscreenElement ? 1 : 0;
  },
});
