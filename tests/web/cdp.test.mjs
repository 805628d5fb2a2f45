// The DevTools client under the browser tests (cdp.mjs), on a page of its
// own: what the page sees of its keys, clicks and size, evaluate's values
// and exceptions, the page's errors, and a close that leaves nothing behind.
// usage: node --test cdp.test.mjs
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {startBrowser, sleep} from './harness.mjs';

const PAGE = 'data:text/html,<title>keys</title><body><script>' + encodeURIComponent(`
  window.seen = [];
  for (const type of ['keydown', 'keyup'])
    addEventListener(type, e => { seen.push([type, e.key, e.code, e.keyCode, e.isTrusted].join(' ')); e.preventDefault(); });
  addEventListener('mousedown', e => seen.push(['mousedown', e.button, e.clientX, e.clientY, e.isTrusted].join(' ')));
  addEventListener('click', e => seen.push(['click', e.detail].join(' ')));
  addEventListener('resize', () => seen.push(['resize', innerWidth, innerHeight].join(' ')));
`) + '</script>';

let browser;
before(async () => { browser = await startBrowser(); });
after(async () => { await browser?.close(); });

async function open() {
  const page = await browser.newPage();
  await page.setViewport({width: 300, height: 200});
  await page.goto(PAGE, {waitUntil: 'load'});
  return page;
}

test('keys reach the page with the key, code and key code a keyboard gives', async () => {
  const page = await open();
  const keys = [['Space', ' ', 'Space', 32], ['ArrowLeft', 'ArrowLeft', 'ArrowLeft', 37],
                ['ArrowRight', 'ArrowRight', 'ArrowRight', 39], ['ArrowUp', 'ArrowUp', 'ArrowUp', 38],
                ['ArrowDown', 'ArrowDown', 'ArrowDown', 40], ['Enter', 'Enter', 'Enter', 13],
                ['Pause', 'Pause', 'Pause', 19], ['Escape', 'Escape', 'Escape', 27], ['Tab', 'Tab', 'Tab', 9],
                ['Backspace', 'Backspace', 'Backspace', 8], ['F1', 'F1', 'F1', 112], ['s', 's', 'KeyS', 83],
                ['q', 'q', 'KeyQ', 81], ['z', 'z', 'KeyZ', 90], ['g', 'g', 'KeyG', 71]];
  const want = [];
  for (const [name, key, code, keyCode] of keys) {
    await page.keyboard.down(name);
    await page.keyboard.up(name);
    want.push(`keydown ${key} ${code} ${keyCode} true`, `keyup ${key} ${code} ${keyCode} true`);
  }
  assert.deepEqual(await page.evaluate(() => seen), want);
  await assert.rejects(page.keyboard.down('NoSuchKey'), /unknown key/);
  await page.close();
});

test('a click is a left button press at the point, and the viewport is the page\'s size', async () => {
  const page = await open();
  assert.deepEqual(await page.evaluate(() => [innerWidth, innerHeight, devicePixelRatio]), [300, 200, 1]);
  await page.mouse.click(12, 34);
  await page.setViewport({width: 320, height: 240});
  await page.waitForFunction(() => seen.includes('resize 320 240'), {timeout: 5000});
  assert.deepEqual(await page.evaluate(() => seen), ['mousedown 0 12 34 true', 'click 1', 'resize 320 240']);
  await page.close();
});

test('evaluate gives values and awaits promises; exceptions and page errors are reported', async () => {
  const page = await open();
  assert.deepEqual(await page.evaluate((a, b) => [a, b, a + b], 'x"\n', 2), ['x"\n', 2, 'x"\n2']);
  assert.equal(await page.evaluate(() => new Promise(resolve => setTimeout(() => resolve(7), 20))), 7);
  await assert.rejects(page.evaluate(() => { throw new Error('thrown in the page'); }), /thrown in the page/);
  await assert.rejects(page.send('No.suchMethod'), /No\.suchMethod/);
  await assert.rejects(page.waitForFunction(() => false, {timeout: 200}), /within 200 ms/);
  assert.deepEqual(page.errors, []);
  await page.evaluate(() => { setTimeout(() => { throw new Error('uncaught in the page'); }); });
  for (const end = Date.now() + 10000; page.errors.length === 0 && Date.now() < end;) await sleep(20);
  assert.equal(page.errors.length, 1);
  assert.match(page.errors[0], /uncaught in the page/);
  await page.close();
});

test('close ends the browser and removes its profile', async () => {
  const own = await startBrowser();
  const profile = (own.process.spawnargs.find(a => a.startsWith('--user-data-dir=')) || '').split('=')[1];
  assert.ok(profile && fs.existsSync(profile), `profile ${profile}`);
  await own.newPage();
  await own.close();
  assert.ok(own.process.exitCode !== null || own.process.signalCode !== null, 'the browser still runs');
  assert.equal(fs.existsSync(profile), false, 'the profile is still there');
  await assert.rejects(own.send('Browser.getVersion'));
});
