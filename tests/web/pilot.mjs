// A scripted player for the page, for the replay tests and the bench: after
// every frame of the game it presses and releases keys as a busy player does
// (turning in short bursts, thrusting, holding fire with short breaks, a
// shield now and then, a smart bomb rarely), through the page's own key
// listeners, so that the game takes them from its pump and records them. Its
// choices come from a seed, so a run of the same game is the same.
//
// installPilot(page) sets window.mirovastTest on the page now and on every
// page it loads later (before their games start), whose frame hook also logs
// after every frame the world's checksum and, unless screens is false, the
// checksum of the screen image, by module:
//   window.pilot = {seed, quitAt, newGameAt}  flies from the next game's
//                                   first frame; presses F1 after frame
//                                   newGameAt and Escape after frame quitAt
//                                   (each if any)
//   window.frameLog                 [[world, screen], ...] for each run, in order
//   window.pilotChanges             the keys pressed and released in its last run
// A run of a replay has the pilot off (a key would leave the replay).
export async function installPilot(page, {screens = true} = {}) {
  const source = `(${hooks})(${screens})`;
  await page.send('Page.addScriptToEvaluateOnNewDocument', {source});
  await page.send('Runtime.evaluate', {expression: source});
}

function hooks(screens) {
  window.frameLog = [];
  window.pilot = null;
  let views = null, run = null, step = null;
  window.mirovastTest = {
    frame(world, mirovast) {
      if (mirovast !== views) {
        views = mirovast;
        run = [];
        window.frameLog.push(run);
        step = window.pilot && !document.body.dataset.state.startsWith('watch') ? makePilot(window.pilot) : null;
      }
      run.push(screens ? [world, mirovast.screenChecksum()] : [world]);
      if (step) step(run.length - 1);
    },
  };

  function makePilot({seed, quitAt, newGameAt}) {
    let s = seed >>> 0;
    const rnd = n => { // mulberry32
      s = (s + 0x6d2b79f5) >>> 0;
      let t = Math.imul(s ^ (s >>> 15), s | 1);
      t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
      return ((t ^ (t >>> 14)) >>> 0) % n;
    };
    const held = {}, next = {turn: 0, thrust: 0, fire: 0, shield: 120, bomb: 300, bombUp: -1};
    window.pilotChanges = 0;
    const set = (key, down) => {
      if (!!held[key] === down) return;
      held[key] = down;
      window.pilotChanges++;
      window.dispatchEvent(new KeyboardEvent(down ? 'keydown' : 'keyup', {key}));
    };
    // Keys for the frame after frame f.
    return f => {
      if (quitAt !== undefined && f >= quitAt) {
        if (f === quitAt) set('Escape', true);
        return;
      }
      if (f === newGameAt) set('F1', true);
      if (f === newGameAt + 1) set('F1', false);
      if (f >= next.turn) {
        const way = rnd(3);
        set('ArrowLeft', way === 1);
        set('ArrowRight', way === 2);
        next.turn = f + 2 + rnd(8);
      }
      if (f >= next.thrust) {
        set('ArrowUp', !held.ArrowUp);
        next.thrust = f + (held.ArrowUp ? 3 + rnd(12) : 4 + rnd(20));
      }
      if (f >= next.fire) {
        set(' ', !held[' ']);
        next.fire = f + (held[' '] ? 4 + rnd(20) : 2 + rnd(6));
      }
      if (f >= next.shield) {
        set('Tab', !held.Tab);
        next.shield = f + (held.Tab ? 10 + rnd(25) : 150 + rnd(300));
      }
      if (f === next.bombUp) set('s', false);
      if (f >= next.bomb) {
        set('s', true);
        next.bombUp = f + 1;
        next.bomb = f + 400 + rnd(600);
      }
    };
  }
}

// The frames logged for each run so far.
export const frameLog = page => page.evaluate(() => window.frameLog);
