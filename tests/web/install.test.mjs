// The page as an installed app in headless Chromium: its manifest and
// icons, its service worker, play with the network gone, and a new build
// that replaces the cache of the old one.
// usage: WEB_BUILD=/path/to/build-web node --test install.test.mjs
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {promisify} from 'node:util';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {serve, startBrowser, openGame, waitFrames, canvasColours, fieldBorder, PAGE_KEPT,
        PAGE_WORKER} from './harness.mjs';

const root = process.env.WEB_BUILD;
const TOP = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
let browser;

before(async () => {
  assert.ok(root, 'WEB_BUILD names the build folder');
  browser = await startBrowser();
});
after(async () => { await browser?.close(); });

// A folder of its own holding a copy of the page, served, so that a test may
// change the page as a new build would.
async function servedCopy() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mirovast-page-'));
  for (const file of [...PAGE_KEPT, PAGE_WORKER]) fs.copyFileSync(path.join(root, file), path.join(dir, file));
  const server = await serve(dir);
  return {dir, server, close: async () => { await server.close(); fs.rmSync(dir, {recursive: true, force: true}); }};
}

// Waits until the page's service worker controls it; gives its caches.
async function controlled(page) {
  await page.waitForFunction(() => !!navigator.serviceWorker.controller, {timeout: 20000});
  return page.evaluate(() => caches.keys());
}

const plays = async page => {
  await waitFrames(page, 10);
  const b = fieldBorder(480, 480);
  return (await canvasColours(page, b.left, b.top, b.side, 1))['255,0,0'] >= b.side - 2;
};

test('the manifest parses and names the page\'s id and icons, a maskable one too; the page is installable; its favicon is the icon', async () => {
  const copy = await servedCopy();
  try {
    const page = await openGame(browser, copy.server.address);
    await controlled(page);
    const manifest = await page.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    assert.match(manifest.url, /\/mirovast\.webmanifest$/);
    const data = JSON.parse(manifest.data);
    assert.equal(data.name, 'Mirovast');
    assert.ok(['fullscreen', 'standalone'].includes(data.display), data.display);
    assert.equal(data.id, 'mirovast');
    assert.deepEqual(data.icons.map(icon => `${icon.sizes} ${icon.purpose}`), ['192x192 any', '512x512 any', '512x512 maskable']);
    const {appId} = await page.send('Page.getAppId');
    assert.equal(appId, `${copy.server.address}/mirovast`, 'the app id, from the manifest\'s id');
    const {installabilityErrors} = await page.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);

    // Every icon the page names decodes at its size.
    const icons = await page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector('link[rel="manifest"]').href)).json();
      const hrefs = [document.querySelector('link[rel="icon"]').href, ...manifest.icons.map(i => new URL(i.src, location.href).href)];
      const sizes = [];
      for (const href of hrefs) {
        const image = await createImageBitmap(await (await fetch(href)).blob());
        sizes.push(`${href.slice(href.lastIndexOf('/') + 1)} ${image.width}x${image.height}`);
      }
      return sizes;
    });
    assert.deepEqual(icons, ['mirovast-192.png 192x192', 'mirovast-192.png 192x192', 'mirovast-512.png 512x512',
                             'mirovast-maskable-512.png 512x512']);
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    await copy.close();
  }
});

test('after one load, with the network offline, a reload plays', async () => {
  const copy = await servedCopy();
  try {
    const page = await openGame(browser, copy.server.address);
    assert.equal((await controlled(page)).length, 1);
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions', {offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    const served = copy.server.requests();
    await page.goto(`${copy.server.address}/mirovast.html?autostart&s`);
    await page.waitForFunction(() => document.body.dataset.state === 'running', {timeout: 20000});
    assert.ok(await plays(page), 'the offline page shows no field');
    assert.equal(copy.server.requests(), served, 'the offline page asked the server');
    assert.deepEqual(page.errors, []);
    await page.send('Network.emulateNetworkConditions', {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    await page.close();
  } finally {
    await copy.close();
  }
});

// A new build: one file changed, its worker written again as the build
// writes it (cmake/web_worker.cmake). The next visit installs the new
// worker, which keeps the new files in a cache of its own and drops the old.
test('a new build\'s worker replaces the old cache, and the page comes from the new one', async () => {
  const copy = await servedCopy();
  try {
    const page = await openGame(browser, copy.server.address);
    const [old] = await controlled(page);
    assert.match(old, /^mirovast-\d+\.\d+\.\d+-[0-9a-f]{16}$/);

    fs.appendFileSync(path.join(copy.dir, 'mirovast.html'), '<!-- a new build -->\n');
    const version = old.split('-')[1];
    await promisify(execFile)('cmake', [
      `-DTEMPLATE=${TOP}/web/service-worker.js.in`, `-DOUTPUT=${path.join(copy.dir, PAGE_WORKER)}`, `-DDIR=${copy.dir}`,
      `-DVERSION=${version}`, `-DFILES=${PAGE_KEPT.join(';')}`, '-P', `${TOP}/cmake/web_worker.cmake`]);

    await page.goto(`${copy.server.address}/mirovast.html`);
    const caches = await page.waitForFunction(old => caches.keys().then(names =>
      names.length === 1 && names[0] !== old && names[0].startsWith('mirovast-') ? names : null), {timeout: 20000}, old);
    assert.notEqual(caches[0], old);
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions', {offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    await page.goto(`${copy.server.address}/mirovast.html`);
    assert.match(await page.evaluate(() => fetch('mirovast.html').then(response => response.text())), /a new build/);
    await page.send('Network.emulateNetworkConditions', {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    await page.close();
  } finally {
    await copy.close();
  }
});
