// The page's side of replays, linked with --js-library: the functions of
// web_js.h that hand recordings between the game and the page. The page
// sets, on the module before the game starts:
//   replayToPlay   a Uint8Array to play back instead of the player's inputs
//   onReplay(bytes, score, level)  called when a recorded game ends
//   onReplayDone(outcome)          called when a replay played back ends

mergeInto(LibraryManager.library, {
  web_replay_to_play: function(buffer, size) {
    var bytes = Module['replayToPlay'];
    if (!bytes || !bytes.length) return 0;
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
});
