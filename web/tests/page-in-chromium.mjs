// The page in headless Chromium, driven over the DevTools protocol as a person would use it: the
// Novell installation's keys typed and its diskettes changed with the button, and FILER started
// from the address; each screen must match, pixel for pixel and cursor included, the --png of the
// native dospc after the same keys.
//
//   node page-in-chromium.mjs PAGE_FOLDER NATIVE_DOSPC DOS_DIR DISKETTES SAMPLE [--picture FILE]
//
// --picture also saves the browser's window at the end of the installation (the README's
// picture). CHROMIUM names the browser when it is not `chromium` on PATH.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from '../serve.mjs';

const args = process.argv.slice(2);
const pictureAt = args.indexOf('--picture');
const pictureFile = pictureAt >= 0 ? args.splice(pictureAt, 2)[1] : null;
const [pageFolder, dospc, dosDir, diskettes, sample] = args;
if (!sample) {
  console.error('usage: page-in-chromium.mjs PAGE NATIVE_DOSPC DOS_DIR DISKETTES SAMPLE');
  process.exit(2);
}
// The date the page gives the sample folder's files (page.cpp).
const kSampleTime = 1798020000;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'page-'));

// ---- What the native dospc draws.

function copyTree(from, to) {
  fs.cpSync(from, to, { recursive: true });
}

function nativePicture(name, keys, drives, program, extra = []) {
  const png = path.join(scratch, name + '.png');
  const r = spawnSync(dospc, ['--keys', keys, '--png', png, ...drives, ...extra, ...program],
                      { encoding: 'utf8' });
  // 127: the keys ran out where the program waits for the next, the screen wanted.
  if (r.status !== 127) throw new Error(`${name}: dospc ended with ${r.status}: ${r.stderr}`);
  return readPng(png);
}

// An 8-bit RGB PNG, as dospc writes it, as {width, height, rgb}.
function readPng(file) {
  const bytes = fs.readFileSync(file);
  let width = 0, height = 0, at = 8;
  const idat = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[9] !== 2 || data[12] !== 0) throw new Error(`${file}: not 8-bit RGB`);
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * 3;
  const rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= 3 ? rgb[y * stride + x - 3] : 0;
      const b = y > 0 ? rgb[(y - 1) * stride + x] : 0;
      const c = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rgb[y * stride + x] = v & 0xFF;
    }
  }
  return { width, height, rgb };
}

// ---- Chromium over its DevTools pipe (file descriptors 3 and 4).

function startChromium() {
  const browser = process.env.CHROMIUM || 'chromium';
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 `--user-data-dir=${fs.mkdtempSync(path.join(scratch, 'profile-'))}`,
                 '--remote-debugging-pipe', '--window-size=700,560'];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');  // Chromium refuses root otherwise
  const child = spawn(browser, [...flags, 'about:blank'],
                      { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let log = '';
  child.stderr.on('data', (d) => { log = (log + d).slice(-4000); });
  const pending = new Map();
  const listeners = [];
  let next = 1, buffer = '';
  child.stdio[4].on('data', (chunk) => {
    buffer += chunk.toString('utf8');
    let end;
    while ((end = buffer.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffer.slice(0, end));
      buffer = buffer.slice(end + 1);
      if (message.id && pending.has(message.id)) {
        const { resolve, reject, method } = pending.get(message.id);
        pending.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else {
        listeners.forEach((l) => l(message));
      }
    }
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  exited.then((code) => {
    for (const { reject } of pending.values()) {
      reject(new Error(`chromium ended (${code}): ${log}`));
    }
  });
  const send = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
    const id = next++;
    pending.set(id, { resolve, reject, method });
    child.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  });
  return { child, send, listeners, exited };
}

async function openPage(browser, url) {
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
  const send = (method, params) => browser.send(method, params, sessionId);
  const errors = [];
  browser.listeners.push((m) => {
    if (m.sessionId !== sessionId) return;
    if (m.method === 'Runtime.exceptionThrown') errors.push(m.params.exceptionDetails.text);
  });
  await send('Runtime.enable');
  await send('Page.enable');
  await send('Page.navigate', { url });
  const evaluate = async (expression) => {
    const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  };
  return { send, evaluate, errors };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Until the program waits for a key with every event of the page handed over.
async function settled(page, what) {
  for (let i = 0; i < 600; i++) {
    const s = await page.evaluate(`typeof Module === 'object' && Module.page ?
      { waiting: Module.page.waiting, queued: Module.page.events.length, ended: Module.page.ended }
      : null`);
    if (s && s.ended) throw new Error(`${what}: the run ended: ${JSON.stringify(s.ended)}`);
    if (s && s.waiting && s.queued === 0) return;
    await sleep(50);
  }
  throw new Error(`${what}: the program never waited for a key (${page.errors.join('; ')})`);
}

// The browser's key events of one character or named key, as a keyboard sends them.
const namedKeys = { ' ': { key: ' ', code: 'Space', keyCode: 32, text: ' ' } };
async function type(page, character) {
  const k = namedKeys[character] ?? {
    key: character, code: 'Key' + character.toUpperCase(), keyCode: character.toUpperCase().charCodeAt(0),
    text: character,
  };
  await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: k.key, code: k.code,
                                              windowsVirtualKeyCode: k.keyCode, text: k.text });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: k.key, code: k.code,
                                              windowsVirtualKeyCode: k.keyCode });
}

async function click(page, id) {
  const box = await page.evaluate(`(() => { const r = document.getElementById('${id}')
    .getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
  for (const type of ['mousePressed', 'mouseReleased']) {
    await page.send('Input.dispatchMouseEvent', { type, x: box.x, y: box.y, button: 'left',
                                                  clickCount: 1 });
  }
}

// The pointer over the canvas: the mouse events the page queues for dospc when the browser
// presses, moves and releases its buttons at the middle of cells.
async function mouseOverTheScreen(page) {
  await page.evaluate(`(() => {
    window.mouseSeen = [];
    const events = Module.page.events;
    const push = events.push.bind(events);
    events.push = (...e) => { window.mouseSeen.push(...e.filter((x) => x.kind === 5)); return push(...e); };
  })()`);
  const r = await page.evaluate(`(() => { const r = document.getElementById('screen')
    .getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height }; })()`);
  const at = (row, column) => ({ x: r.x + (column + 0.5) * r.width / 80,
                                 y: r.y + (row + 0.5) * r.height / 25 });
  const steps = [['mouseMoved', 0, 0, 'none'], ['mouseMoved', 5, 11, 'none'],
                 ['mousePressed', 5, 11, 'left'], ['mouseReleased', 5, 11, 'left'],
                 ['mouseMoved', 24, 79, 'none'], ['mousePressed', 24, 79, 'right'],
                 ['mouseMoved', 24, 78, 'right'], ['mouseReleased', 24, 78, 'right']];
  for (const [type, row, column, button] of steps) {
    await page.send('Input.dispatchMouseEvent', { type, ...at(row, column), button, clickCount: 1 });
  }
  const seen = await page.evaluate('JSON.stringify(window.mouseSeen.map((e) => [e.action, e.button, e.row, e.column]))');
  // Each move to a new cell, each press and release (right is the driver's button 1).
  const wanted = JSON.stringify([[0, 0, 0, 0], [0, 0, 5, 11], [1, 0, 5, 11], [2, 0, 5, 11],
                                 [0, 0, 24, 79], [1, 1, 24, 79], [0, 0, 24, 78], [2, 1, 24, 78]]);
  if (seen !== wanted) throw new Error(`the page's mouse events: ${seen}, not ${wanted}`);
  console.log('filer: the pointer over the screen gives the cells of its events');
}

// The canvas as RGB.
async function canvas(page) {
  const c = await page.evaluate(`(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
    return { width: c.width, height: c.height, rgb: btoa(s) };
  })()`);
  return { width: c.width, height: c.height, rgb: Buffer.from(c.rgb, 'base64') };
}

// Pixels that differ; the canvas is read over about two blinks of the cursor, and the first
// picture equal to the expected one counts.
async function differingPixels(page, expected) {
  let fewest = Infinity;
  for (let i = 0; i < 12 && fewest > 0; i++) {
    const got = await canvas(page);
    if (got.width !== expected.width || got.height !== expected.height) {
      throw new Error(`the canvas is ${got.width}x${got.height}, --png ${expected.width}x${expected.height}`);
    }
    let n = 0;
    for (let p = 0; p < got.rgb.length; p += 3) {
      if (got.rgb[p] !== expected.rgb[p] || got.rgb[p + 1] !== expected.rgb[p + 1] ||
          got.rgb[p + 2] !== expected.rgb[p + 2]) ++n;
    }
    fewest = Math.min(fewest, n);
    if (n > 0) await sleep(50);
  }
  return fewest;
}

// ---- The cases.

function novellDrives(folder) {
  const set = ['1-install', '2-star-ipx', '3-port-ipx', '6-host', '7-expert'];
  copyTree(diskettes, path.join(folder, 'diskettes'));
  fs.copyFileSync(path.join(dosDir, 'INSTALL.COM'), path.join(folder, 'diskettes/1-install/INSTALL.COM'));
  fs.mkdirSync(path.join(folder, 'c'), { recursive: true });
  return ['--drive', 'A=' + set.map((d) => path.join(folder, 'diskettes', d)).join(','),
          '--drive', 'C=' + path.join(folder, 'c')];
}

function filerDrives(folder) {
  const c = path.join(folder, 'c');
  copyTree(sample, c);
  for (const f of ['FILER.EXE', 'FILER.TXL']) fs.copyFileSync(path.join(dosDir, f), path.join(c, f));
  const date = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) date(p);
      else if (!e.name.startsWith('FILER.')) fs.utimesSync(p, kSampleTime, kSampleTime);
    }
  };
  date(c);
  fs.mkdirSync(path.join(folder, 'a'), { recursive: true });
  return ['--drive', 'C=' + c, '--drive', 'A=' + path.join(folder, 'a')];
}

const cases = [
  {
    name: 'novell-first',
    run: 'novell',
    steps: [],
    expected: () => nativePicture('novell-first', '', novellDrives(path.join(scratch, 'first')),
                                  ['A:\\INSTALL.COM', 'C:\\TORVANE']),
  },
  {
    name: 'novell',
    // A step is a key typed or the next-diskette button, each once the program waits.
    steps: ['y', 'next', ' ', 'next', ' ', 'next', ' ', 'next', ' '],
    expected: () => nativePicture('novell', 'y<swap A> <swap A> <swap A> <swap A> ',
                                  novellDrives(path.join(scratch, 'novell')),
                                  ['A:\\INSTALL.COM', 'C:\\TORVANE']),
  },
  {
    name: 'filer',
    steps: [],
    expected: () => nativePicture('filer', '', filerDrives(path.join(scratch, 'filer')),
                                  ['C:\\FILER.EXE'], ['--cwd', 'C:\\WORK']),
  },
];

const server = await serve(pageFolder);
const browser = startChromium();
const deadline = setTimeout(() => {
  console.error('page-in-chromium: no end after 180 s');
  browser.child.kill('SIGKILL');
  process.exit(1);
}, 180000);
let failed = 0;
try {
  for (const c of cases) {
    const expected = c.expected();
    const page = await openPage(browser, `http://127.0.0.1:${server.address().port}/?run=${c.run ?? c.name}`);
    await settled(page, c.name);
    for (const step of c.steps) {
      if (step === 'next') await click(page, 'next');
      else await type(page, step);
      await settled(page, `${c.name} after ${JSON.stringify(step)}`);
    }
    const wrong = await differingPixels(page, expected);
    if (wrong === 0) {
      console.log(`${c.name}: the page's screen is the --png of the same run`);
    } else {
      failed = 1;
      const text = await page.evaluate(`document.getElementById('diskettes').textContent + ' | ' +
        document.getElementById('state').textContent`);
      console.error(`${c.name}: ${wrong} pixels differ from dospc --png (${text})`);
      fs.writeFileSync(path.join(os.tmpdir(), `page-${c.name}.rgb`), (await canvas(page)).rgb);
    }
    if (c.name === 'filer') await mouseOverTheScreen(page);
    if (page.errors.length) {
      failed = 1;
      console.error(`${c.name}: the page threw: ${page.errors.join('; ')}`);
    }
    if (pictureFile && c.name === 'novell') {
      await page.send('Emulation.setDeviceMetricsOverride',
                      { width: 680, height: 560, deviceScaleFactor: 1, mobile: false });
      await sleep(300);
      const shot = await page.send('Page.captureScreenshot', { format: 'png' });
      fs.writeFileSync(pictureFile, Buffer.from(shot.data, 'base64'));
    }
  }
} catch (e) {
  failed = 1;
  console.error(`page-in-chromium: ${e.message}`);
} finally {
  clearTimeout(deadline);
  browser.child.kill();
  await Promise.race([browser.exited, sleep(5000)]);
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
process.exit(failed);
