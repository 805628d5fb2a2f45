// The page's controls for replays (served as mirovast-watch.js, after the
// page's own script): each game's recording taken as the game ends, its
// score against the ten best, and watching a replay (the game just played,
// a shared link, a saved file, a game of the ten best) in a module of its
// own, at 1x, 2x or 4x or held, until it ends or the player presses any
// key, taps, clicks or presses a pad button; the menu between games (watch
// again, share, save, open a replay, the ten best), the shared link's
// field, and the ten best beside the field or over it.
'use strict';

var Watch = (function () {
  var FPS = 20, RESULT_SHOWN_MS = 6000, NOTICE_SHOWN_MS = 8000;
  // Keys that alone are no wish to leave a replay (switching windows, say).
  var MODIFIERS = ['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock'];

  var current = null;   // the replay the menu acts on: {bytes, score}
  var before = null;    // the one it was before the replay being watched
  var runChoice = null; // the run's game to watch again: the last one with points, else the last
  var wanted = null;    // the replay to watch when the next module starts
  var watching = null;  // the module playing a replay back
  var speed = 1, held = false, progressTimer = null, resultTimer = null, noticeTimer = null;
  var linkError = null; // the page's line for a replay link it could not read
  var touchLeaving = false, padsHeld = null;

  var format = function (n) { return n.toLocaleString('en-US'); };

  // ---- The games of the player's run -----------------------------------

  // A game of the player's ended: its recording (of the run up to its end)
  // is the one to watch again when it has points or the run's others had
  // none; its score goes among the ten best (not a benchmark run's, which
  // no one played), and its line says how it did.
  function gameEnded(bytes, score, level) {
    if (!runChoice || score > 0 || runChoice.score === 0) runChoice = {bytes: bytes, score: score};
    var best = query.has('b') ? Replays.standing(score) : Replays.addBest(score, level, bytes);
    showResult(best.newBest ? 'Score ' + format(score) + ': a new best' :
               'Score ' + format(score) + (best.best > 0 ? ' \u00b7 best ' + format(best.best) : ''));
    clearTimeout(resultTimer);
    resultTimer = setTimeout(function () { if (document.body.dataset.state === 'running') showResult(''); },
                             RESULT_SHOWN_MS);
  }

  // ---- Watching ----------------------------------------------------------

  // Asks for a replay ({bytes, score}) to be watched: at once between
  // games, after the one being watched has ended, never over a game of the
  // player's.
  function watch(replay) {
    var now = document.body.dataset.state;
    if (now === 'running' || now === 'loading') return;
    wanted = replay;
    if (watching) watching.mirovast.leaveWatch();
    else start();
  }

  // Called by start(): the replay to play now, if one was asked for.
  function take() {
    closePanels();
    if (!wanted) return null;
    before = current;
    current = wanted;
    wanted = null;
    return current.bytes;
  }

  function started(module) {
    delete document.body.dataset.watched;
    watching = module;
    speed = 1;
    held = false;
    touchLeaving = false;
    LEAVE_EVENTS.forEach(function (type) { window.addEventListener(type, onLeaveInput, true); });
    padsHeld = null;
    requestAnimationFrame(lookAtPads);
    progressTimer = setInterval(showProgress, 250);
    showControls();
  }

  // Any run ended: a replay watched takes its controls away and says why
  // it could not be played, if so; a run of the player's leaves its game to
  // watch again.
  function runEnded(module, status) {
    if (module === watching) {
      watching = null;
      LEAVE_EVENTS.forEach(function (type) { window.removeEventListener(type, onLeaveInput, true); });
      clearInterval(progressTimer);
      // How it ended, for the tests: played out as recorded, played out
      // otherwise, left by the player, or refused.
      document.body.dataset.watched = status !== 0 ? 'refused' : ({1: 'recorded', 0: 'otherwise'})[module.watched] || 'left';
      if (status !== 0) {
        show(module.refusal || Replays.NOT_A_REPLAY);
        output.textContent = '';
        current = before;
      } else if (module.watched === 0) {
        showResult('This replay did not play as it was recorded.');
      }
      if (wanted) start(); // another replay asked for while this one played
    } else if (runChoice) {
      current = runChoice;
      runChoice = null;
    }
    showMenu();
  }

  // The player's act that leaves the replay: any key but a modifier alone,
  // a click or touch anywhere but on the page's own controls (a pointer's
  // press, which a tap makes once, before its touch and mouse events).
  var LEAVE_EVENTS = ['keydown', 'pointerdown', 'touchend'];
  function onLeaveInput(event) {
    if (event.type === 'touchend') return swallows(event);
    if (event.type === 'keydown' && (event.repeat || MODIFIERS.indexOf(event.key) >= 0)) return;
    if (event.type === 'pointerdown' && event.target.closest && event.target.closest('.page-control')) return;
    if (event.pointerType === 'touch') touchLeaving = true;
    watching.mirovast.leaveWatch();
  }

  // The end of the tap that left a replay starts nothing, before the replay
  // has ended or after: neither itself nor the click a browser makes of it.
  function swallows(event) {
    if (event.type !== 'touchend' || !touchLeaving) return false;
    if (event.touches.length === 0) touchLeaving = false;
    event.preventDefault();
    return true;
  }

  // A pad button pressed since the replay began leaves it (the game sees
  // the pad only while it runs frames, not while the replay is held).
  function lookAtPads() {
    if (!watching) return;
    var now = padPresses(padsHeld, function () { return true; });
    padsHeld = now.held;
    if (now.pressed) watching.mirovast.leaveWatch();
    else requestAnimationFrame(lookAtPads);
  }

  function setSpeed(n) {
    if (n === 0) held = !held;
    else {
      speed = n;
      held = false;
    }
    if (watching) watching.mirovast.watchSpeed(held ? 0 : speed);
    showControls();
    canvas.focus();
  }

  // A page hidden holds the replay; shown again it stays held until the
  // player goes on.
  document.addEventListener('visibilitychange', function () {
    if (document.hidden && watching && !held) setSpeed(0);
  });

  function showControls() {
    var pause = byId('watch-pause');
    pause.textContent = held ? 'Play' : 'Pause';
    pause.setAttribute('aria-label', held ? 'Play the replay' : 'Pause the replay');
    document.querySelectorAll('#watchbar [data-speed]').forEach(function (button) {
      button.setAttribute('aria-pressed', String(Number(button.dataset.speed) === speed));
    });
    showProgress();
  }

  // Where the replay is, in the time of its own game: the run's earlier
  // games are passed through first.
  function showProgress() {
    if (!watching) return;
    var p = watching.mirovast.watchProgress(), time = byId('watch-time');
    var clock = function (frames) {
      var s = Math.max(0, Math.floor(frames / FPS));
      return Math.floor(s / 60) + ':' + String(s % 60).padStart(2, '0');
    };
    time.textContent = p.frame < p.from ? 'skipping ahead' :
                       clock(p.frame - p.from) + ' / ' + clock(p.frames - p.from) + (held ? ', held' : '');
  }

  // ---- The menu between games ------------------------------------------

  function showMenu() {
    ['watch-again', 'share-replay', 'save-replay'].forEach(function (id) { byId(id).hidden = !current; });
  }

  // The ten best alone over the field, or not.
  function showScores(over) {
    scoresOver = over;
    layout();
  }

  function closePanels() {
    byId('share').hidden = true;
    if (scoresOver) showScores(false);
  }

  // The link to the replay in a field to copy, and on the clipboard where
  // the browser lets the page write it; a replay too long for a link is
  // offered as a file.
  function share() {
    var replay = current, field = byId('share-link'), note = byId('share-note');
    Replays.linkFor(replay.bytes).then(function (made) {
      if (replay !== current) return;
      byId('share').hidden = false;
      field.hidden = !made.link;
      byId('share').querySelector('label').hidden = !made.link;
      if (!made.link) {
        field.value = '';
        note.textContent = 'This replay is too long for a link (' + format(made.length) +
                           ' characters): Save keeps it as a file to open later.';
        return;
      }
      field.value = made.link;
      field.select();
      note.textContent = 'Copy the link from the field.';
      if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(made.link).then(function () {
          if (field.value === made.link) note.textContent = 'The link is on the clipboard.';
        }, function () {});
    }, function () {});
  }

  // A replay from a file or a link, watched; the page's line for one it
  // cannot read.
  function watchFrom(promise, score) {
    promise.then(function (bytes) { watch({bytes: bytes, score: score}); }, refused);
  }

  function refused(error) {
    show(error.message);
    showResult(document.body.dataset.state === 'ended' ? act('play again') : act('start'));
  }

  // The lines of a page waiting for its first start: a replay link waits
  // to be watched, or says why it cannot be.
  function readyLines() {
    if (linkError) {
      show(linkError);
      showResult(act('start'));
    } else {
      show(wanted ? 'a replay: ' + act('watch it') : act('start'));
    }
  }

  // The replay the address names (a shared link), to watch on the first
  // key press, click or tap; null when it names none.
  function readAddress() {
    var read = Replays.fromAddress(location.hash);
    if (!read) return Promise.resolve();
    return read.then(function (bytes) {
      wanted = {bytes: bytes, score: 0};
      linkError = null;
    }, function (error) {
      wanted = null;
      linkError = error.message;
    });
  }

  window.addEventListener('hashchange', function () {
    var now = document.body.dataset.state;
    if (now !== 'ready' && now !== 'ended') return;
    readAddress().then(function () {
      if (linkError) refused(new Error(linkError));
      else if (wanted) {
        show('a replay: ' + act('watch it'));
        showResult('');
      }
    });
  });

  // ---- The ten best ------------------------------------------------------

  function showBest() {
    var list = byId('best-list'), best = Replays.best();
    list.textContent = '';
    best.forEach(function (entry, i) {
      var item = document.createElement('li');
      var rank = document.createElement('span'), score = document.createElement('span');
      var when = document.createElement('span');
      rank.textContent = (i + 1) + '.';
      score.className = 'score';
      score.textContent = format(entry.score);
      when.className = 'when';
      when.textContent = 'level ' + entry.level + ', ' +
                         new Date(entry.date).toLocaleDateString('en-GB', {day: 'numeric', month: 'short', year: 'numeric'});
      item.append(rank, score, when);
      if (entry.replay) {
        var button = document.createElement('button');
        button.type = 'button';
        button.textContent = 'Watch';
        button.dataset.entry = i;
        button.setAttribute('aria-label', 'Watch the game of ' + format(entry.score));
        item.append(button);
      }
      list.append(item);
    });
    byId('best-none').hidden = best.length > 0;
    byId('best-clear').hidden = best.length === 0 || !byId('best-confirm').hidden;
  }

  function cannotKeep() {
    var text = 'Scores cannot be kept: this browser keeps no storage for the page (it is full or turned off).';
    byId('best-note').textContent = text;
    byId('best-note').hidden = false;
    byId('notice').textContent = text;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () { byId('notice').textContent = ''; }, NOTICE_SHOWN_MS);
  }

  function confirmClear(asking) {
    byId('best-confirm').hidden = !asking;
    showBest();
  }

  // ---- The page's buttons ------------------------------------------------

  var click = function (id, handler) { byId(id).addEventListener('click', handler); };
  click('watch-again', function () { if (current) watch(current); });
  click('share-replay', function () { if (current) share(); });
  click('save-replay', function () { if (current) Replays.save(current.bytes, current.score); });
  click('share-close', function () { byId('share').hidden = true; });
  click('open-replay', function () { byId('open-file').click(); });
  byId('open-file').addEventListener('change', function (event) {
    var file = event.target.files[0];
    event.target.value = '';
    if (file) watchFrom(Replays.fromFile(file), 0);
  });
  // One listener for the Watch buttons of the list, however it changes.
  click('best-list', function (event) {
    var button = event.target.closest('button[data-entry]'), entry = button && Replays.best()[button.dataset.entry];
    if (entry) watchFrom(Replays.unpack(entry.replay), entry.score);
  });
  click('best-show', function () { showScores(true); });
  click('best-close', function () { showScores(false); });
  click('best-clear', function () { confirmClear(true); });
  click('best-no', function () { confirmClear(false); });
  click('best-yes', function () {
    Replays.clearBest();
    confirmClear(false);
  });
  document.querySelectorAll('#watchbar [data-speed]').forEach(function (button) {
    button.addEventListener('click', function () { setSpeed(Number(button.dataset.speed)); });
  });
  click('watch-pause', function () { setSpeed(0); });

  // A replay file dropped on the page between games is watched.
  window.addEventListener('dragover', function (event) {
    if (event.dataTransfer && Array.prototype.indexOf.call(event.dataTransfer.types, 'Files') >= 0)
      event.preventDefault();
  });
  window.addEventListener('drop', function (event) {
    var file = event.dataTransfer && event.dataTransfer.files[0];
    if (!file) return;
    event.preventDefault();
    watchFrom(Replays.fromFile(file), 0);
  });

  Replays.onCannotKeep = cannotKeep;
  Replays.onBestChanged = showBest;
  Replays.loadBest();
  showBest();

  return {
    gameEnded: gameEnded, take: take, started: started, runEnded: runEnded, swallows: swallows,
    readAddress: readAddress, readyLines: readyLines,
  };
})();
