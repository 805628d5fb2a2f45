// The game's page in headless Chromium: what a player sees, hears and does.
// usage: WEB_BUILD=/path/to/build-web node --test   (make test-web)
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {
  serve, startBrowser, openGame, sleep, pageState, pageLine, pageOutput, canvasSize, canvasColours,
  canvasChecksum, frameStamps, waitFrames, pressKey, setPageHidden, audioState, median, periods,
  plugInGamepad, pressPadButton,
  fieldBorder,
} from './harness.mjs';

const root = process.env.WEB_BUILD;
let server, browser;

before(async () => {
  assert.ok(root, 'WEB_BUILD names the build folder');
  server = await serve(root);
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const RED = '255,0,0', MAGENTA = '255,0,255', BLACK = '0,0,0';


// The game's 16 colours: nothing else may reach the canvas (no blending, no
// smoothing of scaled glyphs, no see-through alpha).
const GAME_COLOURS = new Set([
  '0,0,0', '128,128,128', '192,192,192', '255,255,255', '128,0,0', '255,0,0', '0,128,0', '0,255,0',
  '0,0,128', '0,0,255', '128,128,0', '255,255,0', '0,128,128', '0,255,255', '128,0,128', '255,0,255',
]);

// The most frequent colours of a count, for a failure message.
const summary = counts => JSON.stringify(Object.entries(counts).sort((a, b) => b[1] - a[1]).slice(0, 6));

// Pixels within 64 of a colour on every channel.
function near(counts, colour) {
  const want = colour.split(',').map(Number);
  return Object.entries(counts)
    .filter(([c]) => c.split(',').map(Number).every((v, i) => Math.abs(v - want[i]) <= 64))
    .reduce((s, [, n]) => s + n, 0);
}

const lit = counts => Object.entries(counts).filter(([c]) => c !== BLACK).reduce((s, [, n]) => s + n, 0);

for (const [w, h] of [[480, 480], [800, 600], [400, 700]]) {
  test(`a ${w}x${h} page: canvas of the page's size, border, panel colours, title and rocks, no magenta`, async () => {
    const page = await openGame(browser, server.address, {query: {autostart: '', s: ''}, width: w, height: h});
    await waitFrames(page, 20);
    assert.deepEqual(await canvasSize(page), [w, h]);
    const b = fieldBorder(w, h);
    const top = await canvasColours(page, b.left, b.top, b.side, 1);
    const left = await canvasColours(page, b.left, b.top, 1, b.side);
    assert.ok(top[RED] >= b.side - 2, `top border row: ${summary(top)}`);
    assert.ok(left[RED] >= b.side - 2, `left border column: ${summary(left)}`);
    // Glyphs shrunk for a narrow page are area-averaged, as on the desktop
    // (the frame-exact test compares them with the desktop's pixel for
    // pixel): their colours come near the game's, and only there.
    const scaled = w < 28 * 16;
    const panel = await canvasColours(page, 0, 0, w, b.top);
    for (const colour of ['255,255,0', '255,255,255', '0,255,0']) {
      const n = scaled ? near(panel, colour) : panel[colour];
      assert.ok(n > 10, `panel colour ${colour}: ${summary(panel)}`);
    }
    const all = await canvasColours(page, 0, 0, w, h);
    assert.equal(all[MAGENTA] || 0, 0, 'magenta left on the canvas');
    const rest = scaled ? await canvasColours(page, 0, b.top, w, h - b.top) : all;
    const strangers = Object.keys(rest).filter(c => !GAME_COLOURS.has(c));
    assert.deepEqual(strangers.slice(0, 8), [], `${strangers.length} colours that are not the game's`);
    const field = await canvasColours(page, b.left + 1, b.top + 1, b.side - 2, b.side - 2);
    assert.ok(lit(field) > 300, `lit playfield pixels: ${lit(field)}`);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('the page waits for a key, then starts the game and its sound', async () => {
  const page = await openGame(browser, server.address);
  assert.equal(await pageState(page), 'ready');
  assert.equal(await pageLine(page), 'press a key or click to start');
  assert.equal(await audioState(page), 'none');
  await pressKey(page, 'Enter');
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  assert.equal(await pageLine(page), '');
  // The title sound starts with the first frame.
  await page.waitForFunction(() => Module.mirovast.audioPeak() >= 0.01, {timeout: 10000, polling: 20});
  assert.equal(await audioState(page), 'running');
  await page.close();
});

test('frames come 20 a second', async () => {
  const page = await openGame(browser, server.address, {query: {autostart: '', s: ''}});
  await waitFrames(page, 60);
  const stamps = (await frameStamps(page)).slice(-50);
  const m = median(periods(stamps));
  const rate = (stamps.length - 1) * 1000 / (stamps.at(-1) - stamps[0]);
  assert.ok(m > 47 && m < 53, `median frame period ${m} ms`);
  assert.ok(rate > 19 && rate < 21, `frames a second ${rate}`);
  await page.close();
});

// Counted in the game's frames, not in time: a loaded machine runs fewer of
// them a second. The fixed-seed game, so that every run meets the same rocks.
test('Space fires: the score rises under scripted keys', async () => {
  const page = await openGame(browser, server.address, {name: 'mirovast_fixed_seed', query: {autostart: '', s: ''}});
  await waitFrames(page, 10);
  const score = () => canvasChecksum(page, 0, 0, 240, 16);
  const before = await score();
  await page.keyboard.down('Space');
  let changed = false;
  for (let i = 0; i < 80 && !changed; i++) {
    await page.keyboard.down('ArrowLeft');
    await waitFrames(page, 3);
    await page.keyboard.up('ArrowLeft');
    changed = (await score()) !== before;
  }
  await page.keyboard.up('Space');
  assert.ok(changed, 'the score never changed while firing');
  await page.close();
});

// A gamepad of the standard layout is read as a known pad on the desktop is,
// by SDL's button numbers: its d-pad left (its button 14) is number 13, so
// with -0 13 it turns the ship and fires. A pad of no known layout counts by
// its own numbers: its button 13 fires, and Left turns. Counted in frames, as
// Space's test is.
for (const [mapping, button, key] of [['standard', 14, null], ['', 13, 'ArrowLeft']]) {
  test(`a gamepad ${mapping ? 'of the standard layout' : 'of no known layout'}: its button ${button} fires as -0 13`, async () => {
    const page = await openGame(browser, server.address,
                                {name: 'mirovast_fixed_seed', query: {autostart: '', s: '', arg: '-013'}});
    await plugInGamepad(page, mapping);
    await waitFrames(page, 10);
    const score = () => canvasChecksum(page, 0, 0, 240, 16);
    const before = await score();
    await pressPadButton(page, button, true);
    let changed = false;
    for (let i = 0; i < 80 && !changed; i++) {
      if (key) await page.keyboard.down(key);
      await waitFrames(page, 3);
      if (key) await page.keyboard.up(key);
      changed = (await score()) !== before;
    }
    await pressPadButton(page, button, false);
    assert.ok(changed, 'the score never changed while the button was held');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}
// The page's "Paused" line, outside the canvas: shown, and the page's state.
const pausedLine = page => page.evaluate(() => {
  const line = document.getElementById('paused');
  return {shown: line.textContent === 'Paused', state: document.body.dataset.paused};
});

// Whether the canvas holds still over some of the game's frames.
async function standsStill(page, frames = 20) {
  await waitFrames(page, 2);
  const frozen = await canvasChecksum(page, 0, 0, 480, 480);
  await waitFrames(page, frames);
  return await canvasChecksum(page, 0, 0, 480, 480) === frozen;
}
const resumeLine = 'press a key or click to resume';
const shotPixels = async page => (await canvasColours(page, 0, 16, 480, 464))['0,255,255'] || 0;

test('Pause freezes the canvas and Pause again lets it move', async () => {
  const page = await openGame(browser, server.address, {query: {autostart: '', s: ''}});
  await waitFrames(page, 5);
  assert.deepEqual(await pausedLine(page), {shown: false, state: '0'});
  await pressKey(page, 'Pause');
  assert.ok(await standsStill(page), 'the canvas moved while paused');
  assert.deepEqual(await pausedLine(page), {shown: true, state: '1'});
  await pressKey(page, 'Pause');
  assert.equal(await standsStill(page, 5), false, 'the canvas stayed still after the pause');
  assert.deepEqual(await pausedLine(page), {shown: false, state: '0'});
  await page.close();
});

// A hidden page pauses the game, as a minimised window does; shown again it
// stays paused, asking the player to resume, until the player acts: a key,
// a click or a pad button. That act resumes the game and does nothing
// else: Space or A held from it fires nothing.
for (const [what, act, release] of [
  ['Space', p => p.keyboard.down('Space'), p => p.keyboard.up('Space')],
  ['a click on the field', p => p.mouse.click(240, 300), null],
  ['a pad\'s A', p => pressPadButton(p, 0, true), p => pressPadButton(p, 0, false)],
]) {
  test(`a hidden page pauses the game; back, it stays paused until ${what} resumes it, which does nothing else`, async () => {
    const page = await openGame(browser, server.address, {name: 'mirovast_fixed_seed', query: {autostart: '', s: ''}});
    await plugInGamepad(page, 'standard');
    await waitFrames(page, 5);
    await setPageHidden(page, true);
    await page.waitForFunction(() => document.body.dataset.paused === '1', {timeout: 5000});
    await setPageHidden(page, false);
    assert.ok(await standsStill(page), 'the game went on when the page came back');
    assert.deepEqual(await pausedLine(page), {shown: true, state: '1'});
    assert.equal(await pageLine(page), resumeLine);
    await act(page);
    await page.waitForFunction(() => document.body.dataset.paused === '0', {timeout: 5000});
    assert.equal(await pageLine(page), '');
    assert.equal(await standsStill(page, 5), false, 'the canvas stayed still after the act');
    await waitFrames(page, 10);
    assert.equal(await shotPixels(page), 0, 'the act that resumed the game fired');
    if (release) await release(page);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('a pause the player made survives hiding and showing the page', async () => {
  const page = await openGame(browser, server.address, {query: {autostart: '', s: ''}});
  await waitFrames(page, 5);
  await pressKey(page, 'Pause');
  await page.waitForFunction(() => document.body.dataset.paused === '1', {timeout: 5000});
  await setPageHidden(page, true);
  await waitFrames(page, 3);
  await setPageHidden(page, false);
  assert.ok(await standsStill(page), 'the game went on when the page came back');
  assert.deepEqual(await pausedLine(page), {shown: true, state: '1'});
  assert.equal(await pageLine(page), '', 'the player\'s own pause asks for no act');
  await pressKey(page, 'Pause');
  await page.waitForFunction(() => document.body.dataset.paused === '0', {timeout: 5000});
  assert.equal(await standsStill(page, 5), false);
  await page.close();
});

// Only what changed reaches the canvas: in steady play the frames' changed
// rectangles cover a small part of it, and a paused game presents nothing.
test('only the changed rectangles reach the canvas, and nothing while paused', async () => {
  const page = await openGame(browser, server.address, {name: 'mirovast_fixed_seed', query: {autostart: '', s: ''},
                                                        width: 1280, height: 720, scale: 2, legend: false});
  const presented = () => page.evaluate(() => ({frames: Module.mirovast.frameCount(), calls: Module.mirovast.presents(),
                                                pixels: Module.mirovast.presentedPixels()}));
  await waitFrames(page, 60);
  const before = await presented();
  await waitFrames(page, 40);
  const after = await presented();
  const share = (after.pixels - before.pixels) / (after.frames - before.frames) / (2560 * 1440);
  assert.ok(after.calls > before.calls, 'nothing presented in play');
  assert.ok(share < 0.25, `a frame presents ${(share * 100).toFixed(1)}% of the canvas`);
  await pressKey(page, 'Pause');
  await page.waitForFunction(() => document.body.dataset.paused === '1', {timeout: 5000});
  await waitFrames(page, 2);
  const paused = await presented();
  await waitFrames(page, 20);
  assert.equal((await presented()).calls, paused.calls, 'presents while paused');
  await page.close();
});

// The end of a message resumes the game by itself: F1's new game starts a
// message of 60 frames, paused meanwhile with Pause.
test('the "Paused" line goes when the end of a message resumes the game', async () => {
  const page = await openGame(browser, server.address, {query: {autostart: '', s: ''}});
  await waitFrames(page, 5);
  await pressKey(page, 'F1');
  await waitFrames(page, 2);
  await pressKey(page, 'Pause');
  await page.waitForFunction(() => document.body.dataset.paused === '1', {timeout: 5000});
  assert.deepEqual(await pausedLine(page), {shown: true, state: '1'});
  await waitFrames(page, 70);
  assert.deepEqual(await pausedLine(page), {shown: false, state: '0'});
  await page.close();
});

// Sharp on a high-density screen: the canvas backed at the page's CSS size
// times the pixel ratio, the game laid out in those pixels, its lines one
// device pixel wide. Past a 4K screen's pixels the ratio is halved (3 to 1.5).
for (const [w, h, scale, ratio] of [[480, 480, 2, 2], [1920, 1080, 3, 1.5]]) {
  test(`a ${w}x${h} page at a pixel ratio of ${scale}: canvas pixels ${ratio} to a CSS pixel, lines one pixel wide`, async () => {
    const page = await openGame(browser, server.address, {query: {autostart: '', s: ''}, width: w, height: h, scale, legend: false});
    await waitFrames(page, 5);
    const [cw, ch] = [w * ratio, h * ratio];
    assert.deepEqual(await canvasSize(page), [cw, ch]);
    assert.deepEqual(await page.evaluate(() => [canvas.getBoundingClientRect().width, canvas.getBoundingClientRect().height]), [w, h]);
    const b = fieldBorder(cw, ch);
    assert.equal((await canvasColours(page, b.left, b.top, b.side, 1))[RED], b.side, 'the top border row');
    assert.equal((await canvasColours(page, b.left + 1, b.top + 1, b.side - 2, 1))[RED] || 0, 0, 'the row below it');
    assert.equal((await canvasColours(page, b.left, b.top, 1, b.side))[RED], b.side, 'the left border column');
    assert.equal((await canvasColours(page, b.left + 1, b.top + 1, 1, b.side - 2))[RED] || 0, 0, 'the column inside it');
    await page.close();
  });
}

// The key legend hidden: the stage is the page.
test('the canvas follows the page size', async () => {
  const page = await openGame(browser, server.address, {query: {autostart: '', s: ''}, legend: false});
  await waitFrames(page, 3);
  await page.setViewport({width: 640, height: 400});
  await page.waitForFunction(() => canvas.width === 640 && canvas.height === 400, {timeout: 5000});
  await waitFrames(page, 3);
  const b = fieldBorder(640, 400);
  const top = await canvasColours(page, b.left, b.top, b.side, 1);
  assert.ok(top[RED] >= b.side - 2, `top border row after the resize: ${summary(top)}`);
  await page.close();
});

// -f: started by a click, which lets a page ask, the page goes full screen
// and the game opens at the screen's size, not the page's.
test('a page grown beyond what a screen holds keeps its canvas, and the game goes on', async () => {
  const page = await openGame(browser, server.address, {query: {autostart: '', s: ''}});
  await waitFrames(page, 3);
  await page.setViewport({width: 20000, height: 480});
  await waitFrames(page, 10);
  assert.equal(await pageState(page), 'running');
  assert.deepEqual(await canvasSize(page), [480, 480]);
  assert.equal(await pageOutput(page), '');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('-f opens full screen at the screen\'s size', async () => {
  const page = await openGame(browser, server.address, {query: {s: '', arg: '-f'}, width: 640, height: 400, legend: false});
  await page.mouse.click(10, 10);
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  await waitFrames(page, 3);
  assert.equal(await page.evaluate(() => !!document.fullscreenElement), true, 'full screen after the click');
  const [w, h] = await page.evaluate(() => [screen.width, screen.height]);
  assert.deepEqual(await canvasSize(page), [w, h]);
  const b = fieldBorder(w, h);
  const top = await canvasColours(page, b.left, b.top, b.side, 1);
  assert.ok(top[RED] >= b.side - 2, `top border row at ${w}x${h}: ${summary(top)}`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('address options: a window size, and a benchmark run whose report the page prints', async () => {
  const sized = await openGame(browser, server.address, {query: {autostart: '', s: '', g: '640x480'}, width: 800, height: 600});
  assert.deepEqual(await canvasSize(sized), [640, 480]);
  await sized.close();

  // With sound, started by a key: the game ends while the browser may still
  // be starting its sound, and no error comes of it.
  const bench = await openGame(browser, server.address, {query: {b: '40'}});
  await bench.evaluate(() => { window.played = Module; });
  await pressKey(bench, 'Enter');
  await bench.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 20000});
  assert.match(await pageOutput(bench), /^\r? {8}40 frames in +[0-9.]+ seconds, [0-9.]+ fps\.$/m);
  assert.equal(await pageLine(bench), 'press a key or click to play again');
  await bench.waitForFunction(() => played.mirovast.audioState() === 'closed', {timeout: 5000});
  await bench.evaluate(() => new Promise(resolve => setTimeout(resolve)));
  assert.deepEqual(bench.errors, []);
  await bench.close();
});

// Any number of games in one visit: a thousand benchmark runs of one frame,
// with sound, each started by a key after the one before ended. Every ended
// module is let go whole, its wasm memory with it; the page's listeners
// stay as they were and its heap does not grow with the games (a module
// kept would hold far more than the bound here).
test('a thousand games in one visit: every ended module let go, listeners and heap flat, no page error', async () => {
  const page = await openGame(browser, server.address, {query: {b: '1'}});
  await page.send('HeapProfiler.enable');
  const play = games => page.evaluate(async games => {
    const until = check => new Promise(resolve => {
      const poll = () => (check() ? resolve() : setTimeout(poll, 0));
      poll();
    });
    const key = (type, name) => window.dispatchEvent(new KeyboardEvent(type, {key: name}));
    window.gone = [];
    for (let game = 0; game < games; game++) {
      const old = Module;
      key('keydown', 'Enter');
      key('keyup', 'Enter');
      await until(() => document.body.dataset.state === 'ended' && Module !== old);
      window.gone.push(new WeakRef(old), new WeakRef(old.HEAPU8.buffer));
    }
  }, games);
  const measure = async () => {
    await page.send('HeapProfiler.collectGarbage');
    const {jsEventListeners} = await page.send('Memory.getDOMCounters');
    const {usedSize} = await page.send('Runtime.getHeapUsage');
    const kept = await page.evaluate(() => window.gone.filter(ref => ref.deref()).length);
    return {jsEventListeners, usedSize, kept};
  };
  await play(100);
  const early = await measure();
  await play(900);
  const late = await measure();
  assert.equal(early.kept, 0, 'modules or wasm memories of the first hundred games kept');
  assert.equal(late.kept, 0, 'modules or wasm memories of the later games kept');
  assert.equal(late.jsEventListeners, early.jsEventListeners, 'listeners');
  assert.ok(late.usedSize - early.usedSize < 1 << 20, `the heap grew from ${early.usedSize} to ${late.usedSize} bytes`);
  assert.match(await pageOutput(page), /1 frames in/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The key legend: beside the field where the page is wide enough to leave
// the field its full height, hidden with h or its button, the choice
// remembered; on a narrower page over the field, and only when asked for.
test('the key legend sits beside the field, hides with h or its button, and stays hidden after a reload', async () => {
  const url = `${server.address}/mirovast.html?autostart&s`;
  const page = await openGame(browser, server.address, {query: {autostart: '', s: ''}, width: 1280, height: 720});
  const shown = () => page.evaluate(() => {
    const legend = document.getElementById('legend');
    return {legend: !legend.hidden, button: !document.getElementById('legend-show').hidden,
            over: !legend.hidden && legend.classList.contains('over')};
  });
  await waitFrames(page, 3);
  assert.deepEqual(await shown(), {legend: true, button: false, over: false});
  const text = await page.evaluate(() => document.getElementById('legend').textContent);
  for (const key of ['Space', 'Tab', 'Pause', 'F1', 'Backspace', 'Esc'])
    assert.ok(text.includes(key), `the legend names ${key}`);
  // The canvas takes what the legend leaves; the field keeps its height.
  assert.deepEqual(await canvasSize(page), [1040, 720]);
  const b = fieldBorder(1040, 720);
  assert.equal(b.side, 704);
  assert.ok((await canvasColours(page, b.left, b.top, b.side, 1))[RED] >= b.side - 2, 'the top border row');

  await pressKey(page, 'h');
  await page.waitForFunction(() => canvas.width === 1280, {timeout: 5000});
  assert.deepEqual(await shown(), {legend: false, button: true, over: false});
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.state === 'running', {timeout: 20000});
  await waitFrames(page, 2);
  assert.deepEqual(await canvasSize(page), [1280, 720]);
  assert.equal((await shown()).legend, false, 'the legend came back after a reload');

  const middle = id => page.evaluate(id => {
    const r = document.getElementById(id).getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  }, id);
  await page.mouse.click(...await middle('legend-show'));
  await page.waitForFunction(() => canvas.width === 1040, {timeout: 5000});
  await page.mouse.click(...await middle('legend-hide'));
  await page.waitForFunction(() => canvas.width === 1280, {timeout: 5000});

  // Too narrow for it beside the field: h shows it over the field, and
  // hides it again; the canvas keeps the page's size.
  await page.setViewport({width: 480, height: 480});
  await page.waitForFunction(() => canvas.width === 480, {timeout: 5000});
  await pressKey(page, 'h');
  assert.deepEqual(await shown(), {legend: true, button: false, over: true});
  await waitFrames(page, 2);
  assert.deepEqual(await canvasSize(page), [480, 480]);
  await pressKey(page, 'h');
  assert.deepEqual(await shown(), {legend: false, button: true, over: false});
  assert.deepEqual(page.errors, []);
  await page.evaluate(() => localStorage.removeItem('mirovast.legend'));
  await page.close();
});

// The legend's key does not start the game; any other key does.
test('h on the waiting page shows the legend and leaves the game waiting', async () => {
  const page = await openGame(browser, server.address, {width: 480, height: 480});
  await pressKey(page, 'h');
  assert.equal(await page.evaluate(() => !document.getElementById('legend').hidden), true);
  await sleep(200);
  assert.equal(await pageState(page), 'ready');
  await pressKey(page, 'Enter');
  await page.waitForFunction(() => document.body.dataset.state === 'running', {timeout: 5000});
  await page.close();
});

test('address numbers beyond int: -b is an invalid argument after its notice, -g an invalid size', async () => {
  const cases = [
    {query: {b: '4294967296'}, lines: [/^Running in benchmark mode \(4294967296 frames\)$/m,
                                       /: Invalid argument for option: -b$/m]},
    {query: {g: '4294967326x480'}, lines: [/: Invalid geometry specification\. Should be WIDTHxHEIGHT\.$/m]},
  ];
  for (const c of cases) {
    const page = await openGame(browser, server.address, {query: {autostart: '', s: '', ...c.query}});
    await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 20000});
    const output = await pageOutput(page);
    for (const line of c.lines) assert.match(output, line, JSON.stringify(c.query));
    await page.close();
  }
});

test('Escape ends the game with the end line', async () => {
  const page = await openGame(browser, server.address, {query: {autostart: '', s: ''}});
  await waitFrames(page, 3);
  await pressKey(page, 'Escape');
  await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 5000});
  assert.equal(await pageLine(page), 'press a key or click to play again');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// After Escape a key starts a new game in a fresh module, three times over:
// each game plays, sounds and pauses; the old game's frames stop and its
// audio is closed; the page's listeners are the same in every game, and
// between games the same as before the first.
test('after Escape a key plays again in a fresh module, three times; nothing of an old game is left behind', async () => {
  const page = await openGame(browser, server.address, {width: 480, height: 480});
  const listeners = async () => {
    const all = [];
    for (const target of ['window', 'document', 'document.getElementById("touch")'])
      for (const l of await page.listeners(target)) all.push(`${target}:${l.type}:${l.useCapture}`);
    return all.sort().join(' ');
  };
  const waiting = await listeners();
  let playing = null;
  for (let game = 1; game <= 3; game++) {
    await pressKey(page, game === 1 ? 'Enter' : 'Space');
    await page.waitForFunction(() => document.body.dataset.state === 'running', {timeout: 20000});
    await page.evaluate(game => { window[`game${game}`] = Module; }, game);
    await waitFrames(page, 10);
    const b = fieldBorder(480, 480);
    assert.ok((await canvasColours(page, b.left, b.top, b.side, 1))[RED] >= b.side - 2, `game ${game}: the border`);
    await page.waitForFunction(() => Module.mirovast.audioPeak() >= 0.01, {timeout: 10000, polling: 20});
    // The audio context holds and goes on with the game, in its own time.
    await pressKey(page, 'Pause');
    await page.waitForFunction(() => document.body.dataset.paused === '1', {timeout: 5000});
    await page.waitForFunction(() => Module.mirovast.audioState() === 'suspended', {timeout: 5000});
    await pressKey(page, 'Pause');
    await page.waitForFunction(() => document.body.dataset.paused === '0', {timeout: 5000});
    await page.waitForFunction(() => Module.mirovast.audioState() === 'running', {timeout: 5000});

    if (game === 1) playing = await listeners();
    else assert.equal(await listeners(), playing, `game ${game}: the page's listeners`);
    if (game > 1) {
      const old = await page.evaluate(game => {
        const old = window[`game${game - 1}`];
        return {fresh: old !== Module, frames: old.mirovast.frameCount()};
      }, game);
      assert.equal(old.fresh, true);
      await page.waitForFunction(game => window[`game${game - 1}`].mirovast.audioState() === 'closed', {timeout: 5000}, game);
      await sleep(300);
      assert.equal(await page.evaluate(game => window[`game${game - 1}`].mirovast.frameCount(), game), old.frames,
                   'the old game still runs frames');
    }
    await pressKey(page, 'Escape');
    await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 5000});
    assert.equal(await pageLine(page), 'press a key or click to play again');
    assert.equal(await listeners(), waiting, `game ${game}: listeners after its end`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A pad starts the game and plays again: A on the waiting page, Start after
// the end. A button held over from the game before starts nothing; only a
// press does. The pad listing the game prints at start-up leaves the field
// within seconds of play, and comes back with the end.
test('a pad\'s A starts the game and its Start plays again; the pad listing leaves the field while it plays', async () => {
  const page = await openGame(browser, server.address, {query: {s: ''}});
  await plugInGamepad(page, 'standard');
  const A = 0, START = 9;
  await pressPadButton(page, A, true);
  await page.waitForFunction(() => document.body.dataset.state === 'running', {timeout: 5000});
  await pressPadButton(page, A, false);
  const listing = /^There are 1 joysticks attached\nJoystick 0 = Test Pad \(opened\)$/m;
  assert.match(await pageOutput(page), listing);
  const outputShown = () => page.evaluate(() => !document.getElementById('output').hidden);
  assert.equal(await outputShown(), true);
  await page.waitForFunction(() => document.getElementById('output').hidden, {timeout: 15000});
  assert.equal(await pageState(page), 'running');

  await pressPadButton(page, START, true);
  await waitFrames(page, 2);
  await pressKey(page, 'Escape');
  await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 5000});
  assert.equal(await outputShown(), true, 'the output at the end');
  assert.match(await pageOutput(page), listing);
  // The page looks at the pads once a displayed frame.
  const displayed = () => page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await displayed();
  assert.equal(await pageState(page), 'ended', 'Start held from the game played again');
  await pressPadButton(page, START, false);
  await displayed();
  await pressPadButton(page, START, true);
  await page.waitForFunction(() => document.body.dataset.state === 'running', {timeout: 10000});
  await waitFrames(page, 3);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The lines a player must know of, the start and end lines, "Paused" and
// the wish to resume, are live regions: a screen reader reads them out.
test('the start and end lines and "Paused" are read out: live regions with their texts', async () => {
  const page = await openGame(browser, server.address, {query: {s: ''}});
  const regions = () => page.evaluate(() => ['line', 'paused'].map(id => {
    const e = document.getElementById(id);
    return {role: e.getAttribute('role'), text: e.textContent, shown: e.getClientRects().length > 0};
  }));
  const {nodes} = await page.send('Accessibility.getFullAXTree');
  const live = nodes.filter(n => (n.properties || []).some(p => p.name === 'live' && p.value.value === 'polite'));
  assert.ok(live.length >= 2, `live regions in the accessibility tree: ${live.length}`);
  assert.deepEqual((await regions())[0], {role: 'status', text: 'press a key or click to start', shown: true});
  await pressKey(page, 'Enter');
  await page.waitForFunction(() => document.body.dataset.state === 'running', {timeout: 5000});
  await pressKey(page, 'Pause');
  await page.waitForFunction(() => document.body.dataset.paused === '1', {timeout: 5000});
  assert.deepEqual((await regions())[1], {role: 'status', text: 'Paused', shown: true});
  await pressKey(page, 'Escape');
  await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 5000});
  assert.deepEqual(await regions(), [{role: 'status', text: 'press a key or click to play again', shown: true},
                                     {role: 'status', text: '', shown: true}]);
  await page.close();
});
