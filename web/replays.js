// The page's replays and best scores (served as mirovast-replays.js, before
// the page's own script): a game's recording as a link and as a file, and
// the ten best games kept on the device. Nothing here leaves the device by
// itself: a link goes where the player pastes it, a file where the player
// saves it, and the ten best stay in the browser's storage for the page.
'use strict';

var Replays = (function () {
  // A recording begins with "MVRP"; the game reads none longer than its
  // own bound (256 KiB), nor does the page unpack one.
  var MAGIC = 'MVRP', BYTES_MAX = 1 << 18;

  // The longest link offered for a replay, in characters: 8 K, which most
  // places a link is pasted into carry (ten minutes of busy play take about
  // 6,500); a longer replay is offered as a file to save.
  var LINK_MAX = 8192;

  // The page's own lines for what it refuses before any game starts; the
  // game's own refusals (another version, a damaged recording) come from
  // the game itself.
  var NOT_A_REPLAY = 'This is not a replay of Mirovast.';
  var DAMAGED_LINK = 'This replay link is damaged or cut short, and cannot be played.';

  function isReplay(bytes) {
    if (bytes.length < MAGIC.length) return false;
    for (var i = 0; i < MAGIC.length; i++)
      if (bytes[i] !== MAGIC.charCodeAt(i)) return false;
    return true;
  }

  // ---- Compression and base64url -------------------------------------

  // The bytes through a compression stream ('deflate-raw'), read whole;
  // rejected when the stream fails or gives more than limit bytes.
  function through(bytes, stream, limit) {
    var reader = new Blob([bytes]).stream().pipeThrough(stream).getReader(), parts = [], size = 0;
    var read = function () {
      return reader.read().then(function (step) {
        if (step.done) {
          var out = new Uint8Array(size), at = 0;
          parts.forEach(function (part) { out.set(part, at); at += part.length; });
          return out;
        }
        size += step.value.length;
        if (size > limit) {
          reader.cancel().catch(function () {});
          throw new Error('too long');
        }
        parts.push(step.value);
        return read();
      });
    };
    return read();
  }

  function compress(bytes) {
    return through(bytes, new CompressionStream('deflate-raw'), Infinity);
  }

  function decompress(bytes) {
    return through(bytes, new DecompressionStream('deflate-raw'), BYTES_MAX);
  }

  function toBase64url(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // null for text that is not base64url.
  function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
    var binary = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '==='.slice((text.length + 3) % 4));
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // A recording packed for a link or for the storage: compressed, in base64url.
  function pack(bytes) {
    return compress(bytes).then(toBase64url);
  }

  // What pack made, unpacked: the recording, or a rejection with the page's
  // line for it.
  function unpack(text) {
    var packed = fromBase64url(text || '');
    if (!packed || !packed.length) return Promise.reject(new Error(DAMAGED_LINK));
    return decompress(packed).then(function (bytes) {
      if (!isReplay(bytes)) throw new Error(NOT_A_REPLAY);
      return bytes;
    }, function () { throw new Error(DAMAGED_LINK); });
  }

  // ---- Links -----------------------------------------------------------

  // The page's address with a replay: {link}, or only the {length} of the
  // link when it would be longer than LINK_MAX.
  function linkFor(bytes) {
    return pack(bytes).then(function (data) {
      var link = location.origin + location.pathname + '#replay=' + data;
      return link.length > LINK_MAX ? {length: link.length} : {link: link};
    });
  }

  // The replay an address names (its #replay=...): null for none, else a
  // promise of the recording (rejected with the page's line).
  function fromAddress(hash) {
    var data = new URLSearchParams((hash || '').replace(/^#/, '')).get('replay');
    return data === null ? null : unpack(data);
  }

  // ---- Files -----------------------------------------------------------

  // Offers the recording as a file to save, named for its game.
  function save(bytes, score) {
    var stamp = new Date().toISOString().slice(0, 16).replace(/[-:]/g, '').replace('T', '-');
    var url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    var a = document.createElement('a');
    a.href = url;
    a.download = 'mirovast-' + stamp + '-' + score + '.mvr';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }

  // A file the player opened: a promise of its recording, rejected with the
  // page's line when it is none.
  function fromFile(file) {
    if (file.size > BYTES_MAX) return Promise.reject(new Error(NOT_A_REPLAY));
    return file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      if (!isReplay(bytes)) throw new Error(NOT_A_REPLAY);
      return bytes;
    });
  }

  // ---- The ten best ------------------------------------------------------

  // Kept in the browser's storage for the page as a list of {score, level,
  // date, replay}, the best first, at most BEST_COUNT of them; each game's
  // replay packed as a link's is, kept only up to REPLAY_KEPT_MAX
  // characters (about an hour of busy play). A storage that is full drops
  // the replays of the lowest games first, then gives up: the page is told
  // once (onCannotKeep) and the list lives on for the visit.
  var BEST_KEY = 'mirovast.best', BEST_COUNT = 10, REPLAY_KEPT_MAX = 65536;
  var best = [], kept = true, queue = Promise.resolve();

  function storage() {
    try { return window.localStorage; } catch (e) { return null; }
  }

  function loadBest() {
    var store = storage(), list = [];
    try { list = JSON.parse((store && store.getItem(BEST_KEY)) || '[]'); } catch (e) { list = []; }
    best = (Array.isArray(list) ? list : []).filter(function (entry) {
      return entry && Number.isInteger(entry.score) && entry.score > 0 && Number.isInteger(entry.level) &&
             typeof entry.date === 'string' && typeof entry.replay === 'string';
    });
    sortBest();
    if (!store) cannotKeep();
    return best;
  }

  // The best first; of equal scores the earlier game.
  function sortBest() {
    best.sort(function (a, b) { return b.score - a.score || (a.date < b.date ? -1 : a.date > b.date ? 1 : 0); });
    best.length = Math.min(best.length, BEST_COUNT);
  }

  function cannotKeep() {
    if (!kept) return;
    kept = false;
    api.onCannotKeep();
  }

  function storeBest() {
    var store = storage();
    if (!store) return cannotKeep();
    for (var drop = best.length; drop >= 0; drop--) {
      var list = best.map(function (entry, i) {
        return i < drop ? entry : {score: entry.score, level: entry.level, date: entry.date, replay: ''};
      });
      try {
        store.setItem(BEST_KEY, JSON.stringify(list));
        return;
      } catch (e) {}
    }
    cannotKeep();
  }

  // The best score with a game of score, and whether that game is a new
  // best.
  function standing(score) {
    var before = best.length ? best[0].score : 0;
    return {best: Math.max(before, score), newBest: score > before};
  }

  // A game's standing (as above); the game joins the ten best when it is
  // among them (its replay packed meanwhile, the storage written once that
  // is done).
  function addBest(score, level, bytes) {
    var result = standing(score);
    if (score <= 0 || (best.length === BEST_COUNT && score <= best[BEST_COUNT - 1].score)) return result;
    var date = new Date().toISOString();
    queue = queue.then(function () { return pack(bytes); }).then(function (replay) {
      best.push({score: score, level: level, date: date, replay: replay.length <= REPLAY_KEPT_MAX ? replay : ''});
      sortBest();
      storeBest();
    }, function () {}).then(function () { api.onBestChanged(); });
    return result;
  }

  function clearBest() {
    best = [];
    queue = queue.then(function () {
      var store = storage();
      try { if (store) store.removeItem(BEST_KEY); } catch (e) { cannotKeep(); }
      api.onBestChanged();
    });
  }

  var api = {
    NOT_A_REPLAY: NOT_A_REPLAY, unpack: unpack, linkFor: linkFor, fromAddress: fromAddress,
    save: save, fromFile: fromFile,
    loadBest: loadBest, standing: standing, addBest: addBest, clearBest: clearBest,
    best: function () { return best.slice(); },
    // Every change to the ten best waits for those asked for before it.
    settled: function () { return queue; },
    // The page's: told once when the ten best cannot be kept, and after
    // every change to them.
    onCannotKeep: function () {},
    onBestChanged: function () {},
  };
  return api;
})();
