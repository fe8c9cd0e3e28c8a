#!/usr/bin/env python3
"""Window benchmarks under Xvfb (a display on a software rasteriser), from the project's root:

    python3 bench/window_bench.py [--reps 7] [--w 1920] [--h 1080]

1. Start to the first frame on screen, the game against the bare SDL2 program of
   ../shared/peers (built here from its source), alternating runs. Both are timed the same way:
   the firstframe library (LD_PRELOAD) notes the clock at the first SDL_RenderPresent and ends the
   process. The game's first frame is the hall with all of its art (the canvas draws a scene only
   once its art is in). Reported: the median of each and their ratio.
2. A window play-through of the panda (build/bench-window): the longest main-thread frame in CPU
   time during play and at each scene load, and the peak memory in the hall and in the room.

Needs Xvfb (WANT_XVFB=1 scripts/setup.sh, or apt-get install xvfb) and a built tree
(cmake --build build)."""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build")
PEERS = os.path.join(os.path.dirname(ROOT), "shared", "peers")
if not os.path.isdir(PEERS):
    PEERS = "/work/shared/peers"


def start_display(w, h):
    for n in range(90, 120):
        if os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        p = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", f"{w}x{h}x24", "-nolisten", "tcp"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        if p.poll() is None:
            return p, f":{n}"
    sys.exit("window_bench: no Xvfb display could be started")


def build_bare():
    tsv = os.path.join(BUILD, "hall_sprites.tsv")
    with open(tsv, "w") as out:
        subprocess.check_call([sys.executable, os.path.join(PEERS, "hall_sprites.py"),
                               os.path.join(ROOT, "scenes", "0-waiting-hall.json")], stdout=out)
    exe = os.path.join(BUILD, "bare_hall")
    flags = subprocess.check_output(["pkg-config", "--cflags", "--libs", "sdl2", "SDL2_image"], text=True).split()
    subprocess.check_call(["g++", "-O2", "-std=c++17", "-o", exe, os.path.join(PEERS, "bare_hall.cpp")] + flags)
    return exe, tsv


def first_frame_ms(cmd, env):
    with tempfile.NamedTemporaryFile(delete=False) as f:
        out = f.name
    e = dict(env, FIRST_FRAME_OUT=out, LD_PRELOAD=os.path.join(BUILD, "libfirstframe.so"))
    t0 = time.monotonic_ns()
    subprocess.run(cmd, env=e, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    with open(out) as f:
        text = f.read().strip()
    os.unlink(out)
    if not text:
        raise RuntimeError(f"no frame from {cmd[0]}")
    return (int(text) - t0) / 1e6


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--reps", type=int, default=7)
    ap.add_argument("--w", type=int, default=1920)
    ap.add_argument("--h", type=int, default=1080)
    a = ap.parse_args()
    xvfb, display = start_display(a.w, a.h)
    try:
        env = dict(os.environ, DISPLAY=display, SDL_RENDER_VSYNC="0", SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
        bare, tsv = build_bare()
        bare_cmd = [bare, "--w", str(a.w), "--h", str(a.h), "--frames", "1", "--sprites", tsv,
                    "--assets", os.path.join(ROOT, "assets")]
        game_cmd = [os.path.join(BUILD, "bench-window"), "--w", str(a.w), "--h", str(a.h)]
        first_frame_ms(bare_cmd, env)  # warm the file cache for both
        first_frame_ms(game_cmd, env)
        bare_t, game_t = [], []
        for _ in range(a.reps):
            bare_t.append(first_frame_ms(bare_cmd, env))
            game_t.append(first_frame_ms(game_cmd, env))
        mb, mg = statistics.median(bare_t), statistics.median(game_t)
        print(f"start to first full hall frame at {a.w}x{a.h}, median of {a.reps}:")
        print(f"  bare SDL2 program {mb:7.1f} ms   (runs: {' '.join(f'{x:.0f}' for x in bare_t)})")
        print(f"  the game          {mg:7.1f} ms   (runs: {' '.join(f'{x:.0f}' for x in game_t)})")
        print(f"  ratio game / bare {mg / mb:7.2f}   (target <= 0.90)")
        print("window play-through of the panda:")
        sys.stdout.flush()
        subprocess.run(game_cmd, env=env, stderr=subprocess.DEVNULL, timeout=600)
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
