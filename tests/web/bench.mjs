// The browser's benchmark figures, for scripts/bench-web: the download, the
// paced frame rate at two page sizes (and the larger at a pixel ratio of 2,
// the canvas then backed at twice its CSS size), the script time and all the
// main thread's work per frame (DevTools performance metrics: ScriptDuration
// and TaskDuration over the run, divided by its frames), the first frame
// after the click, the paced frame rate over 15 seconds with the CPU slowed
// six times (a slow phone: a phone's page at a pixel ratio of 3, and the
// large page at 2), the unpaced benchmark rate, and replays: ten minutes of
// busy play (the pilot's, 12,000 frames, unpaced) recorded, its link's
// length, and the main thread's work a frame with the recording and without
// it. Prints one "name value" line per figure.
// usage: WEB_BUILD=/path/to/build-web node bench.mjs
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {serve, startBrowser, openGame, frameStamps, waitFrames, sleep, pageOutput, pressKey, periods, PAGE_KEPT,
        PAGE_WORKER} from './harness.mjs';
import {installPilot} from './pilot.mjs';

const root = process.env.WEB_BUILD;
const PACED_FRAMES = Number(process.env.PACED_FRAMES || 100);
const BENCH_FRAMES = Number(process.env.BENCH_FRAMES || 2000);
const THROTTLED_FRAMES = Number(process.env.THROTTLED_FRAMES || 300);
const THROTTLING = 6;
const PILOT_FRAMES = 12000, PILOT_RUNS = Number(process.env.PILOT_RUNS || 3);
const figure = (name, value) => console.log(`${name} ${value}`);
// The page's DevTools performance metrics now, by name (after Performance.enable).
const metrics = async page =>
  Object.fromEntries((await page.send('Performance.getMetrics')).metrics.map(m => [m.name, m.value]));

// Everything the page downloads to play and to install: the page and its
// script, the module's three files, the manifest, the service worker and the
// icons.
let gzipped = 0;
for (const file of [...PAGE_KEPT, PAGE_WORKER])
  gzipped += zlib.gzipSync(fs.readFileSync(path.join(root, file)), {level: 9}).length;
figure('download_kb', (gzipped / 1024).toFixed(1));

const server = await serve(root);
const browser = await startBrowser();
try {
  for (const [w, h, scale] of [[480, 480, 1], [1920, 1080, 1], [1920, 1080, 2]]) {
    const name = `${w}x${h}` + (scale === 1 ? '' : `_dpr${scale}`);
    // The first frame after the click: from the page's own mousedown to the
    // first frame's stamp, both on the page's clock.
    // The key legend hidden: the game gets the whole page.
    const page = await openGame(browser, server.address, {query: {s: ''}, width: w, height: h, scale, legend: false});
    await page.evaluate(() => window.addEventListener('mousedown', () => { window.clickedAt = performance.now(); },
                                                      {capture: true, once: true}));
    await page.send('Performance.enable');
    await page.mouse.click(w / 2, h / 2);
    await waitFrames(page, 1);
    const first = await page.evaluate(() => Module.mirovast.frameStamps()[0] - window.clickedAt);

    await waitFrames(page, 20);
    const before = await metrics(page), framesBefore = await page.evaluate(() => Module.mirovast.frameCount());
    await waitFrames(page, PACED_FRAMES, 60000);
    const after = await metrics(page), framesAfter = await page.evaluate(() => Module.mirovast.frameCount());
    const stamps = (await frameStamps(page)).slice(-PACED_FRAMES);
    const fps = (stamps.length - 1) * 1000 / (stamps.at(-1) - stamps[0]);
    const perFrame = name => (after[name] - before[name]) * 1000 / (framesAfter - framesBefore);
    figure(`paced_fps_${name}`, fps.toFixed(2));
    figure(`script_ms_per_frame_${name}`, perFrame('ScriptDuration').toFixed(3));
    figure(`task_ms_per_frame_${name}`, perFrame('TaskDuration').toFixed(3));
    figure(`first_frame_ms_${name}`, first.toFixed(1));
    figure(`canvas_${name}`, (await page.evaluate(() => [canvas.width, canvas.height])).join('x'));
    await page.close();
    if (scale !== 1) continue;

    const bench = await openGame(browser, server.address,
                                 {query: {autostart: '', s: '', b: String(BENCH_FRAMES)}, width: w, height: h, legend: false});
    await bench.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 300000});
    const report = (await pageOutput(bench)).match(/([0-9.]+) fps\./);
    figure(`benchmark_fps_${name}`, report ? Number(report[1]).toFixed(0) : 'none');
    await bench.close();
    await sleep(100);
  }

  // A slow phone: the paced game with the CPU slowed, frames counted over
  // the run from the page's own stamps.
  for (const [w, h, scale, touch] of [[390, 844, 3, true], [1920, 1080, 2, false]]) {
    const name = `${w}x${h}_dpr${scale}`;
    const page = await openGame(browser, server.address, {query: {autostart: '', s: ''}, width: w, height: h, scale,
                                                          mobile: touch, touch, legend: false});
    await page.send('Emulation.setCPUThrottlingRate', {rate: THROTTLING});
    await waitFrames(page, 20);
    await waitFrames(page, THROTTLED_FRAMES, 120000);
    const stamps = (await frameStamps(page)).slice(-THROTTLED_FRAMES);
    const gaps = periods(stamps);
    figure(`throttled_fps_${name}`, ((stamps.length - 1) * 1000 / (stamps.at(-1) - stamps[0])).toFixed(2));
    figure(`throttled_worst_gap_ms_${name}`, Math.max(...gaps).toFixed(1));
    await page.close();
  }

  // Ten minutes of the pilot's play, unpaced, recorded and not, in turns:
  // the main thread's work a frame (the best of the runs of each), the
  // recording's size and its link's length.
  const pilot = {recorded: [], unrecorded: [], made: []};
  for (let run = 0; run < 2 * PILOT_RUNS; run++) {
    const record = run % 2 === 0;
    const page = await openGame(browser, server.address, {query: {s: '', b: String(PILOT_FRAMES)}, legend: false,
                                                          beforeLoad: page => installPilot(page, {screens: false})});
    await page.evaluate(record => {
      window.pilot = {seed: 2026};
      window.mirovastTest.record = record;
      window.mirovastTest.kept = bytes => { window.recording = bytes; };
    }, record);
    await page.send('Performance.enable');
    const before = await metrics(page);
    await pressKey(page, 'Enter');
    await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 300000});
    const after = await metrics(page);
    (record ? pilot.recorded : pilot.unrecorded).push((after.TaskDuration - before.TaskDuration) * 1e6 / PILOT_FRAMES);
    if (record) {
      const made = await page.evaluate(() => Replays.linkFor(window.recording).then(made => ({
        bytes: window.recording.length, link: made.link ? made.link.length : made.length, changes: window.pilotChanges})));
      pilot.made.push(made);
    }
    await page.close();
  }
  // The longest of the recordings and links (a link's length also depends on
  // the test server's port).
  figure('pilot_recording_bytes', Math.max(...pilot.made.map(made => made.bytes)));
  figure('pilot_link_chars', Math.max(...pilot.made.map(made => made.link)));
  figure('pilot_changes_per_second', (Math.max(...pilot.made.map(made => made.changes)) * 20 / PILOT_FRAMES).toFixed(1));
  figure('pilot_task_us_per_frame_recorded', Math.min(...pilot.recorded).toFixed(1));
  figure('pilot_task_us_per_frame_unrecorded', Math.min(...pilot.unrecorded).toFixed(1));
} finally {
  await browser.close();
  await server.close();
}
