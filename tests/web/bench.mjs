// The browser benchmark (not a test: it asserts nothing, it reports against the targets).
//   node tests/web/bench.mjs build-web/www     (scripts/web.sh bench)
//
// Frames: autoplay runs that visit the hall and all four rooms (one patient each, one run after
// another, a fixed step) at a phone's and a tablet's screen; per scene the worst play frame and the worst
// load span, as the main-thread time the game spends before it gives the page its thread back
// (from the browser's animation frame waking it to its next wait: the page's
// window.smileFrameTime). A load is the span in which `scene N loaded` appears and the spans
// after it up to its first drawn frame (a long load gives the page its thread back between its
// steps); the game's start, before the hall's first frame, is load spans too ("start").
// Targets: no play frame over 20 ms, no load span over 100 ms.
// Size: what a first visit fetches (bytes sent by the server until the service worker holds
// every file) and the sum of every file's compressed size. Target: at most 2 MB.
// BENCH_SHAPES=phone,tablet picks the screens; BENCH_SLOW=ms lists every frame over ms;
// BENCH_SIDE_BY_SIDE=1 runs the four at once.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { consoleOf, exitStatus, launch, serve, within } from './common.mjs';

const www = process.argv[2];
if (!www || !fs.existsSync(path.join(www, 'index.html'))) {
  console.error(`usage: node tests/web/bench.mjs WWW-FOLDER  (no index.html in "${www}"; scripts/web.sh build makes it)`);
  process.exit(2);
}
const shapes = {
  phone: { width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  tablet: { width: 1024, height: 768, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
};
const chosen = (process.env.BENCH_SHAPES || 'phone,tablet').split(',').filter((s) => shapes[s]);
const slow = Number(process.env.BENCH_SLOW || 0);
// One patient per run: seeds whose first patient is the crocodile, the
// lion, the panda and the dog.
const seeds = [5, 2, 3, 4];
const names = { '-1': 'start', 0: 'hall', 1: 'crocodile', 2: 'lion', 3: 'panda', 4: 'dog' };
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';

// Frame times inside the page: each span's scene, whether it is part of a load, its time. A
// load is the span in which `scene N loaded` appears and every span after it up to and with the
// first drawn frame (the game gives the page its thread back between the steps of a long start,
// load or plan of art: those spans draw nothing). Each load's whole time goes to `loads`.
function recordFrames() {
  const b = (window.smileBench = { frames: [], loads: [], scene: -1, loading: null, inLoad: true, total: 0 });
  const warn = console.warn.bind(console);
  console.warn = (...args) => {
    const m = /^scene (\d+) loaded$/.exec(String(args[0]));
    if (m) b.loading = Number(m[1]);
    warn(...args);
  };
  window.smileFrameTime = (ms, drawn) => {
    if (b.loading !== null) {
      b.scene = b.loading;
      b.loading = null;
      b.inLoad = true;
    }
    const load = b.inLoad || !drawn;
    if (load) b.total += ms;
    if (b.inLoad && drawn) {
      b.loads.push([b.scene, b.total]);
      b.inLoad = false;
    }
    if (!load || drawn) b.total = 0;
    b.frames.push([b.scene, load ? 1 : 0, ms]);
  };
}

async function frames(browser, shape, seed) {
  const t0 = Date.now();
  const server = await serve(www);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(shapes[shape]);
    consoleOf(page);
    await page.evaluateOnNewDocument(recordFrames);
    await page.goto(`${server.url}index.html?seed=${seed}&autoplay&playthroughs=1&fixedstep&ads=nofill`);
    // A run that does not end in time still reports the frames it made.
    const status = await exitStatus(page, 1200000, `${shape}: the autoplay run of seed ${seed}`).catch((e) => e.message);
    const { frames: list, loads } = await page.evaluate(() => ({ frames: window.smileBench.frames, loads: window.smileBench.loads }));
    return { seed, status, list, loads, seconds: (Date.now() - t0) / 1000 };
  } finally {
    await context.close().catch(() => {});
    await server.close();
  }
}

async function firstVisit(browser) {
  const server = await serve(www);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(shapes.phone);
    const lines = consoleOf(page);
    await page.goto(`${server.url}index.html`);
    await within(120000, 'the first visit: the hall did not load and the service worker did not take control',
      page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 0, polling: 100 }));
    await within(120000, 'the first visit: no hall', new Promise((resolve) => {
      const look = () => (lines.some((l) => l.text === 'scene 0 loaded') ? resolve() : setTimeout(look, 50));
      look();
    }));
    await new Promise((resolve) => setTimeout(resolve, 1000));
    return server.served.slice();
  } finally {
    await context.close().catch(() => {});
    await server.close();
  }
}

function report(shape, runs) {
  const per = new Map();
  const run = { shape, list: runs.flatMap((r) => r.list) };
  for (const r of runs) console.log(`\n${shape}: seed ${r.seed}, exit status ${r.status}, ${r.list.length} frames in ${r.seconds.toFixed(0)} s`);
  const entry = (scene) => {
    if (!per.has(scene)) per.set(scene, { play: 0, load: 0, spans: 0, frames: 0, over: 0, whole: 0 });
    return per.get(scene);
  };
  for (const [scene, load, ms] of run.list) {
    // Before the hall's first frame (the game's start, "start") every span is a load span.
    const s = entry(scene);
    if (load) { s.load = Math.max(s.load, ms); s.spans++; } else { s.play = Math.max(s.play, ms); s.frames++; if (ms > 20) s.over++; }
  }
  for (const [scene, whole] of runs.flatMap((r) => r.loads)) entry(scene).whole = Math.max(entry(scene).whole, whole);
  console.log(`${run.shape} (${shapes[run.shape].width}x${shapes[run.shape].height} CSS px at ${shapes[run.shape].deviceScaleFactor}x), ` +
              `seeds ${seeds.join(', ')}, one play-through each, ${run.list.length} frames`);
  console.log('| scene | load spans | worst load span | longest load, all its spans | play frames | worst play frame | play frames over 20 ms |');
  console.log('|---|---|---|---|---|---|---|');
  let worstPlay = 0, worstLoad = 0;
  for (const scene of [...per.keys()].sort((a, b) => a - b)) {
    const s = per.get(scene);
    worstPlay = Math.max(worstPlay, s.play);
    worstLoad = Math.max(worstLoad, s.load);
    console.log(`| ${scene} ${names[scene] || ''} | ${s.spans} | ${s.load.toFixed(1)} ms | ${s.whole ? s.whole.toFixed(0) + ' ms' : ''} | ${s.frames} | ${s.play.toFixed(1)} ms | ${s.over} |`);
  }
  console.log(`worst play frame ${worstPlay.toFixed(1)} ms (target 20: ${worstPlay <= 20 ? 'met' : 'missed'}), ` +
              `worst load span ${worstLoad.toFixed(1)} ms (target 100: ${worstLoad <= 100 ? 'met' : 'missed'})`);
  if (slow > 0) {
    run.list.forEach(([scene, load, ms], i) => { if (ms > slow) console.log(`  frame ${i}: scene ${scene}${load ? ' (load)' : ''} ${ms.toFixed(1)} ms`); });
  }
}

let browser;
const stop = (why) => {
  console.error(`bench: ${why}; the browser is stopped`);
  if (browser && browser.process()) browser.process().kill('SIGKILL');
  process.exit(1);
};
const watchdog = setTimeout(() => stop('no result within 40 minutes'), 40 * 60000);
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(signal, () => stop(`stopped by ${signal}`));
try {
  browser = await launch();
  console.log(`browser benchmark, ${new Date().toISOString()}, ${os.cpus().length} × ${os.cpus()[0].model}, ` +
              `load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}, ${await browser.version()}`);

  const served = await firstVisit(browser);
  const sent = served.reduce((n, s) => n + s.bytes, 0);
  console.log(`\nfirst visit: ${served.length} requests, ${mb(sent)} sent (target ≤ 2 MB: ${sent <= 2e6 ? 'met' : 'missed'})`);
  for (const s of served) console.log(`  ${s.status} ${s.path} ${s.bytes}`);
  let compressed = 0;
  for (const f of fs.readdirSync(www).sort()) {
    const raw = fs.readFileSync(path.join(www, f));
    const packed = f.endsWith('.gz') || f.endsWith('.png') ? raw.length : Math.min(raw.length, zlib.gzipSync(raw, { level: 9 }).length);
    compressed += packed;
  }
  console.log(`every file of the page, compressed: ${mb(compressed)} (target ≤ 2 MB: ${compressed <= 2e6 ? 'met' : 'missed'})`);

  // The shapes and the runs one after another, as a phone runs one page (side by side, the four
  // share the browser's one GPU process and the machine's cores; BENCH_SIDE_BY_SIDE=1 for that).
  for (const shape of chosen) {
    const runs = [];
    if (process.env.BENCH_SIDE_BY_SIDE) runs.push(...await Promise.all(seeds.map((seed) => frames(browser, shape, seed))));
    else for (const seed of seeds) runs.push(await frames(browser, shape, seed));
    report(shape, runs);
  }
} finally {
  if (browser) await browser.close().catch(() => browser.process()?.kill('SIGKILL'));
  clearTimeout(watchdog);
}
