// Replays and the ten best on the page, in headless Chromium: a game of the
// scripted pilot (pilot.mjs) recorded and watched again with the same world
// and the same picture after every frame, at 1x and 2x; held, hidden and
// left; shared as a link that replays it in a fresh page, also at another
// size; saved as a file and opened again; links and files refused with their
// lines; the ten best kept, sorted, bounded and cleared across reloads, and
// a storage turned off or full; nothing fetched but the page's own files.
// usage: WEB_BUILD=/path/to/build-web node --test replays.test.mjs
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {serve, startBrowser, openGame, pageLine, pageState, pressKey, tap, setPageHidden, plugInGamepad,
        pressPadButton, canvasSize, fieldBorder, PAGE_KEPT, PAGE_WORKER} from './harness.mjs';
import {installPilot, frameLog} from './pilot.mjs';

const root = process.env.WEB_BUILD;
// The pilot's game, and the shorter ones of the fixed-seed page (which score
// by then).
const QUIT_AT = 200, SHORT = 100, SIZE = 480;
const DAMAGED_LINK = 'This replay link is damaged or cut short, and cannot be played.';
const NOT_A_REPLAY = 'This is not a replay of Mirovast.';
const OTHER_VERSION = 'This replay was recorded by another version of Mirovast, which this one cannot play.';
const NEWER = 'This replay was recorded by a newer Mirovast, which this one cannot play.';
const DAMAGED = 'This replay is damaged or cut short, and cannot be played.';
// The page's files: everything it may fetch.
const PAGE_FILES = [...PAGE_KEPT, PAGE_WORKER];

let server, browser, home, recorded; // home: the page the pilot's game was played on

// A link's replay, packed and unpacked as the page does it.
const pack = bytes => zlib.deflateRawSync(bytes).toString('base64url');
const unpack = data => zlib.inflateRawSync(Buffer.from(data, 'base64url'));

const text = (page, id) => page.evaluate(id => document.getElementById(id).textContent, id);
const waitState = (page, name, timeout = 120000) =>
  page.waitForFunction(name => document.body.dataset.state === name, {timeout}, name);
const progress = page => page.evaluate(() => Module.mirovast.watchProgress());

// A real click at the middle of the element the selector finds, scrolled
// into its column's view first.
async function click(page, selector) {
  const [x, y] = await page.evaluate(selector => {
    const element = document.querySelector(selector);
    element.scrollIntoView({block: 'nearest'});
    const r = element.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  }, selector);
  await page.mouse.click(x, y);
}

// The pilot plays a game from a key press until it quits after frame
// quitAt: the frames logged of its run.
async function pilotGame(page, seed, quitAt = QUIT_AT) {
  await page.evaluate((seed, quitAt) => { window.pilot = {seed, quitAt}; }, seed, quitAt);
  const runs = (await frameLog(page)).length;
  await pressKey(page, 'Enter');
  await waitState(page, 'running', 20000);
  await waitState(page, 'ended');
  return (await frameLog(page))[runs];
}

// Starts a replay by a click on a button (or by start(), a key press), with
// a click on a speed first if asked, and waits for its end: its frames and
// how it ended.
async function watch(page, start, {speed = null, during = null} = {}) {
  const runs = (await frameLog(page)).length;
  await page.evaluate(() => { delete document.body.dataset.watched; });
  if (typeof start === 'string') await click(page, start);
  else await start();
  await page.waitForFunction(() => document.body.dataset.state === 'watching' || document.body.dataset.watched,
                             {timeout: 20000});
  if (speed) await click(page, `#watchbar [data-speed="${speed}"]`);
  if (during) await during();
  await waitState(page, 'ended');
  return {frames: (await frameLog(page))[runs] || [], watched: await page.evaluate(() => document.body.dataset.watched)};
}

// The first frame whose entries differ (by the columns in pick), or -1.
function firstDifference(a, b, pick = entry => entry) {
  const n = Math.max(a.length, b.length);
  for (let i = 0; i < n; i++)
    if (!a[i] || !b[i] || JSON.stringify(pick(a[i])) !== JSON.stringify(pick(b[i]))) return i;
  return -1;
}

function assertSameFrames(watched, what, pick) {
  assert.equal(watched.watched, 'recorded', `${what}: how the replay ended`);
  const first = firstDifference(recorded.frames, watched.frames, pick);
  assert.equal(first, -1, `${what}: first differing frame ${first}: recorded ${JSON.stringify(recorded.frames[first])}, ` +
                          `watched ${JSON.stringify(watched.frames[first])} (${watched.frames.length} frames)`);
}

before(async () => {
  assert.ok(root, 'WEB_BUILD names the build folder');
  server = await serve(root);
  browser = await startBrowser();
  await browser.send('Browser.grantPermissions', {origin: server.address,
                                                  permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite']});
  home = await openGame(browser, server.address, {width: SIZE, height: SIZE, beforeLoad: installPilot});
  recorded = {frames: await pilotGame(home, 7)};
  // Its replay as the ten best keep it, packed as a link's.
  const data = await home.evaluate(() => Replays.settled().then(() => Replays.best()[0].replay));
  recorded.bytes = unpack(data);
  recorded.hash = '#replay=' + data;
  // A replay that never changes its picture would compare equal too.
  assert.ok(new Set(recorded.frames.map(f => f[1])).size > QUIT_AT / 2, "the game's pictures change");
});
after(async () => {
  await browser?.close();
  await server?.close();
});

test('a game of the pilot, recorded, is watched again frame for frame at 1x and 2x, its sound only at 1x', async () => {
  assert.equal(recorded.frames.length, QUIT_AT + 2, 'the frames of the game to its Escape');
  assert.equal(await pageLine(home), 'press a key or click to play again');
  assert.match(await text(home, 'result'), /^Score [1-9][\d,]*: a new best$/);

  let sound = null;
  const once = await watch(home, '#watch-again', {during: async () => {
    await home.waitForFunction(() => Module.mirovast.watchProgress().frame >= 20);
    sound = (await progress(home)).muted;
  }});
  assertSameFrames(once, 'at 1x');
  assert.equal(sound, false, 'silenced at 1x');

  // At 2x a tick runs two frames: 40 frames in at most 21 ticks.
  let fast = null, slow = null;
  const twice = await watch(home, '#watch-again', {speed: 2, during: async () => {
    const from = await progress(home);
    await home.waitForFunction(frame => Module.mirovast.watchProgress().frame >= frame, {}, from.frame + 40);
    fast = {from, to: await progress(home)};
    await click(home, '#watchbar [data-speed="1"]');
    await home.waitForFunction(ticks => Module.mirovast.watchProgress().ticks > ticks + 1, {}, fast.to.ticks);
    slow = await progress(home);
  }});
  assertSameFrames(twice, 'at 2x');
  assert.equal(fast.to.speed, 2);
  assert.ok(fast.to.ticks - fast.from.ticks <= (fast.to.frame - fast.from.frame) / 2 + 1,
            `ticks ${fast.from.ticks} to ${fast.to.ticks} for frames ${fast.from.frame} to ${fast.to.frame}`);
  assert.equal(fast.to.muted, true, 'silenced at 2x');
  assert.deepEqual([slow.speed, slow.muted], [1, false], 'back at 1x with its sound');
  assert.deepEqual(home.errors, []);
});

test("a later game of a run is watched from its own start, the run's games before it passed through in a few ticks", async () => {
  const page = await openGame(browser, server.address, {name: 'mirovast_fixed_seed', width: SIZE, height: SIZE,
                                                        beforeLoad: installPilot});
  await page.evaluate(() => { window.pilot = {seed: 5, newGameAt: 100, quitAt: 320}; });
  await pressKey(page, 'Enter');
  await waitState(page, 'running', 20000);
  await waitState(page, 'ended');
  const [run] = await frameLog(page);
  assert.match(await text(page, 'result'), /^Score [1-9]/, 'the second game scored: it is the one to watch again');
  let start = null;
  const watched = await watch(page, '#watch-again', {speed: 4, during: async () => {
    await page.waitForFunction(() => { const p = Module.mirovast.watchProgress(); return p.frames && p.frame >= p.from; });
    start = await progress(page);
  }});
  assert.ok(start.from > 100 && start.from < 320, `the second game's first frame ${start.from}`);
  // Many frames a tick (about 30 ms of them; a busy machine fits fewer).
  assert.ok(start.ticks * 4 <= start.from, `${start.ticks} ticks to pass ${start.from} frames`);
  assert.equal(watched.watched, 'recorded');
  const first = firstDifference(run, watched.frames);
  assert.equal(first, -1, `first differing frame ${first} of ${run.length}`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the replay held by its Pause and by hiding the page, until Play; its buttons do not leave it; a key does', async () => {
  await click(home, '#watch-again');
  await waitState(home, 'watching', 20000);
  await home.waitForFunction(() => Module.mirovast.watchProgress().frame >= 10);
  const heldFor = async what => {
    const at = await progress(home);
    await home.waitForFunction(ticks => Module.mirovast.watchProgress().ticks >= ticks + 10, {}, at.ticks);
    assert.equal((await progress(home)).frame, at.frame, `${what}: frames ran while held`);
  };
  await click(home, '#watch-pause');
  await heldFor('Pause');
  assert.equal(await text(home, 'watch-pause'), 'Play');
  assert.match(await text(home, 'watch-time'), /^0:0\d \/ 0:10, held$/);
  await click(home, '#watch-pause');
  const going = (await progress(home)).frame;
  await home.waitForFunction(frame => Module.mirovast.watchProgress().frame > frame + 5, {}, going);
  await setPageHidden(home, true);
  await setPageHidden(home, false);
  await heldFor('hidden and back');
  assert.equal(await pageState(home), 'watching');
  await pressKey(home, 'x'); // no key of the game's
  await waitState(home, 'ended', 20000);
  assert.equal(await home.evaluate(() => document.body.dataset.watched), 'left');
  assert.deepEqual(home.errors, []);
});

test('a key of the game, and a pad button, held or not, leave a replay', async () => {
  const left = await watch(home, '#watch-again', {during: async () => {
    await home.waitForFunction(() => Module.mirovast.watchProgress().frame >= 10);
    await pressKey(home, 'z');
  }});
  assert.equal(left.watched, 'left');
  assert.ok(left.frames.length < recorded.frames.length, `${left.frames.length} frames`);
  await plugInGamepad(home, 'standard');
  for (const held of [false, true]) {
    const padLeft = await watch(home, '#watch-again', {during: async () => {
      await home.waitForFunction(() => Module.mirovast.watchProgress().frame >= 10);
      if (held) await click(home, '#watch-pause');
      await pressPadButton(home, 3, true);
    }});
    await pressPadButton(home, 3, false);
    assert.equal(padLeft.watched, 'left', held ? 'held' : 'playing');
  }
  assert.deepEqual(home.errors, []);
});

test("Share: the link in a field and on the clipboard; opened in a fresh page it replays the game frame for frame, and at another size the same world, fetching only the page's files", async () => {
  await click(home, '#share-replay');
  await home.waitForFunction(() => document.getElementById('share-note').textContent === 'The link is on the clipboard.');
  const link = await home.evaluate(() => document.getElementById('share-link').value);
  assert.ok(link.startsWith(`${server.address}/mirovast.html#replay=`), link);
  assert.equal(await home.evaluate(() => navigator.clipboard.readText()), link);
  assert.deepEqual(unpack(new URL(link).hash.slice('#replay='.length)), recorded.bytes);
  assert.equal(recorded.bytes.subarray(0, 4).toString(), 'MVRP');
  await click(home, '#share-close');

  for (const [w, h] of [[SIZE, SIZE], [640, 400]]) {
    const requests = [];
    const page = await openGame(browser, server.address, {width: w, height: h, hash: recorded.hash, beforeLoad: async page => {
      await installPilot(page);
      await page.send('Network.enable');
      page.on('Network.requestWillBeSent', ({request}) => requests.push(request.url));
    }});
    assert.equal(await pageLine(page), 'a replay: press a key or click to watch it');
    const watched = await watch(page, () => pressKey(page, 'Enter'), {speed: w === SIZE ? null : 4});
    if (w === SIZE) assertSameFrames(watched, 'the link at the recorded size');
    else assertSameFrames(watched, `the link at ${w}x${h}`, entry => entry[0]);
    const strangers = requests.filter(url => {
      const u = new URL(url);
      return u.origin !== server.address || !PAGE_FILES.includes(u.pathname.slice(1));
    });
    assert.deepEqual(strangers, [], "requests beyond the page's files");
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

test('links and files that are no replay of this game are refused with their lines, no game played, no page error', async () => {
  const changed = change => {
    const b = Buffer.from(recorded.bytes);
    change(b);
    return '#replay=' + pack(b);
  };
  const data = recorded.hash.slice('#replay='.length);
  const cases = [
    {name: 'not base64url', hash: '#replay=no*such+data', line: DAMAGED_LINK},
    {name: 'empty', hash: '#replay=', line: DAMAGED_LINK},
    {name: 'cut', hash: '#replay=' + data.slice(0, data.length >> 1), line: DAMAGED_LINK},
    {name: 'no compressed data', hash: '#replay=' + Buffer.from('MVRP and more').toString('base64url'), line: DAMAGED_LINK},
    {name: 'foreign', hash: '#replay=' + pack(Buffer.from('<!doctype html><title>a page</title>')), line: NOT_A_REPLAY},
    {name: 'another version', hash: changed(b => { b[6] ^= 1; }), line: OTHER_VERSION, game: true},
    {name: 'a newer format', hash: changed(b => { b[4] = 9; }), line: NEWER, game: true},
    {name: 'its end cut off', hash: '#replay=' + pack(recorded.bytes.subarray(0, recorded.bytes.length - 3)),
     line: DAMAGED, game: true},
  ];
  const page = await openGame(browser, server.address, {width: SIZE, height: SIZE, beforeLoad: installPilot});
  for (const [i, c] of cases.entries()) {
    await page.goto(`${server.address}/mirovast.html?case=${i}${c.hash}`);
    await waitState(page, 'ready', 20000);
    if (c.game) {
      // The page cannot tell: the game checks the replay whole before it plays.
      assert.equal(await pageLine(page), 'a replay: press a key or click to watch it', c.name);
      await pressKey(page, 'Enter');
      await page.waitForFunction(() => document.body.dataset.watched === 'refused', {timeout: 20000});
      assert.equal(await pageState(page), 'ended', c.name);
      assert.equal(await text(page, 'output'), '', `${c.name}: only the one line`);
    } else {
      assert.equal(await text(page, 'result'), 'press a key or click to start', c.name);
    }
    assert.equal(await pageLine(page), c.line, c.name);
    assert.deepEqual(await frameLog(page), [], `${c.name}: frames played`);
    assert.deepEqual(page.errors, [], c.name);
  }
  // A link pasted into the address of the page already open.
  await page.evaluate(hash => { location.hash = hash; }, '#replay=' + data.slice(0, 40));
  await page.waitForFunction(line => document.getElementById('line').textContent === line, {}, DAMAGED_LINK);
  await page.evaluate(hash => { location.hash = hash; }, recorded.hash);
  await page.waitForFunction(() => document.getElementById('line').textContent.startsWith('a replay'));

  // A file that is no replay, opened from the menu.
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'mirovast-replay-')), 'picture.mvr');
  fs.copyFileSync(path.join(root, 'mirovast-192.png'), file);
  await page.goto(`${server.address}/mirovast.html`);
  await waitState(page, 'ready', 20000);
  await openFile(page, file);
  await page.waitForFunction(line => document.getElementById('line').textContent === line, {}, NOT_A_REPLAY);
  assert.deepEqual(await frameLog(page), []);
  assert.deepEqual(page.errors, []);
  fs.rmSync(path.dirname(file), {recursive: true, force: true});
  await page.close();
});

// Hands a file to the page's file input, as the player's choice in Open.
async function openFile(page, file) {
  const {root: doc} = await page.send('DOM.getDocument');
  const {nodeId} = await page.send('DOM.querySelector', {nodeId: doc.nodeId, selector: '#open-file'});
  await page.send('DOM.setFileInputFiles', {nodeId, files: [file]});
}

// Clicks the page's Save and hands check() the file the browser saved, once
// it has written it whole (under its own name until then); the file's
// folder is removed afterwards.
async function savedReplay(page, check) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'mirovast-saved-'));
  try {
    await browser.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder});
    await click(page, '#save-replay');
    let saved = [];
    for (let i = 0; i < 3000 && saved.length === 0; i++) {
      saved = fs.readdirSync(folder).filter(name => /^mirovast-\d{8}-\d{4}-\d+\.mvr$/.test(name));
      if (!saved.length) await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 10)));
    }
    assert.equal(saved.length, 1, `the saved file in ${fs.readdirSync(folder)}`);
    await check(path.join(folder, saved[0]));
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

test('Save: the recording as a file, which Open plays again as it was recorded', async () => {
  await savedReplay(home, async file => {
    assert.deepEqual(fs.readFileSync(file), recorded.bytes);
    const opened = await watch(home, () => openFile(home, file), {speed: 4});
    assertSameFrames(opened, 'the file opened');
  });
});

test('a replay too long for a link is offered as a file to save', async () => {
  // Forty minutes of the pilot's play, unpaced.
  const page = await openGame(browser, server.address, {query: {s: '', b: '48000'}, width: SIZE, height: SIZE,
                                                        beforeLoad: page => installPilot(page, {screens: false})});
  await page.evaluate(() => {
    window.pilot = {seed: 3};
    window.mirovastTest.kept = bytes => { window.recording = bytes; };
  });
  await pressKey(page, 'Enter');
  await waitState(page, 'ended');
  await click(page, '#share-replay');
  await page.waitForFunction(() => !document.getElementById('share').hidden);
  assert.match(await text(page, 'share-note'), /^This replay is too long for a link \([\d,]+ characters\): Save keeps it as a file/);
  assert.equal(await page.evaluate(() => document.getElementById('share-link').hidden), true);
  await savedReplay(page, async file =>
    assert.deepEqual(fs.readFileSync(file), Buffer.from(await page.evaluate(() => [...window.recording]))));
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The ten best as the page lists them: [score, has Watch].
const listed = page => page.evaluate(() => [...document.querySelectorAll('#best-list li')].map(li =>
  [Number(li.querySelector('.score').textContent.replace(/,/g, '')), !!li.querySelector('button')]));

test('the ten best: each game with points kept with its replay, the best first, at most ten, across reloads; Watch plays it; Clear asks first', async () => {
  // Wide enough for the ten best beside the field.
  const page = await openGame(browser, server.address, {name: 'mirovast_fixed_seed', width: 800, height: SIZE,
                                                        beforeLoad: installPilot});
  const entries = Array.from({length: 10}, (_, i) => ({score: 10 * (i + 1), level: 1, date: `2026-01-0${i % 9 + 1}T10:00:00.000Z`, replay: ''}));
  await page.evaluate(list => localStorage.setItem('mirovast.best', JSON.stringify(list)), entries);
  await page.reload();
  await waitState(page, 'ready', 20000);
  assert.deepEqual((await listed(page)).map(e => e[0]), [100, 90, 80, 70, 60, 50, 40, 30, 20, 10]);

  // The same game twice (a fixed seed, the same pilot): a new best, then
  // its equal, which is no new best and comes after it.
  await pilotGame(page, 7, SHORT);
  const result = await text(page, 'result');
  const score = Number(/^Score ([\d,]+): a new best$/.exec(result)?.[1].replace(/,/g, ''));
  assert.ok(score > 100, result);
  await page.evaluate(() => Replays.settled());
  await pilotGame(page, 7, SHORT);
  assert.equal(await text(page, 'result'), `Score ${score.toLocaleString('en-US')} \u00b7 best ${score.toLocaleString('en-US')}`);
  await page.evaluate(() => Replays.settled());
  const ten = [[score, true], [score, true], [100, false], [90, false], [80, false], [70, false], [60, false],
               [50, false], [40, false], [30, false]];
  assert.deepEqual(await listed(page), ten);
  await page.reload();
  await waitState(page, 'ready', 20000);
  assert.deepEqual(await listed(page), ten, 'after a reload');

  const watched = await watch(page, '#best-list li button', {speed: 4});
  assert.equal(watched.watched, 'recorded');
  assert.equal(watched.frames.length, SHORT + 2);

  // A replay past the bound is not kept; its game is.
  await page.evaluate(() => {
    const noise = new Uint8Array(200000);
    for (let i = 0; i < noise.length; i += 65536) crypto.getRandomValues(noise.subarray(i, i + 65536));
    noise.set([77, 86, 82, 80]);
    Replays.addBest(1000000, 3, noise);
    return Replays.settled();
  });
  assert.deepEqual((await listed(page))[0], [1000000, false]);

  await click(page, '#best-clear');
  assert.equal(await page.evaluate(() => document.getElementById('best-confirm').hidden), false);
  await click(page, '#best-no');
  assert.equal((await listed(page)).length, 10, 'kept');
  await click(page, '#best-clear');
  await click(page, '#best-yes');
  await page.evaluate(() => Replays.settled());
  assert.deepEqual(await listed(page), []);
  assert.equal(await page.evaluate(() => document.getElementById('best-none').hidden), false);
  await page.reload();
  await waitState(page, 'ready', 20000);
  assert.deepEqual(await listed(page), [], 'cleared after a reload');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('storage turned off or full: the games play on, and the page says once that scores cannot be kept', async () => {
  const cases = [
    {name: 'turned off', off: true, script: "Object.defineProperty(window, 'localStorage', {get() { throw new DOMException('no', 'SecurityError'); }});"},
    {name: 'full', off: false, script: "localStorage.removeItem('mirovast.best');" +
                                       "Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };"},
  ];
  for (const c of cases) {
    const page = await openGame(browser, server.address, {name: 'mirovast_fixed_seed', width: SIZE, height: SIZE,
      beforeLoad: async page => {
        await installPilot(page);
        await page.send('Page.addScriptToEvaluateOnNewDocument', {source: c.script + `
          window.noticesSaid = 0;
          let said = '';
          new MutationObserver(() => {
            const now = document.getElementById('notice')?.textContent || '';
            if (now && !said) window.noticesSaid++;
            said = now;
          }).observe(document, {subtree: true, childList: true, characterData: true});`});
      }});
    assert.equal(await page.evaluate(() => window.noticesSaid), c.off ? 1 : 0, `${c.name}: said at load`);
    await pilotGame(page, 7, SHORT);
    await page.evaluate(() => Replays.settled());
    assert.match(await text(page, 'result'), /^Score [1-9]/, c.name);
    assert.match(await text(page, 'best-note'), /^Scores cannot be kept/, c.name);
    assert.equal((await listed(page)).length, 1, `${c.name}: the visit's list`);
    await page.evaluate(() => { Replays.addBest(5, 1, new Uint8Array([77, 86, 82, 80])); return Replays.settled(); });
    assert.equal(await page.evaluate(() => window.noticesSaid), 1, `${c.name}: said once`);
    assert.deepEqual(page.errors, [], c.name);
    await page.close();
  }
});

test('on a phone: a tap watches a link, a tap leaves it and its lift starts nothing; the ten best over the field from the menu', async () => {
  const page = await openGame(browser, server.address, {width: 390, height: 844, scale: 3, mobile: true, touch: true,
                                                        hash: recorded.hash, beforeLoad: installPilot});
  assert.equal(await pageLine(page), 'a replay: tap to watch it');
  await tap(page, {x: 195, y: 200, id: 1});
  await waitState(page, 'watching', 20000);
  await page.waitForFunction(() => Module.mirovast.watchProgress().frame >= 10);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('watchbar')).display), 'flex');
  await click(page, '#watchbar [data-speed="4"]'); // the page's own button, no wish to leave
  await page.touchscreen.start([{x: 195, y: 200, id: 1}]);
  await waitState(page, 'ended', 20000);
  await page.touchscreen.end();
  await page.waitForFunction(() => Module && Module.loaded);
  assert.deepEqual([await pageState(page), await page.evaluate(() => startWanted)], ['ended', false]);
  assert.equal(await page.evaluate(() => document.body.dataset.watched), 'left');

  // Inside the page, and below the panel's strip (the field's top edge), which stays in view.
  const [across, down] = await canvasSize(page);
  const fieldTop = fieldBorder(across, down).top;
  const panel = () => page.evaluate(fieldTop => {
    const legend = document.getElementById('legend'), r = legend.getBoundingClientRect();
    const c = canvas.getBoundingClientRect(), field = c.top + fieldTop * c.height / canvas.height;
    return {shown: !legend.hidden, keys: getComputedStyle(document.getElementById('keys')).display,
            inside: r.left >= 0 && r.top >= field - 0.01 && r.right <= innerWidth && r.bottom <= innerHeight};
  }, fieldTop);
  assert.equal((await panel()).shown, false);
  await click(page, '#best-show');
  assert.deepEqual(await panel(), {shown: true, keys: 'none', inside: true});
  await click(page, '#best-close');
  assert.equal((await panel()).shown, false);
  assert.deepEqual(page.errors, []);
  await page.close();
});
