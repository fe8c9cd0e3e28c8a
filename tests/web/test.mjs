// The browser test: the page's folder (build-web/www) served on 127.0.0.1, Debian's Chromium
// headless, and in it
//   touch        one patient played from the hall back to the hall by touch alone
//   same trace   the same seed prints the same trace lines as the desktop game's headless run
//   full screen  screenshots at a phone's and a tablet's shape, turned and resized: no edge
//                shows the clear colour or the page behind the canvas; held upright, the page
//                shows its picture asking to turn the screen (the game is framed for landscape)
//   offline      after the first visit the game starts with no network
//
//   node tests/web/test.mjs build-web/www [desktop-binary]    (scripts/web.sh test)
// The desktop binary (default build/smile-safari, or $SMILE_DESKTOP) gives the expected trace.
// SHOTS=folder keeps the screenshots there.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { consoleOf, exitStatus, gameLines, launch, readPng, sceneLoaded, serve, touchScreen, within } from './common.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const project = path.resolve(here, '../..');
const www = process.argv[2];
const desktop = process.argv[3] || process.env.SMILE_DESKTOP || path.join(project, 'build/smile-safari');
const shots = process.env.SHOTS || '';
if (!www || !fs.existsSync(path.join(www, 'index.html'))) {
  console.error(`usage: node tests/web/test.mjs WWW-FOLDER [desktop-binary]  (no index.html in "${www}"; scripts/web.sh build makes it)`);
  process.exit(2);
}

const phone = { width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true };  // 19.5:9
const tablet = { width: 1024, height: 768, deviceScaleFactor: 2, hasTouch: true, isMobile: true };  // 4:3
const turned = (v) => ({ ...v, width: v.height, height: v.width });
// Plays draw fewer pixels (software GL): the phone at 2x, the trace's run small.
const phonePlay = { ...phone, deviceScaleFactor: 2 };
const small = { width: 640, height: 360, deviceScaleFactor: 1 };

// What the desktop game prints for these options: its trace lines (standard output) and, in
// order among them, its `scene N loaded` lines (standard error, line by line as they come).
function desktopLines(args) {
  if (!fs.existsSync(desktop)) throw new Error(`no desktop game at ${desktop} to compare with (build it: cmake --build build)`);
  const run = (merge) => execFileSync('/bin/sh', ['-c', `"$0" "$@" ${merge ? '2>&1' : '2>/dev/null'}`, desktop, ...args],
                                      { encoding: 'utf8', timeout: 120000 });
  const trace = new Set(run(false).split('\n').filter(Boolean));
  return run(true).split('\n').filter((l) => trace.has(l) || sceneLoaded.test(l));
}

// The first place two line lists differ, for a failure message.
function difference(got, want) {
  let i = 0;
  while (i < got.length && i < want.length && got[i] === want[i]) i++;
  if (i === got.length && i === want.length) return null;
  const show = (list) => list.slice(Math.max(0, i - 3), i + 3).map((l, k) => `      ${Math.max(0, i - 3) + k}: ${l}`).join('\n');
  return `line ${i} differs (browser ${got.length} lines, desktop ${want.length})\n    browser:\n${show(got)}\n    desktop:\n${show(want)}`;
}

// A fresh browser context (its own service workers and caches) with its own server.
async function withPage(browser, viewport, body) {
  const server = await serve(www);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(viewport);
    return await body(page, server);
  } finally {
    await context.close().catch(() => {});
    await server.close();
  }
}

const waitLine = (lines, test, ms, what) => within(ms, what, new Promise((resolve) => {
  const look = () => { const l = lines.find(test); if (l) resolve(l); else setTimeout(look, 50); };
  look();
}));

// ---- the steps

async function touchPlay(browser) {
  const seed = 3;
  const want = desktopLines(['--headless', '--seed', String(seed), '--autoplay', '--playthroughs', '1', '--ads', 'nofill']);
  return withPage(browser, phonePlay, async (page, server) => {
    const lines = consoleOf(page);
    const touch = await touchScreen(page);
    await page.goto(`${server.url}index.html?seed=${seed}&autoplay=touch&playthroughs=1&fixedstep&ads=nofill`);
    const status = await exitStatus(page, 900000, 'the play-through by touch');
    if (touch.failure) throw new Error(`a touch could not be made: ${touch.failure}`);
    if (status !== 0) throw new Error(`the game ended with status ${status}`);
    if (touch.touches < 10) throw new Error(`only ${touch.touches} touches were asked for`);
    const got = gameLines(lines);
    const loads = got.filter((l) => sceneLoaded.test(l)).map((l) => Number(sceneLoaded.exec(l)[1]));
    if (loads.length !== 3 || loads[0] !== 0 || loads[1] === 0 || loads[2] !== 0)
      throw new Error(`the scenes loaded were ${loads.join(', ')}, not the hall, a room, the hall`);
    const diff = difference(got, want);
    if (diff) throw new Error(`the trace by touch is not the desktop's autoplay trace of seed ${seed}: ${diff}`);
    return `${touch.touches} touches, scenes ${loads.join(' → ')}, ${got.length} lines as on the desktop`;
  });
}

async function sameTrace(browser) {
  const seed = 12;
  const want = desktopLines(['--headless', '--seed', String(seed), '--autoplay', '--playthroughs', '2', '--ads', 'nofill']);
  return withPage(browser, small, async (page, server) => {
    const lines = consoleOf(page);
    await page.goto(`${server.url}index.html?seed=${seed}&autoplay&playthroughs=2&fixedstep&ads=nofill`);
    const status = await exitStatus(page, 900000, 'the two play-throughs by autoplay');
    if (status !== 0) throw new Error(`the game ended with status ${status}`);
    const got = gameLines(lines);
    const diff = difference(got, want);
    if (diff) throw new Error(`seed ${seed}: ${diff}`);
    return `seed ${seed}, ${got.length} lines as on the desktop`;
  });
}

// Colours a screen edge must not show: the hall camera's clear colour, the page behind the canvas.
function forbiddenColours() {
  const hall = JSON.parse(fs.readFileSync(path.join(project, 'scenes/0-waiting-hall.json'), 'utf8'));
  let clear = null;
  JSON.stringify(hall, (k, v) => { if (v && v.type === 'Camera' && Array.isArray(v.background)) clear = v.background; return v; });
  if (!clear) throw new Error('scenes/0-waiting-hall.json: no Camera with a background');
  const page = /background:\s*#([0-9a-f]{6})/i.exec(fs.readFileSync(path.join(www, 'index.html'), 'utf8'));
  const colours = [{ name: 'the clear colour', rgb: clear.slice(0, 3).map((c) => Math.round(c * 255)) }];
  if (page) colours.push({ name: 'the page behind the canvas', rgb: [0, 2, 4].map((i) => parseInt(page[1].substr(i, 2), 16)) });
  return colours;
}

// An edge shows a colour when a run of pixels along it (2 % of its length, at least 8) has it
// (within 1 a channel), flat as a cleared screen is: art still below full size is drawn scaled
// up, and its soft shades of the wall, a few levels from the clear colour, are not it.
function edgeFaults(png, colours) {
  const faults = [];
  const edges = [
    ['top row', png.width, (i) => [i, 0]], ['bottom row', png.width, (i) => [i, png.height - 1]],
    ['left column', png.height, (i) => [0, i]], ['right column', png.height, (i) => [png.width - 1, i]],
  ];
  for (const [name, n, at] of edges) {
    const longest = Math.max(8, Math.round(n * 0.02));
    for (const c of colours) {
      let run = 0, worst = 0, start = null;
      const near = (p, q, d) => Math.abs(p[0] - q[0]) <= d && Math.abs(p[1] - q[1]) <= d && Math.abs(p[2] - q[2]) <= d;
      for (let i = 0; i < n; i++) {
        const p = png.rgba(...at(i));
        if (!near(p, c.rgb, 1)) run = 0;
        else if (run > 0 && near(p, start, 1)) run++;
        else { run = 1; start = p; }
        worst = Math.max(worst, run);
      }
      if (worst >= longest) faults.push(`the ${name} shows ${c.name} (rgb ${c.rgb.join(' ')}) over ${worst} pixels`);
    }
  }
  return faults;
}

async function fullScreen(browser) {
  const colours = forbiddenColours();
  return withPage(browser, phone, async (page, server) => {
    const lines = consoleOf(page);
    await page.goto(`${server.url}index.html?seed=3&ads=nofill`);
    await waitLine(lines, (l) => l.text === 'scene 0 loaded', 60000, 'the hall did not load');
    const shapes = [['phone', phone], ['phone turned', turned(phone)], ['tablet', tablet], ['tablet turned', turned(tablet)],
                    ['phone again', phone]];
    const faults = [];
    for (const [name, viewport] of shapes) {
      await page.setViewport(viewport);
      // The game follows the new size from its next frame on; the art is full size a few
      // seconds after a change.
      await new Promise((resolve) => setTimeout(resolve, 4000));
      const buf = Buffer.from(await page.screenshot({ type: 'png' }));
      if (shots) fs.writeFileSync(path.join(shots, `${name.replace(/ /g, '-')}.png`), buf);
      const png = readPng(buf);
      const want = [Math.round(viewport.width * viewport.deviceScaleFactor), Math.round(viewport.height * viewport.deviceScaleFactor)];
      if (png.width !== want[0] || png.height !== want[1]) faults.push(`${name}: the screenshot is ${png.width}x${png.height}, not ${want.join('x')}`);
      const canvas = await page.evaluate(() => { const c = document.getElementById('canvas'); return [c.width, c.height]; });
      if (canvas[0] !== want[0] || canvas[1] !== want[1])
        faults.push(`${name}: the canvas draws ${canvas.join('x')} pixels, not the screen's ${want.join('x')}`);
      if (viewport.height > viewport.width) {
        // Upright: the picture that asks to turn the screen covers the page; the game waits.
        const asks = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
        if (!asks) faults.push(`${name} (${viewport.width}x${viewport.height}): upright, the page does not ask to turn the screen`);
        continue;
      }
      for (const f of edgeFaults(png, colours)) faults.push(`${name} (${viewport.width}x${viewport.height}): ${f}`);
    }
    if (faults.length) throw new Error(faults.join('\n    '));
    return `${shapes.map((s) => s[0]).join(', ')}: the game fills every edge at device pixels (upright: the turn picture)`;
  });
}

async function offline(browser) {
  return withPage(browser, phone, async (page, server) => {
    const lines = consoleOf(page);
    await page.goto(`${server.url}index.html?seed=3&ads=nofill`);
    await waitLine(lines, (l) => l.text === 'scene 0 loaded', 60000, 'the hall did not load on the first visit');
    await within(60000, 'the service worker did not take control of the page',
      page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, { timeout: 0, polling: 100 }));
    const fetched = server.served.length;
    await page.setOfflineMode(true);
    lines.length = 0;
    await page.reload({ waitUntil: 'load' });
    await waitLine(lines, (l) => l.text === 'scene 0 loaded', 60000, 'offline, the game did not start (no "scene 0 loaded" after the reload)');
    const errors = lines.filter((l) => l.type === 'error' || l.type === 'pageerror');
    if (errors.length) throw new Error(`offline, the page reported: ${errors.map((l) => l.text).join('; ')}`);
    if (server.served.length !== fetched)
      throw new Error(`offline, ${server.served.length - fetched} requests still reached the server: ${server.served.slice(fetched).map((s) => s.path).join(', ')}`);
    return `started offline from the service worker's copy (${fetched} files fetched on the first visit)`;
  });
}

// ---- running them: all at once, each in its own browser context; every one reports.
const only = process.env.WEB_STEPS ? process.env.WEB_STEPS.split(',') : null;  // e.g. WEB_STEPS=touch,offline
const steps = [
  ['touch: one patient from the hall to the hall by touch alone (phone 19.5:9)', touchPlay],
  ['same trace: seed 12, two play-throughs, as the desktop headless game', sameTrace],
  ['full screen: phone 19.5:9 and tablet 4:3, turned and resized', fullScreen],
  ['offline: the game starts after a reload with no network', offline],
].filter(([name]) => !only || only.includes(name.split(':')[0].replace(' ', '-')));
const started = Date.now();
let browser = null, failed = 0;
// However it ends, the browser goes with it (the servers are this process's own).
const stop = (why) => {
  console.error(`FAIL  ${why}; the browser is stopped`);
  if (browser && browser.process()) browser.process().kill('SIGKILL');
  process.exit(1);
};
const watchdog = setTimeout(() => stop('the browser test did not finish within 25 minutes'), 25 * 60000);
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(signal, () => stop(`stopped by ${signal}`));
try {
  browser = await within(60000, 'Chromium did not start', launch());
  const results = await Promise.all(steps.map(async ([name, run]) => {
    const t0 = Date.now();
    try {
      const what = await run(browser);
      return `ok    ${name} (${((Date.now() - t0) / 1000).toFixed(0)} s): ${what}`;
    } catch (e) {
      failed++;
      return `FAIL  ${name} (${((Date.now() - t0) / 1000).toFixed(0)} s):\n    ${e.message}`;
    }
  }));
  for (const r of results) console.log(r);
} catch (e) {
  failed++;
  console.error(`FAIL  ${e.message}`);
} finally {
  if (browser) await within(20000, 'closing the browser', browser.close()).catch(() => browser.process()?.kill('SIGKILL'));
  clearTimeout(watchdog);
}
console.log(failed ? `browser test: ${failed} of ${steps.length} steps failed` :
  `browser test: all ${steps.length} steps passed in ${((Date.now() - started) / 1000).toFixed(0)} s`);
process.exit(failed ? 1 : 0);
