// A small client of Chromium's DevTools protocol over --remote-debugging-pipe,
// with Node's own modules only: Chromium reads commands on its descriptor 3
// and writes replies and events on its descriptor 4, each message one JSON
// text ended by a NUL byte. Pages offer the few verbs the browser tests use
// (newPage, setViewport, goto, evaluate, waitForFunction, keyboard, mouse,
// touchscreen, listeners, screenshot, bringToFront, close), with the same
// names and key names as before.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// One protocol connection: commands by id, replies matched to them, events
// to listeners by method and session.
class Connection {
  constructor(input, output) {
    this.input = input;
    this.nextId = 1;
    this.pending = new Map();   // id -> {resolve, reject, method, sessionId}
    this.listeners = new Set(); // {method, sessionId, callback}
    this.closed = null;         // the reason, once the pipe has closed
    let buffered = [];
    output.on('data', chunk => {
      let start = 0;
      for (let end = chunk.indexOf(0); end >= 0; end = chunk.indexOf(0, start)) {
        buffered.push(chunk.subarray(start, end));
        const text = Buffer.concat(buffered).toString('utf8');
        buffered = [];
        start = end + 1;
        this.receive(JSON.parse(text));
      }
      if (start < chunk.length) buffered.push(chunk.subarray(start));
    });
    output.on('close', () => this.shut('the browser closed its protocol pipe'));
    input.on('error', error => this.shut(`the protocol pipe failed: ${error.message}`));
  }

  receive(message) {
    if (message.id !== undefined) {
      const call = this.pending.get(message.id);
      if (!call) return;
      this.pending.delete(message.id);
      if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
      else call.resolve(message.result);
      return;
    }
    for (const listener of [...this.listeners])
      if (listener.method === message.method && listener.sessionId === message.sessionId)
        listener.callback(message.params);
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.closed) return Promise.reject(new Error(`${method}: ${this.closed}`));
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, {resolve, reject, method, sessionId});
      this.input.write(JSON.stringify(message) + '\0');
    });
  }

  // Calls back on every event of that method in that session (undefined: the
  // browser's own); returns the function that stops it.
  on(method, callback, sessionId = undefined) {
    const listener = {method, sessionId, callback};
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  // The next event of that method in that session.
  once(method, sessionId = undefined) {
    return new Promise(resolve => {
      const off = this.on(method, params => {
        off();
        resolve(params);
      }, sessionId);
    });
  }

  // Fails what still waits for a reply in a session that has gone (or in all
  // of them, with no session).
  abandon(reason, sessionId = undefined) {
    for (const [id, call] of this.pending) {
      if (sessionId !== undefined && call.sessionId !== sessionId) continue;
      this.pending.delete(id);
      call.reject(new Error(`${call.method}: ${reason}`));
    }
  }

  shut(reason) {
    if (this.closed) return;
    this.closed = reason;
    this.abandon(reason);
  }
}

// The keys the tests press, by the names they use: KeyboardEvent.key and
// .code, the Windows key code Chromium wants, and the text a printable key
// types. Letters and digits are added below.
const KEYS = {
  Space: {key: ' ', code: 'Space', keyCode: 32, text: ' '},
  ' ': {key: ' ', code: 'Space', keyCode: 32, text: ' '},
  Enter: {key: 'Enter', code: 'Enter', keyCode: 13, text: '\r'},
  Tab: {key: 'Tab', code: 'Tab', keyCode: 9},
  Backspace: {key: 'Backspace', code: 'Backspace', keyCode: 8},
  Escape: {key: 'Escape', code: 'Escape', keyCode: 27},
  Pause: {key: 'Pause', code: 'Pause', keyCode: 19},
  ArrowLeft: {key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37},
  ArrowUp: {key: 'ArrowUp', code: 'ArrowUp', keyCode: 38},
  ArrowRight: {key: 'ArrowRight', code: 'ArrowRight', keyCode: 39},
  ArrowDown: {key: 'ArrowDown', code: 'ArrowDown', keyCode: 40},
};
for (let f = 1; f <= 12; f++) KEYS[`F${f}`] = {key: `F${f}`, code: `F${f}`, keyCode: 111 + f};
for (const c of 'abcdefghijklmnopqrstuvwxyz') {
  const upper = c.toUpperCase();
  KEYS[c] = {key: c, code: `Key${upper}`, keyCode: upper.charCodeAt(0), text: c};
  KEYS[`Key${upper}`] = KEYS[c];
}
for (const d of '0123456789') {
  KEYS[d] = {key: d, code: `Digit${d}`, keyCode: d.charCodeAt(0), text: d};
  KEYS[`Digit${d}`] = KEYS[d];
}

function keyDefinition(name) {
  const definition = KEYS[name];
  if (!definition) throw new Error(`unknown key '${name}'`);
  return definition;
}

// One tab, attached to in its own session.
class Page {
  constructor(browser, targetId, sessionId) {
    this.owner = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.errors = [];
    this.keyboard = {
      down: async name => {
        const k = keyDefinition(name);
        return this.send('Input.dispatchKeyEvent', {
          type: k.text ? 'keyDown' : 'rawKeyDown', key: k.key, code: k.code,
          windowsVirtualKeyCode: k.keyCode, nativeVirtualKeyCode: k.keyCode,
          ...(k.text ? {text: k.text, unmodifiedText: k.text} : {}),
        });
      },
      up: async name => {
        const k = keyDefinition(name);
        return this.send('Input.dispatchKeyEvent', {
          type: 'keyUp', key: k.key, code: k.code,
          windowsVirtualKeyCode: k.keyCode, nativeVirtualKeyCode: k.keyCode,
        });
      },
    };
    this.mouse = {
      click: async (x, y) => {
        await this.send('Input.dispatchMouseEvent', {type: 'mouseMoved', x, y});
        for (const type of ['mousePressed', 'mouseReleased'])
          await this.send('Input.dispatchMouseEvent', {type, x, y, button: 'left', buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1});
      },
    };
    // Fingers on a touch screen (setViewport with touch): points are
    // {x, y, id} in CSS pixels. start and move give every finger down after
    // the step, end the fingers lifted (all of them when none are named),
    // cancel ends every touch without a lift.
    const touch = (type, points) => this.send('Input.dispatchTouchEvent', {type, touchPoints: points});
    this.touchscreen = {
      start: points => touch('touchStart', points),
      move: points => touch('touchMove', points),
      end: (points = []) => touch('touchEnd', points),
      cancel: () => touch('touchCancel', []),
    };
    this.touchEmulated = false;
  }

  browser() { return this.owner; }

  // A protocol command in this page's session.
  send(method, params = {}) { return this.owner.send(method, params, this.sessionId); }

  on(method, callback) { return this.owner.connection.on(method, callback, this.sessionId); }

  // The page's size in CSS pixels; a phone's also has a pixel ratio, the
  // mobile viewport and a touch screen for its primary pointer.
  async setViewport({width, height, deviceScaleFactor = 1, mobile = false, touch = false}) {
    await this.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor, mobile});
    if (touch || this.touchEmulated) {
      await this.send('Emulation.setTouchEmulationEnabled', {enabled: touch, maxTouchPoints: touch ? 5 : 1});
      this.touchEmulated = touch;
    }
  }

  // The event listeners on what the expression gives (such as 'window'), as
  // [{type, useCapture, ...}] of DOMDebugger.getEventListeners.
  async listeners(expression) {
    const {result} = await this.send('Runtime.evaluate', {expression, returnByValue: false});
    try {
      const {listeners} = await this.send('DOMDebugger.getEventListeners', {objectId: result.objectId});
      return listeners;
    } finally {
      await this.send('Runtime.releaseObject', {objectId: result.objectId});
    }
  }

  // A PNG of the page as it is shown, at its device pixels.
  async screenshot() {
    const {data} = await this.send('Page.captureScreenshot', {format: 'png'});
    return Buffer.from(data, 'base64');
  }

  async goto(url, {waitUntil = 'load', timeout = 30000} = {}) {
    if (waitUntil !== 'load') throw new Error(`goto: only waitUntil 'load' is known, not '${waitUntil}'`);
    await this.untilLoaded(`goto ${url}`, timeout, async () => {
      const {errorText} = await this.send('Page.navigate', {url});
      if (errorText) throw new Error(`goto ${url}: ${errorText}`);
    });
  }

  // Loads the page again and waits for its load event, so that what the
  // caller looks at next is the new document, not the old one or a half-made
  // one.
  reload({timeout = 30000} = {}) {
    return this.untilLoaded('reload', timeout, () => this.send('Page.reload'));
  }

  // Starts a load by start() and waits for its load event.
  async untilLoaded(what, timeout, start) {
    const loaded = this.owner.connection.once('Page.loadEventFired', this.sessionId);
    await start();
    let timer;
    const late = new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new Error(`${what}: no load event within ${timeout} ms`)), timeout);
    });
    try {
      await Promise.race([loaded, late]);
    } finally {
      clearTimeout(timer);
    }
  }

  // Runs fn(...args) in the page (args as JSON) and gives its value, awaited
  // when it is a promise; an exception in the page is thrown here.
  async evaluate(fn, ...args) {
    const list = args.map(a => (a === undefined ? 'undefined' : JSON.stringify(a))).join(', ');
    const {result, exceptionDetails} = await this.send('Runtime.evaluate', {
      expression: `(${fn})(${list})`, awaitPromise: true, returnByValue: true, userGesture: false,
    });
    if (exceptionDetails) {
      const what = exceptionDetails.exception?.description || exceptionDetails.text;
      throw new Error(`evaluate: ${what}`);
    }
    return result.value;
  }

  // Polls fn(...args) in the page until its value is true-ish; gives that value.
  async waitForFunction(fn, {timeout = 30000, polling = 10} = {}, ...args) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, ...args);
      if (value) return value;
      if (Date.now() >= end) throw new Error(`waitForFunction: not true within ${timeout} ms: ${fn}`);
      await sleep(polling);
    }
  }

  bringToFront() { return this.send('Page.bringToFront'); }

  async close() {
    if (this.cover) await this.cover.close();
    this.cover = null;
    await this.owner.send('Target.closeTarget', {targetId: this.targetId});
  }
}

// Headless Chromium on a pipe. args: its command-line flags beyond the
// headless mode and the pipe; profile: a folder removed again on close.
export async function launch({executablePath, args = [], profile = null}) {
  const child = spawn(executablePath, ['--headless=new', '--remote-debugging-pipe', ...args, 'about:blank'],
                      {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
  let log = '';
  child.stderr.on('data', chunk => { log = (log + chunk).slice(-4000); });
  const exited = new Promise(resolve => child.once('exit', (code, signal) => resolve({code, signal})));
  const failed = new Promise((resolve, reject) => child.once('error', reject));
  const connection = new Connection(child.stdio[3], child.stdio[4]);
  exited.then(({code, signal}) => connection.shut(`the browser exited (${signal || code})`));

  const removeProfile = () => { if (profile) fs.rmSync(profile, {recursive: true, force: true}); };
  let closing = null;
  const browser = {
    connection,
    process: child,
    send: (method, params, sessionId) => connection.send(method, params, sessionId),

    async newPage() {
      const {targetId} = await connection.send('Target.createTarget', {url: 'about:blank'});
      const {sessionId} = await connection.send('Target.attachToTarget', {targetId, flatten: true});
      const page = new Page(browser, targetId, sessionId);
      page.on('Runtime.exceptionThrown', ({exceptionDetails}) =>
        page.errors.push(exceptionDetails.exception?.description || exceptionDetails.text));
      await page.send('Page.enable');
      await page.send('Runtime.enable');
      return page;
    },

    // Asks the browser to quit, kills it when it lingers, removes the profile.
    close() {
      closing = closing || (async () => {
        try {
          if (child.exitCode === null && child.signalCode === null) {
            connection.send('Browser.close').catch(() => {});
            const gone = await Promise.race([exited.then(() => true), sleep(5000).then(() => false)]);
            if (!gone) {
              child.kill('SIGKILL');
              await exited;
            }
          }
        } finally {
          removeProfile();
        }
      })();
      return closing;
    },
  };
  connection.on('Target.detachedFromTarget', ({sessionId}) => connection.abandon('the page has gone', sessionId));

  try {
    await Promise.race([connection.send('Browser.getVersion'), failed]);
  } catch (error) {
    child.kill('SIGKILL');
    removeProfile();
    throw new Error(`could not start ${executablePath}: ${error.message}\n${log}`);
  }
  return browser;
}
