// The page's side of replays, linked with --js-library: the functions of
// web_js.h that hand recordings between the game and the page, and the
// watching of a replay at the page's speed. The page sets, on the module
// before the game starts:
//   replayToPlay   a Uint8Array to play back instead of the player's inputs
//   onReplay(bytes, score, level)  called when a recorded game ends
//   onReplayDone(outcome)          called when a replay played back ends
//   recordGames    false for a run that records nothing (the benchmark of
//                  the recording's own cost)
//   onFrameChecked(world)          for the page's tests: called after every
//                  frame with the world's checksum (16 hexadecimal digits)
// While a replay is watched, the page's controls (Module.mirovast.watchSpeed
// and leaveWatch) say how many game frames each tick of the frame runner
// runs, and the sound plays only at the game's own speed.

mergeInto(LibraryManager.library, {
  $WEB_REPLAY__deps: ['$WEB', '$WEB_AUDIO'],
  $WEB_REPLAY: {
    watching: false, // a replay was handed over to be played
    speed: 1,        // game frames a tick: 0 (held), 1, 2 or 4
    left: false,     // the player left the replay
    from: 0,         // the frame the replay's own game begins at
    frames: 0,       // the frames the replay holds
    ticks: 0,        // the frame runner's ticks while watching
    // Passing through the run's earlier games takes at most this much of a
    // tick, without sound.
    skipMs: 30,
    muted: false,    // whether the sound is silenced

    // The sound at the game's own speed only: muted while held, faster, or
    // passing through the earlier games. The module makes its audio once,
    // its master gain at 1: a mute asked for before it exists is asked
    // again on the next tick, and takes effect then.
    mute: function(muted) {
      var self = WEB_REPLAY, audio = WEB_AUDIO.audio;
      if (!audio || self.muted === muted) return;
      audio.master.gain.value = muted ? 0 : 1;
      self.muted = muted;
    },

    expose: function(views) {
      // The page's controls while a replay is watched.
      views.watchSpeed = function(speed) { WEB_REPLAY.speed = speed; };
      views.leaveWatch = function() { WEB_REPLAY.left = true; };
      // Where the replay being watched is: the frames played, the frame its
      // game begins at, the frames it holds, the speed, whether its sound is
      // silenced, and the runner's ticks so far.
      views.watchProgress = function() {
        var self = WEB_REPLAY;
        return {frame: WEB.stampCount, from: self.from, frames: self.frames, speed: self.speed,
                muted: self.muted, ticks: self.ticks};
      };
    },
  },

  web_keeps_replays: function() {
    return Module['recordGames'] === false ? 0 : 1;
  },

  web_replay_to_play__deps: ['$WEB_REPLAY'],
  web_replay_to_play: function(buffer, size) {
    var bytes = Module['replayToPlay'];
    if (!bytes || !bytes.length) return 0;
    WEB_REPLAY.watching = true;
    if (bytes.length <= size) HEAPU8.set(bytes, buffer);
    return bytes.length;
  },

  web_keep_replay: function(head, headSize, tail, tailSize, score, level) {
    if (!Module['onReplay']) return;
    var bytes = new Uint8Array(headSize + tailSize);
    bytes.set(HEAPU8.subarray(head, head + headSize), 0);
    bytes.set(HEAPU8.subarray(tail, tail + tailSize), headSize);
    Module['onReplay'](bytes, score, level);
  },

  web_replay_done: function(outcome) {
    if (Module['onReplayDone']) Module['onReplayDone'](outcome);
  },

  web_replay_playing__deps: ['$WEB_REPLAY'],
  web_replay_playing: function(from, frames) {
    WEB_REPLAY.from = from;
    WEB_REPLAY.frames = frames;
  },

  web_frame_wanted__deps: ['$WEB', '$WEB_REPLAY'],
  web_frame_wanted: function(index, elapsed) {
    var self = WEB_REPLAY;
    if (!self.watching) return index === 0 ? 1 : 0;
    if (self.left) return -1;
    if (index === 0) self.ticks++;
    var skipping = WEB.stampCount < self.from;
    self.mute(skipping || self.speed !== 1);
    if (skipping) return index === 0 || elapsed < self.skipMs ? 1 : 0;
    return index < self.speed ? 1 : 0;
  },

  web_checks_frames: function() {
    return Module['onFrameChecked'] ? 1 : 0;
  },

  web_frame_checked: function(high, low) {
    var hex = function(v) { return ('0000000' + (v >>> 0).toString(16)).slice(-8); };
    Module['onFrameChecked'](hex(high) + hex(low));
  },
});
