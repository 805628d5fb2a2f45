// The README's pictures of the page, taken again in headless Chromium: a
// phone in portrait and in landscape (390x844 and 844x390 CSS pixels at a
// pixel ratio of 3, a touch screen), a short phone screen (375x548 at 2, a
// small phone less its browser's bars) and a desktop page with its key
// legend.
// Each shows the fixed-seed game a few seconds in, the ship firing (on a
// phone a finger on Fire, which the page lights).
// usage: WEB_BUILD=/path/to/build-web OUT=/path/to/doc node screenshots.mjs
import fs from 'node:fs';
import path from 'node:path';
import {serve, startBrowser, openGame, waitFrames} from './harness.mjs';

const root = process.env.WEB_BUILD;
const out = process.env.OUT;
if (!root || !out) throw new Error('WEB_BUILD names the build folder and OUT the folder for the pictures');

const SHOTS = [
  {file: 'page-phone-portrait.png', width: 390, height: 844, scale: 3, mobile: true, touch: true},
  {file: 'page-phone-landscape.png', width: 844, height: 390, scale: 3, mobile: true, touch: true},
  {file: 'page-phone-short.png', width: 375, height: 548, scale: 2, mobile: true, touch: true},
  {file: 'page-desktop.png', width: 1280, height: 720},
];

// Where a finger holds Fire: the middle of the page's Fire button.
const fireAt = page => page.evaluate(() => {
  const r = document.querySelector('[data-touch="fire"]').getBoundingClientRect();
  return {x: r.left + r.width / 2, y: r.top + r.height / 2, id: 1};
});

const server = await serve(root);
const browser = await startBrowser();
try {
  for (const shot of SHOTS) {
    const page = await openGame(browser, server.address, {name: 'mirovast_fixed_seed', query: {autostart: '', s: ''}, ...shot});
    await waitFrames(page, 50);
    const [press, release] = shot.touch
      ? [async () => page.touchscreen.start([await fireAt(page)]), () => page.touchscreen.end()]
      : [() => page.keyboard.down('Space'), () => page.keyboard.up('Space')];
    await press();
    await waitFrames(page, 12);
    fs.writeFileSync(path.join(out, shot.file), await page.screenshot());
    await release();
    console.log(path.join(out, shot.file));
    await page.close();
  }
} finally {
  await browser.close();
  await server.close();
}
