// What the browser test and the browser benchmark share: a static server for the page's folder,
// headless Chromium, the page's console, a touch screen that follows autoplay's requests, and a
// PNG reader for screenshots.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml', '.gz': 'application/gzip',
  '.data': 'application/octet-stream', '.ico': 'image/x-icon',
};

// Serves `root` on 127.0.0.1 at a port the system picks. Every answered request is noted in
// `served` ({ path, bytes, status }), so a caller can count what a visit fetched.
export async function serve(root) {
  root = path.resolve(root);
  const served = [];
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    // As a plain static server does: a copy the browser has is confirmed, not sent again.
    const stat = fs.statSync(file);
    const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', ETag: tag,
                      'Last-Modified': stat.mtime.toUTCString(), 'Cache-Control': 'no-cache' };
    if (req.headers['if-none-match'] === tag) {
      res.writeHead(304, headers);
      res.end();
      served.push({ path: name, bytes: 0, status: 304 });
      return;
    }
    const body = fs.readFileSync(file);
    res.writeHead(200, { ...headers, 'Content-Length': body.length });
    res.end(body);
    served.push({ path: name, bytes: body.length, status: 200 });
  });
  server.keepAliveTimeout = 1000;
  await new Promise((resolve, reject) => server.once('error', reject).listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url, served,
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(() => resolve()); }),
  };
}

export const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

export async function launch() {
  if (!fs.existsSync(chromiumPath)) throw new Error(`no browser at ${chromiumPath} (Debian: apt-get install chromium)`);
  return puppeteer.launch({
    executablePath: chromiumPath, headless: true, protocolTimeout: 600000,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
           '--autoplay-policy=no-user-gesture-required'],
  });
}

// Rejects with `message` when `promise` has not settled within `ms`.
export function within(ms, message, promise) {
  let timer;
  return Promise.race([
    promise.finally(() => clearTimeout(timer)),
    new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`${message} (no result within ${ms / 1000} s)`)), ms); }),
  ]);
}

// The page's console, one entry per line: { type: 'log' | 'warn' | 'error' | ..., text, at (ms) }.
// console.log carries the game's trace lines, console.warn its diagnostics.
export function consoleOf(page) {
  const lines = [];
  const t0 = Date.now();
  const verbose = process.env.WEB_VERBOSE;
  page.on('console', (m) => {
    lines.push({ type: m.type(), text: m.text(), at: Date.now() - t0 });
    if (verbose) console.log(`  [${((Date.now() - t0) / 1000).toFixed(1)} s] ${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => lines.push({ type: 'pageerror', text: String(e), at: Date.now() - t0 }));
  return lines;
}

export const sceneLoaded = /^scene (\d+) loaded$/;
// The game's own lines: trace lines (log) and `scene N loaded` (warn), in order; the page's
// own notes ("page: ...") left out.
export function gameLines(lines) {
  return lines.filter((l) => (l.type === 'log' && !l.text.startsWith('page: ')) ||
                             (l.type === 'warn' && sceneLoaded.test(l.text))).map((l) => l.text);
}

// Makes every touch autoplay asks for (index.html?autoplay=touch): the page hands each request
// ({ seq, down, x, y } in CSS pixels from the canvas's top-left) to window.smileTouchRequest; a
// setter installed before the page's scripts passes it here, and the touches are made in order
// through the browser's touch screen. Call before page.goto.
export async function touchScreen(page) {
  const state = { touches: 0, down: false, at: null, queue: Promise.resolve(), failure: null };
  // Where the canvas is on the page: asked once (each question costs a round trip, and the
  // game waits for every touch); the viewport does not change during a play by touch.
  let box = null;
  const make = async (r) => {
    box = box || await page.evaluate(() => {
      const b = document.getElementById('canvas').getBoundingClientRect();
      return { x: b.left, y: b.top };
    });
    const x = box.x + r.x, y = box.y + r.y;
    if (r.down && !state.down) await page.touchscreen.touchStart(x, y);
    else if (r.down) await page.touchscreen.touchMove(x, y);
    else if (state.down) {
      if (state.at && (state.at.x !== x || state.at.y !== y)) await page.touchscreen.touchMove(x, y);
      await page.touchscreen.touchEnd();
    }
    if (process.env.WEB_VERBOSE) console.log(`  touch ${r.seq}: ${r.down ? 'down' : 'up'} at ${x.toFixed(1)} ${y.toFixed(1)}`);
    state.down = r.down;
    state.at = { x, y };
    state.touches++;
  };
  await page.exposeFunction('smileTouchToTest', (r) => {
    state.queue = state.queue.then(() => make(r)).catch((e) => { state.failure = state.failure || e; });
  });
  await page.evaluateOnNewDocument(() => {
    let last;
    Object.defineProperty(window, 'smileTouchRequest', {
      configurable: true,
      get: () => last,
      set: (r) => { last = r; window.smileTouchToTest({ seq: r.seq, down: !!r.down, x: r.x, y: r.y }); },
    });
  });
  return state;
}

// Waits until the game has ended (a run with a limit): its exit status.
// (Asked from here twice a second: a wait inside the page would outlast the protocol's limit.)
export async function exitStatus(page, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    const status = await page.evaluate(() => window.smileExitStatus);
    if (status !== undefined) return status;
    if (Date.now() > end) throw new Error(`${what}: the game did not end (no result within ${ms / 1000} s)`);
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
}

// ---- PNG (8-bit grey, RGB or RGBA, with or without alpha, not interlaced: what the browser's
// screenshots are) to { width, height, rgba(x, y) }.
export function readPng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let off = 8, width = 0, height = 0, depth = 0, colour = 0, interlace = 0;
  const idat = [];
  while (off < buf.length) {
    const len = buf.readUInt32BE(off), type = buf.toString('latin1', off + 4, off + 8);
    const data = buf.subarray(off + 8, off + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      depth = data[8]; colour = data[9]; interlace = data[12];
    } else if (type === 'IDAT') idat.push(data);
    else if (type === 'IEND') break;
    off += 12 + len;
  }
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[colour];
  if (depth !== 8 || !channels || interlace) throw new Error(`PNG kind not read here (depth ${depth}, colour ${colour})`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = px.subarray(y * stride, (y + 1) * stride), up = y ? px.subarray((y - 1) * stride, y * stride) : null;
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[i - channels] : 0, b = up ? up[i] : 0, c = up && i >= channels ? up[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = v & 255;
    }
  }
  return {
    width, height,
    rgba(x, y) {
      const i = y * stride + x * channels;
      if (channels === 1) return [px[i], px[i], px[i], 255];
      if (channels === 2) return [px[i], px[i], px[i], px[i + 1]];
      return [px[i], px[i + 1], px[i + 2], channels === 4 ? px[i + 3] : 255];
    },
  };
}
