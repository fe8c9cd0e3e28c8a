// Starts Smile Safari in the page.
//
// - The game's options come from the page's address: index.html?seed=3&autoplay&playthroughs=1
//   is `--seed 3 --autoplay --playthroughs 1`. Only the options listed below are passed on.
// - The game (smile-safari.js.gz, .wasm.gz) and its data (.data.gz) are fetched compressed,
//   with the loading bar following the bytes, and unpacked here, so the first download is small
//   whatever the web server does.
// - autoplay=touch: autoplay chooses the moves, a touch screen outside the game makes them
//   (the browser test reads window.smileTouchRequest: {seq, down, x, y} in CSS pixels from the
//   canvas's top-left, and touches there).
// - Trace lines (the game's standard output) and diagnostics (its standard error, `scene N
//   loaded` among them) go to the console, one line each.
// - The service worker keeps every file, so the game plays offline after the first visit.
'use strict';
(function () {
  const flags = { autoplay: '--autoplay', fixedstep: '--fixed-step' };
  const valued = { seed: '--seed', playthroughs: '--playthroughs', seconds: '--seconds', frames: '--frames',
                   ads: '--ads', monkey: '--monkey' };

  function argumentsFrom(search) {
    const args = [];
    for (const [key, value] of new URLSearchParams(search)) {
      if (key === 'autoplay' && value === 'touch') args.push('--autoplay', '--autoplay-touch');
      else if (flags[key]) args.push(flags[key]);
      else if (valued[key]) args.push(valued[key], value);
      else console.warn('page: unknown option "' + key + '" is ignored');
    }
    return args;
  }

  const fill = document.getElementById('fill');
  const note = document.getElementById('note');
  const loading = document.getElementById('loading');
  const canvas = document.getElementById('canvas');

  function say(text) {
    note.textContent = text;
    note.style.display = 'block';
  }

  // Sizes of the compressed files, for the loading bar when the server sends no length.
  let sizes = {};

  async function fetchUnpacked(name, progress) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ': ' + response.status);
    const total = Number(response.headers.get('Content-Length')) || sizes[name] || 0;
    const reader = response.body.getReader();
    const chunks = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      got += value.length;
      progress(got, total);
    }
    const packed = new Blob(chunks);
    const stream = packed.stream().pipeThrough(new DecompressionStream('gzip'));
    return new Response(stream).arrayBuffer();
  }

  async function start() {
    if (typeof DecompressionStream === 'undefined') {
      say('This browser is too old for Smile Safari. Please update it.');
      return;
    }
    try {
      sizes = await (await fetch('sizes.json')).json();
    } catch (e) {
      sizes = {};
    }
    const parts = ['smile-safari.js.gz', 'smile-safari.wasm.gz', 'smile-safari.data.gz'];
    const got = {};
    const all = () => parts.reduce((n, p) => n + (sizes[p] || 0), 0) || 1;
    const progress = (name) => (n) => {
      got[name] = n;
      const sum = Object.values(got).reduce((a, b) => a + b, 0);
      fill.style.width = Math.min(100, (100 * sum) / all()).toFixed(1) + '%';
    };
    // The game's WebGL context is made while its files arrive, once the loading picture is on
    // the screen: making one (and its extensions) holds the page's thread for up to a few
    // hundred milliseconds, and SDL takes this one over when it asks for the same kind (WebGL 1,
    // these attributes).
    const contextMade = new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => {
      try {
        const gl = canvas.getContext('webgl', { alpha: false, antialias: false, depth: true, stencil: false,
                                                premultipliedAlpha: true, preserveDrawingBuffer: false });
        if (gl) for (const name of gl.getSupportedExtensions() || []) gl.getExtension(name);
      } catch (e) {
        console.warn('page: no early WebGL context: ' + e);
      }
      resolve();
    }, 0)));
    let code, wasm, data;
    try {
      [code, wasm, data] = await Promise.all(parts.map((p) => fetchUnpacked(p, progress(p))));
    } catch (e) {
      say('Smile Safari could not be loaded. Check the connection and reload the page.');
      console.error('page: ' + e);
      return;
    }
    await contextMade;
    fill.style.width = '100%';

    window.Module = {
      canvas: canvas,
      arguments: argumentsFrom(location.search),
      wasmBinary: wasm,
      // The data package, already fetched and unpacked.
      getPreloadedPackage: () => data,
      print: (line) => console.log(line),
      printErr: (line) => console.warn(line),
      setStatus: () => {},
      // The player's records (the sticker board, the sound switches) are kept in the folder
      // SDL names for them, /libsdl/..., stored in the browser's IndexedDB: read back before
      // the game starts; the game writes them back after each save.
      preRun: [() => {
        const M = window.Module;
        try {
          M.FS.mkdir('/libsdl');
          M.FS.mount(M.IDBFS, {}, '/libsdl');
        } catch (e) {
          console.warn('page: the saved records cannot be kept: ' + e);
          return;
        }
        M.addRunDependency('saved-records');
        M.FS.syncfs(true, (err) => {
          if (err) console.warn('page: the saved records cannot be read: ' + err);
          M.removeRunDependency('saved-records');
        });
      }],
      // Autoplay by touch (index.html?autoplay=touch): the game asks for each touch it needs;
      // the browser test makes it and reads the newest request here.
      onTouchRequest: (request) => { window.smileTouchRequest = request; },
      // The benchmark's frame times (platform/sdl/window_frontend.cpp): set by the page's
      // window.smileFrameTime, if any; the first frame counts from the start of main.
      onFrameTime: window.smileFrameTime,
      onRuntimeInitialized: () => {
        window.Module.frameStart = performance.now();
        // The first frame comes right after; the picture fades out over it.
        requestAnimationFrame(() => loading.classList.add('gone'));
      },
      onExit: (code) => {
        window.smileExitStatus = code;
        console.log('page: the game ended with status ' + code);
      },
      onAbort: (what) => {
        say('Something went wrong. Reload the page to play again.');
        console.error('page: ' + what);
      },
    };
    const script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([code], { type: 'text/javascript' }));
    document.body.appendChild(script);
  }

  // The game's end (a run with a limit) unwinds the page's last frame with this; it is no fault.
  window.addEventListener('error', (e) => { if (e.error && e.error.name === 'ExitStatus') e.preventDefault(); });

  // iOS zooms on pinches and double taps even with the viewport's settings.
  for (const type of ['gesturestart', 'dblclick']) document.addEventListener(type, (e) => e.preventDefault());
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('page: no offline copy: ' + e));
  }
  start();
})();
