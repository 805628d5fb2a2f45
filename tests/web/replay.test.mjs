// Frame-exact with the desktop: the same fixed game (seed, window, scripted
// keys) replayed by the native program and by its page in headless Chromium
// gives the same window checksum after every one of its frames, on a page at
// a pixel ratio of 1 and of 2 (the same 300x340 canvas pixels in half the
// CSS pixels); and the canvas shows the last frame's pixels exactly.
// usage: WEB_BUILD=/path/to/build-web REPLAY_NATIVE=/path/to/mirovast_replay node --test replay.test.mjs
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {promisify} from 'node:util';
import {serve, startBrowser, openGame, pageOutput, canvasChecksum} from './harness.mjs';

const FRAMES = 2400;

// The replay's lines "frame N checksum" as a list of checksums by frame.
function checksums(text) {
  const list = [];
  for (const [, n, sum] of text.matchAll(/^frame (\d+) ([0-9a-f]{8})$/gm)) list[Number(n)] = sum;
  return list;
}

test(`the browser replays the desktop's fixed game frame for frame (${FRAMES} frames, pixel ratios 1 and 2)`, async () => {
  const native = process.env.REPLAY_NATIVE;
  assert.ok(native && process.env.WEB_BUILD, 'REPLAY_NATIVE and WEB_BUILD name the two builds');
  const env = {...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy'};
  const run = await promisify(execFile)(native, [], {env, maxBuffer: 1 << 24});
  const desktop = checksums(run.stdout);
  assert.equal(desktop.length, FRAMES, 'frames the desktop replay printed');
  // A replay that never changes its picture would compare equal too.
  assert.ok(new Set(desktop).size > FRAMES / 2, `distinct pictures: ${new Set(desktop).size}`);

  const server = await serve(process.env.WEB_BUILD);
  const browser = await startBrowser();
  try {
    for (const scale of [1, 2]) {
      const page = await openGame(browser, server.address, {name: 'mirovast_replay', query: {autostart: ''},
                                                            width: 300 / scale, height: 340 / scale, scale});
      await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 120000});
      const web = checksums(await pageOutput(page));
      assert.deepEqual(page.errors, []);
      assert.equal(web.length, FRAMES, `frames the page printed at ratio ${scale}`);
      const first = desktop.findIndex((sum, i) => sum !== web[i]);
      assert.equal(first, -1, `ratio ${scale}: first differing frame ${first}: desktop ${desktop[first]}, browser ${web[first]}`);
      // The same checksum over the canvas: what the page shows is the frame.
      const shown = (await canvasChecksum(page, 0, 0, 300, 340)).toString(16).padStart(8, '0');
      assert.equal(shown, desktop[FRAMES - 1], `ratio ${scale}: the canvas after the last frame`);
      await page.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
});
