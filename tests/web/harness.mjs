// The browser tests' verbs: serve a build folder on 127.0.0.1, start Debian's
// headless Chromium over its DevTools protocol, open the game's page, and
// read what the page shows (canvas pixels, frame stamps, the sound's
// analyser) or do what a player does (keys, clicks, hiding the tab).
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {launch} from './cdp.mjs';

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// The page's files as the build makes them: what its service worker keeps,
// and the worker itself. Together they are everything the page fetches.
export const PAGE_KEPT = ['mirovast.html', 'mirovast-page.js', 'mirovast-replays.js', 'mirovast-watch.js',
                          'mirovast.js', 'mirovast.wasm', 'mirovast.data', 'mirovast.webmanifest', 'mirovast-192.png',
                          'mirovast-512.png', 'mirovast-maskable-512.png'];
export const PAGE_WORKER = 'mirovast-sw.js';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Serves the files of root (nothing outside it) on 127.0.0.1 at a free port;
// requests() counts the requests it was sent.
export async function serve(root) {
  const top = path.resolve(root);
  let requests = 0;
  const server = http.createServer((request, response) => {
    requests++;
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    const file = path.resolve(top, '.' + name);
    if (request.method !== 'GET' || (file !== top && !file.startsWith(top + path.sep))) {
      response.writeHead(404).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-store',
      });
      fs.createReadStream(file).pipe(response);
    });
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const address = `http://127.0.0.1:${server.address().port}`;
  return {address, requests: () => requests, close: () => new Promise(resolve => server.close(resolve))};
}

// Headless Chromium with a fresh profile that is removed again on close. The
// sandbox needs an unprivileged user, so it is turned off only for root.
// Besides: no sound device (the analyser still hears the game), no
// scrollbars over the page, the canvas's colours as they are, and no
// slowing of a page that is not in front, so that the figures are the page's.
export async function startBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mirovast-chromium-'));
  const args = [
    '--disable-gpu',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--mute-audio',
    '--hide-scrollbars',
    '--force-color-profile=srgb',
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return launch({executablePath: CHROMIUM, args, profile});
}

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Opens a page of the game (name: 'mirovast' or 'mirovast_fixed_seed') at a
// page size, with the address options in query (such as {autostart: '', g:
// '640x480'}), and waits until the page has loaded its runtime (state
// 'ready') or, with autostart, has started the game ('running'). A phone is
// {scale: 3, mobile: true, touch: true}: its pixel ratio, viewport and touch
// screen. With legend false the page opens with its key legend hidden, as
// a player who hid it finds it. hash is the address's fragment (such as
// '#replay=...'); beforeLoad(page), when given, runs before the page is
// opened. The page errors seen are collected in page.errors (cdp.mjs
// collects them).
export async function openGame(browser, address, {name = 'mirovast', query = {}, width = 480, height = 480,
                                                  scale = 1, mobile = false, touch = false, legend = true, hash = '',
                                                  beforeLoad = null} = {}) {
  const page = await browser.newPage();
  await page.setViewport({width, height, deviceScaleFactor: scale, mobile, touch});
  if (beforeLoad) await beforeLoad(page);
  if (!legend)
    await page.send('Page.addScriptToEvaluateOnNewDocument', {source: "localStorage.setItem('mirovast.legend', 'hidden')"});
  const search = new URLSearchParams(query).toString().replace(/=(&|$)/g, '$1');
  await page.goto(`${address}/${name}.html${search ? '?' + search : ''}${hash}`, {waitUntil: 'load'});
  const wanted = 'autostart' in query ? 'running' : 'ready';
  await page.waitForFunction(state => {
    const now = document.body.dataset.state;
    return now === state || now === 'ended' || (state === 'running' && now === 'watching');
  }, {timeout: 20000}, wanted);
  // The page has read the choice: the next pages of the browser find none.
  if (!legend) await page.evaluate(() => localStorage.removeItem('mirovast.legend'));
  return page;
}

// Where the playfield's border runs on a canvas of w by h pixels: the square
// stands on the panel strip, centred across, or on a tall canvas is centred
// below it. The field's inside lies one pixel within.
export function fieldBorder(w, h) {
  if (h - 16 > w) {
    const top = (h - 16 - w) / 2 | 0;
    return {left: 0, top: top + 16, side: w};
  }
  return {left: ((w - h) / 2 | 0) + 8, top: 16, side: h - 16};
}

// The page's state: 'loading', 'ready', 'running' (a game of the player's),
// 'watching' (a replay) or 'ended'.
export const pageState = page => page.evaluate(() => document.body.dataset.state);
// The text line over the canvas (empty while the game runs).
export const pageLine = page => page.evaluate(() => document.getElementById('line').textContent);
export const pageOutput = page => page.evaluate(() => document.getElementById('output').textContent);

// The canvas's size in pixels.
export const canvasSize = page => page.evaluate(() => [canvas.width, canvas.height]);

// Counts of the canvas's pixels by colour ('r,g,b') within a rectangle.
export function canvasColours(page, x, y, w, h) {
  return page.evaluate((x, y, w, h) => {
    const data = document.getElementById('canvas').getContext('2d').getImageData(x, y, w, h).data;
    const counts = {};
    for (let i = 0; i < data.length; i += 4) {
      const key = `${data[i]},${data[i + 1]},${data[i + 2]}`;
      counts[key] = (counts[key] || 0) + 1;
    }
    return counts;
  }, x, y, w, h);
}

// A checksum of a rectangle of the canvas (FNV-1a over red, green, blue).
export function canvasChecksum(page, x, y, w, h) {
  return page.evaluate((x, y, w, h) => {
    const data = document.getElementById('canvas').getContext('2d').getImageData(x, y, w, h).data;
    let hash = 0x811c9dc5;
    for (let i = 0; i < data.length; i += 4)
      for (let c = 0; c < 3; c++) hash = Math.imul(hash ^ data[i + c], 0x01000193) >>> 0;
    return hash;
  }, x, y, w, h);
}

// The page's stamps of its latest frames, in milliseconds of its own clock.
export const frameStamps = page => page.evaluate(() => Module.mirovast.frameStamps());
export const frameCount = page => page.evaluate(() => Module.mirovast.frameCount());
// The audio context's state ('suspended', 'running', or 'none' before the game
// made one).
export const audioState = page => page.evaluate(() => Module.mirovast.audioState());

// Waits until the page has run at least n more frames.
export async function waitFrames(page, n, timeout = 20000) {
  const start = await frameCount(page);
  await page.waitForFunction((target) => Module.mirovast.frameCount() >= target, {timeout}, start + n);
}

// Holds a key (by the names in cdp.mjs: 'Space', 'ArrowLeft', 'Pause', ...) for
// ms milliseconds, or taps it with ms 0.
export async function pressKey(page, key, ms = 0) {
  await page.keyboard.down(key);
  if (ms > 0) await sleep(ms);
  await page.keyboard.up(key);
}

// A tap of a finger at point ({x, y, id}): down and up again before the
// game's next frame.
export async function tap(page, point) {
  await page.touchscreen.start([point]);
  await page.touchscreen.end();
}

// Hides the page as a switch to another tab does (a blank tab brought to the
// front), or shows it again; waits until the page sees its new visibility.
export async function setPageHidden(page, hidden) {
  if (hidden) {
    page.cover = page.cover || await page.browser().newPage();
    await page.cover.bringToFront();
  } else {
    await page.bringToFront();
  }
  await page.waitForFunction(hidden => document.hidden === hidden, {timeout: 5000}, hidden);
}

// Puts a gamepad of the given layout ('standard', or '' for one the browser
// knows no layout of) in the page's place of connected pads, all its 17
// buttons up; pressPadButton then holds or releases one by its place.
export function plugInGamepad(page, mapping) {
  return page.evaluate(mapping => {
    const buttons = Array.from({length: 17}, () => ({pressed: false, value: 0}));
    const pad = {id: 'Test Pad', index: 0, connected: true, mapping, axes: [0, 0, 0, 0], buttons, timestamp: 0};
    window.testGamepad = pad;
    Object.defineProperty(navigator, 'getGamepads', {value: () => [pad], configurable: true});
  }, mapping);
}
export function pressPadButton(page, button, down) {
  return page.evaluate((button, down) => {
    window.testGamepad.buttons[button] = {pressed: down, value: down ? 1 : 0};
  }, button, down);
}

// Frame periods (ms) from a list of stamps, and their median.
export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}
export const periods = stamps => stamps.slice(1).map((t, i) => t - stamps[i]);

// A PNG as Chromium's screenshots are (8-bit RGB or RGBA, not interlaced),
// decoded into {width, height, rgba}: four bytes a pixel, rows from the top.
export function decodePng(png) {
  let at = 8, header = null;
  const data = [];
  while (at + 8 <= png.length) {
    const length = png.readUInt32BE(at), name = png.toString('ascii', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (name === 'IHDR') header = {width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8],
                                   type: body[9], interlaced: body[12]};
    else if (name === 'IDAT') data.push(body);
    else if (name === 'IEND') break;
    at += 12 + length;
  }
  if (!header || header.depth !== 8 || (header.type !== 2 && header.type !== 6) || header.interlaced)
    throw new Error(`decodePng: not an 8-bit RGB or RGBA PNG: ${JSON.stringify(header)}`);
  const {width, height} = header, channels = header.type === 6 ? 4 : 3, stride = width * channels;
  const raw = zlib.inflateSync(Buffer.concat(data)), rgba = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? row[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = (line[i] + predicted) & 0xff;
    }
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 4;
      row.copy(rgba, o, x * channels, x * channels + 3);
      rgba[o + 3] = channels === 4 ? row[x * channels + 3] : 255;
    }
    previous = row;
  }
  return {width, height, rgba};
}
