// The page on a phone in headless Chromium: a touch screen at a pixel ratio
// of 3, fingers put down, slid and lifted through the DevTools protocol. The
// touch controls lie beside the canvas, the canvas is backed at the screen's
// pixels, and the fingers fly the ship as keys do.
// usage: WEB_BUILD=/path/to/build-web node --test touch.test.mjs
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {
  serve, startBrowser, openGame, pageLine, canvasSize, canvasColours, canvasChecksum, waitFrames, setPageHidden,
  fieldBorder, decodePng, tap,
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

const PORTRAIT = {width: 390, height: 844, scale: 3, mobile: true, touch: true};
const LANDSCAPE = {width: 844, height: 390, scale: 3, mobile: true, touch: true};
const RED = '255,0,0', CYAN = '0,255,255', GREEN = '0,255,0';


// The fixed-seed game on a phone, running, without sound unless asked.
const openPhone = (viewport = PORTRAIT, query = {autostart: '', s: ''}) =>
  openGame(browser, server.address, {name: 'mirovast_fixed_seed', query, ...viewport});

// A finger's point on a touch control: the middle of its box, or on the
// pad the point at that angle (counter-clockwise from the right) halfway
// to its rim.
async function at(page, name, degrees = null, id = 1) {
  const box = await page.evaluate(name => {
    const r = document.querySelector(`[data-touch="${name}"]`).getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2, radius: Math.min(r.width, r.height) / 2};
  }, name);
  if (degrees === null) return {x: box.x, y: box.y, id};
  const a = degrees * Math.PI / 180;
  return {x: box.x + Math.cos(a) * box.radius * 0.6, y: box.y - Math.sin(a) * box.radius * 0.6, id};
}
const heldInputs = page => page.evaluate(() => Module.mirovast.heldInputs());

// The field on the canvas now.
async function field(page) {
  const [w, h] = await canvasSize(page);
  const b = fieldBorder(w, h);
  return {x: b.left + 1, y: b.top + 1, side: b.side - 2};
}

// The ship as the canvas shows it: its white pixels in the field (nothing
// else there is white while it flies), their mean offset from the field's
// centre (up positive), and its heading in degrees, read from its nose,
// the white pixel farthest from the world's centre while the ship is there.
async function ship(page) {
  const f = await field(page);
  return page.evaluate(f => {
    const data = document.getElementById('canvas').getContext('2d').getImageData(f.x, f.y, f.side, f.side).data;
    const c = f.side >> 1;
    let n = 0, sx = 0, sy = 0, nose = null, far = -1;
    for (let y = 0; y < f.side; y++)
      for (let x = 0; x < f.side; x++) {
        const i = (y * f.side + x) * 4;
        if (data[i] !== 255 || data[i + 1] !== 255 || data[i + 2] !== 255) continue;
        n++, sx += x, sy += y;
        const d = (x - c) ** 2 + (y - c) ** 2;
        if (d > far) far = d, nose = [x - c, c - y];
      }
    return {pixels: n, x: n ? sx / n - c : 0, y: n ? c - sy / n : 0,
            heading: nose ? Math.atan2(nose[1], nose[0]) * 180 / Math.PI : NaN};
  }, f);
}

async function fieldColour(page, colour) {
  const f = await field(page);
  return (await canvasColours(page, f.x, f.y, f.side, f.side))[colour] || 0;
}

// One 16-pixel glyph of the status panel: the panel starts at the canvas's
// left edge on a phone (the field spans the canvas), the glyphs in the order
// level, score, shield energy, lives, bombs (the last five).
const glyph = (page, i) => canvasChecksum(page, 16 * i, 0, 16, 16);

// Waits for a condition on the canvas, counted in the game's frames.
async function within(page, frames, check) {
  for (let i = 0; i < frames; i++) {
    if (await check()) return true;
    await waitFrames(page, 1);
  }
  return check();
}

// Phones and tablets as players hold them, and short screens (a phone less
// its browser's bars): width and height in CSS pixels and the pixel ratio.
const SCREENS = [[390, 844, 3], [844, 390, 3], [360, 640, 2], [820, 1180, 2], [360, 560, 2], [375, 548, 2],
                 [390, 500, 3], [320, 480, 2], [640, 360, 2], [568, 320, 2]];
const phone = ([width, height, scale]) => ({width, height, scale, mobile: true, touch: true});
const TARGET = 44, DIGITS_MIN = 9;

// The page's boxes in CSS pixels: the stage, the canvas and every touch
// control shown.
const layoutBoxes = page => page.evaluate(() => {
  const box = e => {
    const r = e.getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
  };
  const controls = [...document.querySelectorAll('#touch [data-touch]')].filter(e => e.getClientRects().length);
  return {stage: box(stage), canvas: box(canvas), controls: Object.fromEntries(controls.map(e => [e.dataset.touch, box(e)]))};
});
const overlap = (a, b) => a.left < b.right - 0.01 && b.left < a.right - 0.01 && a.top < b.bottom - 0.01 && b.top < a.bottom - 0.01;

// Where the status panel's glyphs lie on a canvas of w by h pixels: their
// size g and the first one's left edge x and top y, as the game places them
// (a line of 28 glyphs at the field's left edge, shrunk on a narrow canvas).
function panelGlyphs(w, h) {
  const b = fieldBorder(w, h), count = 28;
  const g = count * 16 <= w ? 16 : Math.floor(w / count);
  const x = g === 16 ? Math.min((w - 16 * count) / 2 | 0, b.left + 1) : 0;
  return {g, x, y: Math.max(0, b.top + 1 - 2 - g)};
}

// The rows of the canvas that the score's digits (glyphs 5 to 11) light.
async function scoreRows(page) {
  const [w, h] = await canvasSize(page);
  const p = panelGlyphs(w, h);
  return page.evaluate(p => {
    const data = canvas.getContext('2d').getImageData(p.x + 5 * p.g, p.y, 7 * p.g, p.g).data;
    let rows = 0;
    for (let y = 0; y < p.g; y++) {
      let lit = false;
      for (let x = 0; x < 7 * p.g && !lit; x++) lit = data[(y * 7 * p.g + x) * 4] + data[(y * 7 * p.g + x) * 4 + 1] > 0;
      if (lit) rows++;
    }
    return rows;
  }, p);
}

// The page's picture of the canvas's top rows, device pixel by device
// pixel, against the canvas's own pixels: each canvas pixel must show as a
// k by k square of its colour, no colour blended. The software compositor
// of the headless browser may take the next game pixel for a device pixel
// at a square's edge; those are counted apart (shifted), colours that are
// neither the game pixel's nor a neighbour's as blended.
async function devicePixels(page, k, scale, rows = 40) {
  const shot = decodePng(await page.screenshot());
  const c = await page.evaluate(rows => {
    const r = canvas.getBoundingClientRect(), n = Math.min(rows, canvas.height);
    return {left: r.left, top: r.top, w: canvas.width, n, data: Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, n).data)};
  }, rows);
  const x0 = Math.round(c.left * scale), y0 = Math.round(c.top * scale);
  const same = (at, x, y) => {
    if (x < 0 || y < 0 || x >= c.w || y >= c.n) return false;
    const want = (y * c.w + x) * 4;
    return shot.rgba[at] === c.data[want] && shot.rgba[at + 1] === c.data[want + 1] && shot.rgba[at + 2] === c.data[want + 2];
  };
  const count = {all: 0, shifted: 0, blended: 0};
  for (let y = 0; y < c.n * k; y++)
    for (let x = 0; x < c.w * k; x++) {
      const at = ((y0 + y) * shot.width + x0 + x) * 4, gx = (x / k) | 0, gy = (y / k) | 0;
      count.all++;
      if (same(at, gx, gy)) continue;
      if (same(at, gx - 1, gy) || same(at, gx + 1, gy) || same(at, gx, gy - 1) || same(at, gx, gy + 1)) count.shifted++;
      else count.blended++;
    }
  return count;
}

// Each screen: the controls below the field in portrait and beside it in
// landscape, apart from each other and from the canvas, inside the page and
// large enough for a thumb; the canvas of the stage's size, a game pixel a
// square of whole device pixels shown crisp, the score's digits readable,
// and the field as large as the stage allows, its border whole on the
// canvas and one pixel wide.
for (const screen of SCREENS) {
  const [width, height, scale] = screen;
  test(`a ${width}x${height} touch screen at a pixel ratio of ${scale}: controls apart and in reach, the canvas crisp, the score readable`, async () => {
    const viewport = phone(screen);
    const page = await openPhone(viewport);
    await waitFrames(page, 5);
    const {stage, canvas: shown, controls} = await layoutBoxes(page);
    const names = Object.keys(controls);
    assert.deepEqual(names.sort(), ['bomb', 'fire', 'fullscreen', 'newgame', 'pad', 'pause', 'shields']);
    for (const [name, box] of Object.entries(controls)) {
      assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width + 0.01 && box.bottom <= height + 0.01,
                `${name} inside the page: ${JSON.stringify(box)}`);
      assert.ok(box.width >= TARGET - 0.01 && box.height >= TARGET - 0.01, `${name} is ${box.width}x${box.height}`);
      assert.ok(!overlap(box, shown) && !overlap(box, stage), `${name} over the field: ${JSON.stringify(box)}`);
      if (height >= width) assert.ok(box.top >= stage.bottom - 0.01, `${name} below the field`);
      else assert.ok(box.right <= stage.left + 0.01 || box.left >= stage.right - 0.01, `${name} beside the field`);
      for (const other of names.filter(n => n > name))
        assert.ok(!overlap(box, controls[other]), `${name} ${JSON.stringify(box)} and ${other} ${JSON.stringify(controls[other])}`);
    }

    // A game pixel is k device pixels across, k a whole number; the canvas
    // is the stage's size in game pixels, on whole device pixels.
    const [w, h] = await canvasSize(page);
    const k = shown.width * scale / w;
    assert.ok(Math.abs(k - Math.round(k)) < 0.01 && Math.abs(shown.height * scale / h - k) < 0.01, `${k} device pixels a game pixel`);
    assert.deepEqual([w, h], [Math.floor(stage.width * scale / Math.round(k) + 0.1), Math.floor(stage.height * scale / Math.round(k) + 0.1)]);
    // (The page lays out in 64ths of a CSS pixel, and paints on whole device pixels.)
    for (const edge of [shown.left, shown.top])
      assert.ok(Math.abs(edge * scale - Math.round(edge * scale)) < scale / 64 + 0.001, `canvas edge at ${edge}`);
    const digits = await scoreRows(page) * Math.round(k) / scale;
    assert.ok(digits >= DIGITS_MIN, `the score's digits are ${digits.toFixed(2)} CSS pixels tall`);

    // The field as large as the stage allows, its border whole on the
    // canvas and one pixel wide: red along its four sides, none on the rows
    // and columns next to them inside.
    const b = fieldBorder(w, h);
    assert.ok(b.side >= Math.min(w, h - 16) - 2, `field side ${b.side} on ${w}x${h}`);
    // The last red pixel of a row or column from (x, y) to the canvas's edge.
    const lastRed = (x, y, across) => page.evaluate((x, y, across) => {
      const n = across ? canvas.width - x : canvas.height - y;
      const data = canvas.getContext('2d').getImageData(x, y, across ? n : 1, across ? 1 : n).data;
      let last = -1;
      for (let i = 0; i < n; i++)
        if (data[4 * i] === 255 && data[4 * i + 1] === 0 && data[4 * i + 2] === 0) last = i;
      return last;
    }, x, y, across);
    const right = b.left + await lastRed(b.left, b.top + (b.side >> 1), true);
    const bottom = b.top + await lastRed(b.left + (b.side >> 1), b.top, false);
    assert.ok(right >= b.left + b.side - 1 && right < w && bottom >= b.top + b.side - 1 && bottom < h,
              `border's right column ${right} and bottom row ${bottom} on ${w}x${h}`);
    const across = right - b.left + 1, down = bottom - b.top + 1;
    for (const [x, y, bw, bh] of [[b.left, b.top, across, 1], [b.left, bottom, across, 1],
                                   [b.left, b.top, 1, down], [right, b.top, 1, down]])
      assert.equal((await canvasColours(page, x, y, bw, bh))[RED], bw * bh, `border at ${x},${y}`);
    for (const [x, y, bw, bh] of [[b.left + 1, b.top + 1, across - 2, 1], [b.left + 1, bottom - 1, across - 2, 1],
                                   [b.left + 1, b.top + 1, 1, down - 2], [right - 1, b.top + 1, 1, down - 2]])
      assert.equal((await canvasColours(page, x, y, bw, bh))[RED] || 0, 0, `red inside the border at ${x},${y}`);

    // Paused, so that the picture holds still: what the page shows of the
    // panel and the field's top is the canvas, square for square.
    await tap(page, await at(page, 'pause'));
    await page.waitForFunction(() => document.body.dataset.paused === '1', {timeout: 5000});
    await waitFrames(page, 2);
    const pixels = await devicePixels(page, Math.round(k), scale);
    assert.ok(pixels.blended === 0 && pixels.shifted < pixels.all * 0.03, `device pixels ${JSON.stringify(pixels)}`);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// Turned and turned back, or loaded sideways and turned upright: the page
// takes the new width at a scale of 1 (nothing of the old layout makes the
// browser zoom out), and the game goes on at the new size.
for (const turns of [[PORTRAIT, LANDSCAPE, PORTRAIT], [LANDSCAPE, PORTRAIT]]) {
  const names = turns.map(v => (v.width < v.height ? 'portrait' : 'landscape')).join(', then ');
  test(`turning the phone: ${names}`, async () => {
    const page = await openPhone(turns[0]);
    await waitFrames(page, 3);
    for (const viewport of turns.slice(1)) {
      await page.setViewport(viewport);
      await page.waitForFunction(w => innerWidth === w, {timeout: 5000}, viewport.width);
      await waitFrames(page, 3);
    }
    const last = turns.at(-1);
    const shown = await page.evaluate(() => ({width: innerWidth, height: innerHeight, scale: visualViewport.scale,
                                              scrolls: document.documentElement.scrollWidth}));
    assert.deepEqual(shown, {width: last.width, height: last.height, scale: 1, scrolls: last.width});
    const {stage} = await layoutBoxes(page);
    assert.ok(stage.right <= last.width + 0.01 && stage.bottom <= last.height + 0.01, JSON.stringify(stage));
    const [w, h] = await canvasSize(page);
    const r = await page.evaluate(() => Module.pixelRatio());
    assert.deepEqual([w, h], [Math.floor(stage.width * r + 0.1), Math.floor(stage.height * r + 0.1)]);
    const b = fieldBorder(w, h);
    assert.ok((await canvasColours(page, b.left, b.top, b.side, 1))[RED] >= b.side - 2, 'the border at the new size');
    const before = await canvasChecksum(page, 0, 0, w, h);
    assert.ok(await within(page, 20, async () => await canvasChecksum(page, 0, 0, w, h) !== before), 'the game stood still');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('no touch control shows on a desktop page', async () => {
  const page = await openGame(browser, server.address, {query: {autostart: '', s: ''}, width: 800, height: 600});
  await waitFrames(page, 3);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('touch')).display), 'none');
  assert.equal(await page.evaluate(() => document.querySelector('[data-touch="fire"]').getBoundingClientRect().width), 0);
  assert.deepEqual(await canvasSize(page), [800, 600]);
  await page.close();
});

// A tap counts although it ends before the frame that reads it, as a key's
// does: one tap of a zone gives one frame of its turn.
test('taps on the pad turn the ship left and right; holding thrust and reverse moves it; Fire shoots', async () => {
  const page = await openPhone();
  await waitFrames(page, 3);
  const start = await ship(page);
  assert.ok(start.pixels > 10 && Math.abs(start.heading - 90) < 8, `the ship at the start: ${JSON.stringify(start)}`);

  await tap(page, await at(page, 'pad', 180));
  await waitFrames(page, 6);
  const left = await ship(page);
  assert.ok(left.heading > start.heading + 10, `after a tap on left: ${left.heading} from ${start.heading}`);
  await tap(page, await at(page, 'pad', 0));
  await waitFrames(page, 6);
  const right = await ship(page);
  assert.ok(right.heading < left.heading - 10, `after a tap on right: ${right.heading} from ${left.heading}`);

  assert.equal(await fieldColour(page, CYAN), 0, 'shots before Fire');
  const fire = await at(page, 'fire');
  await page.touchscreen.start([fire]);
  assert.ok(await within(page, 10, async () => await fieldColour(page, CYAN) > 0), 'no shot while Fire was held');
  await page.touchscreen.end();

  const thrust = await at(page, 'pad', 90);
  await page.touchscreen.start([thrust]);
  await waitFrames(page, 4);
  await page.touchscreen.end();
  assert.ok(await within(page, 10, async () => (await ship(page)).y > 4), 'the ship never moved up');
  const up = await ship(page);
  await page.touchscreen.start([await at(page, 'pad', 270)]);
  await waitFrames(page, 10);
  await page.touchscreen.end();
  assert.ok(await within(page, 20, async () => (await ship(page)).y < up.y - 4), `reverse never brought the ship back from ${up.y}`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('two fingers at once: one turns and thrusts on the pad, the other fires', async () => {
  const page = await openPhone(LANDSCAPE);
  await waitFrames(page, 3);
  const start = await ship(page);
  const pad = await at(page, 'pad', 135, 1), fire = await at(page, 'fire', null, 2);
  await page.touchscreen.start([pad]);
  await page.touchscreen.start([pad, fire]);
  assert.deepEqual(await heldInputs(page), ['left', 'thrust', 'fire']);
  assert.ok(await within(page, 15, async () => {
    const now = await ship(page);
    return now.heading > start.heading + 10 && Math.hypot(now.x, now.y) > 3 && await fieldColour(page, CYAN) > 0;
  }), `turned, moved and fired: ${JSON.stringify(await ship(page))}, ${await fieldColour(page, CYAN)} shot pixels`);
  // Lifting the firing finger leaves the other one steering.
  await page.touchscreen.end([fire]);
  assert.deepEqual(await heldInputs(page), ['left', 'thrust']);
  await page.touchscreen.end();
  assert.deepEqual(await heldInputs(page), []);
  await page.close();
});

test('Shield raises the shield while held and spends its energy; Bomb spends a bomb', async () => {
  const page = await openPhone();
  // The shield the ship starts with lasts 30 frames.
  await waitFrames(page, 35);
  assert.equal(await fieldColour(page, GREEN), 0, 'a shield before the Shield button');
  const energy = await canvasChecksum(page, 16 * 14, 0, 48, 16);
  await page.touchscreen.start([await at(page, 'shields')]);
  assert.ok(await within(page, 10, async () => await fieldColour(page, GREEN) > 20), 'no shield while Shield was held');
  assert.ok(await within(page, 10, async () => await canvasChecksum(page, 16 * 14, 0, 48, 16) !== energy),
            'the shield energy stood still');
  await page.touchscreen.end();
  assert.ok(await within(page, 10, async () => await fieldColour(page, GREEN) === 0), 'the shield stayed up');

  // Three bombs at the start: the third bomb glyph turns blank like the fifth.
  assert.notEqual(await glyph(page, 25), await glyph(page, 27));
  await tap(page, await at(page, 'bomb'));
  assert.ok(await within(page, 10, async () => await glyph(page, 25) === await glyph(page, 27)), 'no bomb was spent');
  assert.notEqual(await glyph(page, 24), await glyph(page, 27), 'two bombs left');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('each finger holds the control under it: zones and diagonals, sliding on and off, lifts, cancel, a hidden page', async () => {
  const page = await openPhone();
  await waitFrames(page, 2);
  const [left, right, thrust, reverse, fire, shields] = ['left', 'right', 'thrust', 'reverse', 'fire', 'shields'];
  for (const [degrees, inputs] of [[0, [right]], [45, [right, thrust]], [90, [thrust]], [135, [left, thrust]],
                                   [180, [left]], [225, [left, reverse]], [270, [reverse]], [315, [right, reverse]]]) {
    await page.touchscreen.start([await at(page, 'pad', degrees)]);
    assert.deepEqual(await heldInputs(page), inputs, `pad at ${degrees} degrees`);
    await page.touchscreen.end();
  }
  // The pad's centre holds nothing; sliding out to a zone and across to
  // another holds what lies under the finger.
  await page.touchscreen.start([await at(page, 'pad')]);
  assert.deepEqual(await heldInputs(page), []);
  await page.touchscreen.move([await at(page, 'pad', 180)]);
  assert.deepEqual(await heldInputs(page), [left]);
  await page.touchscreen.move([await at(page, 'pad', 0)]);
  assert.deepEqual(await heldInputs(page), [right]);
  await page.touchscreen.end();

  // Sliding from Fire onto Shield, then off every control, lets go.
  await page.touchscreen.start([await at(page, 'fire')]);
  assert.deepEqual(await heldInputs(page), [fire]);
  assert.equal(await page.evaluate(() => document.getElementById('touch').dataset.held), 'fire');
  await page.touchscreen.move([await at(page, 'shields')]);
  assert.deepEqual(await heldInputs(page), [shields]);
  await page.touchscreen.move([{x: 195, y: 200, id: 1}]);
  assert.deepEqual(await heldInputs(page), []);
  assert.equal(await page.evaluate(() => document.getElementById('touch').dataset.held), '');
  await page.touchscreen.end();

  // A cancelled touch, and a page hidden under held fingers, let go of all.
  await page.touchscreen.start([await at(page, 'pad', 90, 1), await at(page, 'fire', null, 2)]);
  assert.deepEqual(await heldInputs(page), [thrust, fire]);
  await page.touchscreen.cancel();
  assert.deepEqual(await heldInputs(page), []);
  await page.touchscreen.start([await at(page, 'pad', 90, 1), await at(page, 'fire', null, 2)]);
  await setPageHidden(page, true);
  assert.deepEqual(await heldInputs(page), []);
  await setPageHidden(page, false);
  await page.touchscreen.end();
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Started with a tap, which lets the page sound. The pad's thrust and
// reverse loop the thrust sound on its channel while held, as the cursor
// keys do.
const SOUND_THRUST = 1, THRUST_CHANNEL = 1;
const thrustChannel = page => page.evaluate(channel => Module.mirovast.channels()[channel], THRUST_CHANNEL);

test('a tap starts the game; Pause shows "Paused"; Full screen goes full screen; thrust sounds', async () => {
  const page = await openPhone(PORTRAIT, {});
  assert.equal(await pageLine(page), 'tap to start');
  await tap(page, {x: 195, y: 200, id: 1});
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  // The tap let the page sound: its audio context starts, in its own time.
  await page.waitForFunction(() => Module.mirovast.audioState() === 'running', {timeout: 5000});

  const pause = await at(page, 'pause');
  await tap(page, pause);
  await page.waitForFunction(() => document.body.dataset.paused === '1', {timeout: 5000});
  assert.equal(await page.evaluate(() => document.getElementById('paused').textContent), 'Paused');
  const frozen = await canvasChecksum(page, 0, 0, ...(await canvasSize(page)));
  await waitFrames(page, 10);
  assert.equal(await canvasChecksum(page, 0, 0, ...(await canvasSize(page))), frozen, 'the canvas moved while paused');
  await tap(page, pause);
  await page.waitForFunction(() => document.body.dataset.paused === '0', {timeout: 5000});
  assert.equal(await page.evaluate(() => document.getElementById('paused').textContent), '');

  const full = await at(page, 'fullscreen');
  await tap(page, full);
  await page.waitForFunction(() => !!document.fullscreenElement, {timeout: 5000});
  await tap(page, await at(page, 'fullscreen'));
  await page.waitForFunction(() => !document.fullscreenElement, {timeout: 5000});

  for (const degrees of [90, 270]) {
    assert.equal(await thrustChannel(page), null, 'the thrust sound before the pad');
    await page.touchscreen.start([await at(page, 'pad', degrees)]);
    assert.ok(await within(page, 5, async () => {
      const playing = await thrustChannel(page);
      return playing && playing.sample === SOUND_THRUST && playing.loop;
    }), `no thrust sound from the pad at ${degrees} degrees`);
    await page.touchscreen.end();
    assert.ok(await within(page, 5, async () => await thrustChannel(page) === null), 'the thrust sound went on');
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A phone's page hidden and shown again keeps the game paused, saying so in
// the player's terms, until a tap: on the field, or on a control, whose
// press then only resumes the game (Fire held from it fires nothing).
for (const where of ['field', 'fire']) {
  test(`back on a phone the game waits: "tap to resume", and a tap on the ${where} resumes it`, async () => {
    const page = await openPhone();
    await waitFrames(page, 5);
    await setPageHidden(page, true);
    await page.waitForFunction(() => document.body.dataset.paused === '1', {timeout: 5000});
    await setPageHidden(page, false);
    await page.waitForFunction(() => document.getElementById('line').textContent === 'tap to resume', {timeout: 5000});
    await waitFrames(page, 5);
    assert.equal(await page.evaluate(() => document.body.dataset.paused), '1');
    const point = where === 'field' ? {x: 195, y: 200, id: 1} : await at(page, 'fire');
    await page.touchscreen.start([point]);
    await page.waitForFunction(() => document.body.dataset.paused === '0', {timeout: 5000});
    assert.equal(await pageLine(page), '');
    await waitFrames(page, 10);
    assert.equal(await fieldColour(page, CYAN), 0, 'the tap that resumed the game fired');
    await page.touchscreen.end();
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// White pixels in the field: the ship alone while it flies, the title's
// letters too when a new game begins.
const whitePixels = page => fieldColour(page, '255,255,255');

// New game counts only once a finger has rested on it a second (its ring
// fills meanwhile): a tap, even several, starts nothing; a hold starts a new
// game, whose title flies in.
test('New game starts a game only when held: taps do nothing, a hold starts one', async () => {
  const page = await openPhone();
  await waitFrames(page, 100);
  const ship = await whitePixels(page);
  assert.ok(ship > 10 && ship < 60, `the ship alone: ${ship} white pixels`);
  const button = await at(page, 'newgame');
  for (let i = 0; i < 3; i++) {
    await tap(page, button);
    await waitFrames(page, 2);
  }
  await page.touchscreen.start([button]);
  assert.equal(await page.evaluate(() => document.getElementById('touch').dataset.arming), 'newgame');
  await page.touchscreen.end();
  await waitFrames(page, 20);
  assert.ok(await whitePixels(page) < 60, 'taps on New game started a game');
  await page.touchscreen.start([button]);
  await page.waitForFunction(() => Module.mirovast.heldInputs().includes('newgame'), {timeout: 5000});
  assert.ok(await within(page, 40, async () => await whitePixels(page) > 100), 'no new game\'s title after the hold');
  await page.touchscreen.end();
  assert.deepEqual(await heldInputs(page), []);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The end of a game on a touch screen (a keyboard's Escape) asks for a tap,
// and a tap plays again.
test('on a touch screen the end line says "tap to play again", and a tap does', async () => {
  const page = await openPhone();
  await waitFrames(page, 3);
  await page.keyboard.down('Escape');
  await page.keyboard.up('Escape');
  await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 5000});
  assert.equal(await pageLine(page), 'tap to play again');
  await tap(page, {x: 195, y: 200, id: 1});
  await page.waitForFunction(() => document.body.dataset.state === 'running', {timeout: 10000});
  await waitFrames(page, 3);
  await page.close();
});

// The pad's rim, dividers and hub against what lies behind them: at least
// 3 to 1 in the contrast of their luminances.
test('the pad\'s rim, dividers and hub stand out at least 3 to 1 from their background', async () => {
  const page = await openPhone();
  const colours = await page.evaluate(() => {
    const background = element => {
      for (let e = element; e; e = e.parentElement) {
        const c = getComputedStyle(e).backgroundColor;
        if (c !== 'rgba(0, 0, 0, 0)' && c !== 'transparent') return c;
      }
      return 'rgb(255, 255, 255)';
    };
    return [...document.querySelectorAll('#pad circle, #pad line')].map(e => [getComputedStyle(e).stroke, background(e)]);
  });
  const luminance = colour => {
    const [r, g, b] = colour.match(/\d+/g).slice(0, 3).map(v => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  assert.equal(colours.length, 10, 'the rim, the hub and eight dividers');
  for (const [stroke, behind] of colours) {
    const [light, dark] = [luminance(stroke), luminance(behind)].sort((a, b) => b - a);
    const ratio = (light + 0.05) / (dark + 0.05);
    assert.ok(ratio >= 3, `${stroke} on ${behind}: ${ratio.toFixed(2)} to 1`);
  }
  await page.close();
});
