// The web back end's sound (see web_core.js): the game's samples decoded
// into Web Audio buffers and played on numbered channels, each with its own
// gain, all through one analyser the tests listen to.

mergeInto(LibraryManager.library, {
  $WEB_AUDIO: {
    audio: null,      // {context, master, analyser, channels, samples, held, closed}

    // The game's exit closes the audio context.
    close: function() {
      var audio = WEB_AUDIO.audio;
      if (!audio) return;
      audio.context.close().catch(function() {});
      audio.closed = true;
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
      var buffer = WEB_AUDIO.audio.context.createBuffer(format.channels, frames, format.rate);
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
      var slot = WEB_AUDIO.audio && WEB_AUDIO.audio.channels[channel];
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
      var audio = WEB_AUDIO.audio;
      if (!audio || !audio.channels[channel] || !audio.samples[id]) return;
      WEB_AUDIO.stopChannel(channel);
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

    expose: function(views) {
      // What each sound channel plays now: {sample, loop}, or null.
      views.channels = function() {
        if (!WEB_AUDIO.audio) return [];
        return WEB_AUDIO.audio.channels.map(function(slot) {
          return slot.source ? {sample: slot.sample, loop: slot.source.loop} : null;
        });
      };
      views.audioState = function() { return WEB_AUDIO.audio ? WEB_AUDIO.audio.context.state : 'none'; };
      // The loudest sample the analyser holds now, 0 .. 1.
      views.audioPeak = function() {
        if (!WEB_AUDIO.audio) return 0;
        var a = WEB_AUDIO.audio.analyser, data = new Float32Array(a.fftSize), peak = 0;
        a.getFloatTimeDomainData(data);
        for (var i = 0; i < data.length; i++) peak = Math.max(peak, Math.abs(data[i]));
        return peak;
      };
      // Lets the sound start: the page calls it from its first key press or click.
      views.resumeAudio = function() {
        var audio = WEB_AUDIO.audio;
        if (audio && !audio.closed && audio.context.state === 'suspended' && !audio.held)
          audio.context.resume().catch(function() {}); // the game may end before it completes
      };
    },
  },

  web_audio_init__deps: ['$WEB_AUDIO'],
  web_audio_init: function(channelCount) {
    if (WEB_AUDIO.audio) return 1;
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
    WEB_AUDIO.audio = {context: context, master: master, analyser: analyser, channels: channels,
                       samples: [], held: false};
    return 1;
  },

  web_sound_load__deps: ['$WEB_AUDIO'],
  web_sound_load: function(id, wav, length) {
    if (!WEB_AUDIO.audio) return 0;
    var buffer = WEB_AUDIO.decodeWav(HEAPU8.subarray(wav, wav + length));
    if (!buffer) return 0;
    WEB_AUDIO.audio.samples[id] = buffer;
    return 1;
  },

  web_sound_stop__deps: ['$WEB_AUDIO'],
  web_sound_stop: function(channel) {
    WEB_AUDIO.stopChannel(channel);
  },

  web_sound_play__deps: ['$WEB_AUDIO'],
  web_sound_play: function(channel, id, loop) {
    WEB_AUDIO.startOn(channel, id, loop !== 0, 0);
  },

  web_sound_play_pair__deps: ['$WEB_AUDIO'],
  web_sound_play_pair: function(first, second, id) {
    if (!WEB_AUDIO.audio) return;
    var when = WEB_AUDIO.audio.context.currentTime;
    WEB_AUDIO.startOn(first, id, false, when);
    WEB_AUDIO.startOn(second, id, false, when);
  },

  web_sound_volume__deps: ['$WEB_AUDIO'],
  web_sound_volume: function(channel, volume) {
    var slot = WEB_AUDIO.audio && WEB_AUDIO.audio.channels[channel];
    if (!slot) return;
    slot.gain.gain.value = Math.max(0, Math.min(128, volume)) / 128;
  },

  web_sound_pause_all__deps: ['$WEB_AUDIO'],
  web_sound_pause_all: function(paused) {
    var audio = WEB_AUDIO.audio;
    if (!audio || audio.closed) return;
    audio.held = paused !== 0;
    // Either may still wait when the game's end closes the context.
    (paused ? audio.context.suspend() : audio.context.resume()).catch(function() {});
  },
});
