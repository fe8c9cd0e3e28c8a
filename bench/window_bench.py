#!/usr/bin/env python3
"""Window benchmarks under Xvfb (a display on a software rasteriser): the game against the bare
SDL2 program of ../shared/peers (built here from its source), side by side in one run. From the
project's root:

    python3 bench/window_bench.py [--reps 3] [--w 1920] [--h 1080] [--cores all,2]

Each repetition runs, one after the other (interleaved, so both see the same machine load), once
on every core and once under `taskset -c 0,1` (a two-core tablet):
1. start to every hall sprite at full size: the bare program's first frame (it rasterises all
   of its art before it; timed by the firstframe library, LD_PRELOAD), against the game's
   `bench-window` line "the hall's art all at full size from frame N, T ms";
2. a hall frame: main-thread CPU, process CPU and peak memory per frame, the same way for both
   (the framemeter library, LD_PRELOAD: frames 120-420; the game left in the hall untouched);
3. the game's window play-through of the panda (`bench-window`): per scene the worst main-thread
   frame, the mean process CPU per frame, the frames a second and the peak memory.
Reported: medians over the repetitions and the ratios the targets are set on, with the machine's
load average before and after. Vsync is off (SDL_RENDER_VSYNC=0) for both programs.

Needs Xvfb (WANT_XVFB=1 scripts/setup.sh, or apt-get install xvfb) and a built tree
(cmake --build build)."""
import argparse
import os
import re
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


def with_file(env, var, lib, cmd, extra=None):
    """Runs cmd with the library preloaded and its output file named by var; returns the file's text."""
    with tempfile.NamedTemporaryFile(delete=False) as f:
        out = f.name
    e = dict(env, LD_PRELOAD=os.path.join(BUILD, lib), **{var: out}, **(extra or {}))
    t0 = time.monotonic_ns()
    subprocess.run(cmd, env=e, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    with open(out) as f:
        text = f.read().strip()
    os.unlink(out)
    if not text:
        raise RuntimeError(f"no figures from {cmd}")
    return text, t0


def first_frame_ms(cmd, env):
    text, t0 = with_file(env, "FIRST_FRAME_OUT", "libfirstframe.so", cmd)
    return (int(text) - t0) / 1e6


def frame_meter(cmd, env):
    text, _ = with_file(env, "FRAME_METER_OUT", "libframemeter.so", cmd,
                        {"FRAME_METER_SKIP": "120", "FRAME_METER_FRAMES": "300"})
    words = text.split()
    return {words[i]: float(words[i + 1]) for i in range(0, len(words) - 1, 2)}


def play_through(cmd, env):
    """bench-window's figures: the hall's full-size time and, per visit, its row."""
    out = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                         timeout=600).stdout
    fig = {}
    m = re.search(r"all at full size from frame (\d+), (\d+) ms", out)
    if m:
        fig["full_frame"], fig["full_ms"] = int(m.group(1)), float(m.group(2))
    for line in out.splitlines():
        m = re.match(r"(hall again|hall|room)\s+(\d+)\s+([\d.]+)\s+\(\s*([\d.]+),\s*([\d.]+)\)\s+([\d.]+)\s+([\d.]+)"
                     r"\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)", line)
        if m:
            v = m.group(1)
            fig[v] = {"load_cpu": float(m.group(3)), "worst_cpu": float(m.group(7)), "peak_mb": float(m.group(8)),
                      "main_ms": float(m.group(9)), "proc_ms": float(m.group(10)), "fps": float(m.group(11))}
    return fig


def loadavg():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def med(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else float("nan")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--reps", type=int, default=3)
    ap.add_argument("--w", type=int, default=1920)
    ap.add_argument("--h", type=int, default=1080)
    ap.add_argument("--cores", default="all,2", help="comma-separated: all (every core) and/or 2 (taskset -c 0,1)")
    a = ap.parse_args()
    settings = [c for c in a.cores.split(",") if c in ("all", "2")]
    xvfb, display = start_display(a.w, a.h)
    print(f"machine: {os.cpu_count()} cores; load average before: {loadavg()}")
    try:
        env = dict(os.environ, DISPLAY=display, SDL_RENDER_VSYNC="0",
                   SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
        bare, tsv = build_bare()
        size = ["--w", str(a.w), "--h", str(a.h)]
        bare_first = [bare] + size + ["--frames", "1", "--sprites", tsv, "--assets", os.path.join(ROOT, "assets")]
        bare_run = [bare] + size + ["--frames", "100000", "--sprites", tsv, "--assets", os.path.join(ROOT, "assets")]
        game_window = [os.path.join(BUILD, "bench-window")] + size
        game_hall = [os.path.join(BUILD, "smile-safari"), "--seed", "3", "--window", f"{a.w}x{a.h}"]
        first_frame_ms(bare_first, env)  # warm the file cache for both
        first_frame_ms(game_window, env)
        results = {s: {"bare_full": [], "bare": [], "game_hall": [], "play": []} for s in settings}
        for rep in range(a.reps):
            for s in settings:
                pin = ["taskset", "-c", "0,1"] if s == "2" else []
                r = results[s]
                r["bare_full"].append(first_frame_ms(pin + bare_first, env))
                r["play"].append(play_through(pin + game_window, env))
                r["bare"].append(frame_meter(pin + bare_run, env))
                r["game_hall"].append(frame_meter(pin + game_hall, env))
                print(f"  rep {rep + 1}, {s} cores done (load average {loadavg()})", flush=True)
        print(f"load average after: {loadavg()}")
        print(f"medians of {a.reps} interleaved runs at {a.w}x{a.h}:")
        for s in settings:
            r = results[s]
            label = "every core" if s == "all" else "two cores (taskset -c 0,1)"
            bare_full = med(r["bare_full"])
            game_full = med([p.get("full_ms") for p in r["play"]])
            full_frame = med([p.get("full_frame") for p in r["play"]])

            def visit(name, key):
                return med([p[name][key] for p in r["play"] if name in p])

            def meter(side, key):
                return med([m[key] for m in r[side]])

            hall_main, bare_main = meter("game_hall", "main_cpu_ms"), meter("bare", "main_cpu_ms")
            hall_peak, bare_peak = meter("game_hall", "peak_mb"), meter("bare", "peak_mb")
            room_proc, hall_proc = visit("room", "proc_ms"), visit("hall", "proc_ms")
            room_peak, hall_visit_peak = visit("room", "peak_mb"), visit("hall", "peak_mb")
            worst = max(visit(v, "worst_cpu") for v in ("hall", "room", "hall again"))
            rows = [
                ("start to every hall sprite at full size", f"game {game_full:.0f} ms (frame {full_frame:.0f}), "
                 f"bare {bare_full:.0f} ms", game_full / bare_full, "<= 1.0" if s == "all" else "<= 1.3",
                 1.0 if s == "all" else 1.3),
                ("room frame, process CPU / hall's", f"room {room_proc:.2f} ms, hall {hall_proc:.2f} ms",
                 room_proc / hall_proc, "<= 1.1", 1.1),
                ("panda room frames a second", f"{visit('room', 'fps'):.1f} fps", None, ">= 30 (two cores)", None),
                ("main-thread CPU per hall frame / bare", f"game {hall_main:.2f} ms, bare {bare_main:.2f} ms "
                 f"(process {meter('game_hall', 'process_cpu_ms'):.2f} / {meter('bare', 'process_cpu_ms'):.2f})",
                 hall_main / bare_main, "<= 1.2", 1.2),
                ("worst play frame (main-thread CPU)", f"{worst:.1f} ms (hall {visit('hall', 'worst_cpu'):.1f}, room "
                 f"{visit('room', 'worst_cpu'):.1f}, hall again {visit('hall again', 'worst_cpu'):.1f})", None, "<= 8 ms",
                 None),
                ("room peak memory / hall's", f"room {room_peak:.0f} MB, hall {hall_visit_peak:.0f} MB",
                 room_peak / hall_visit_peak, "<= 1.1", 1.1),
                ("hall peak memory / bare", f"game {hall_peak:.0f} MB, bare {bare_peak:.0f} MB", hall_peak / bare_peak,
                 "<= 1.05", 1.05),
            ]
            print(f"{label}:")
            for name, detail, ratio, target, limit in rows:
                if ratio is not None:
                    met = "met" if ratio <= limit else "not met"
                    print(f"  {name:40s} {ratio:5.2f}x  target {target:8s} {met:8s} {detail}")
                else:
                    print(f"  {name:40s} {'':6s} target {target:8s} {'':8s} {detail}")
            print(f"  load frames (main-thread CPU): hall {visit('hall', 'load_cpu'):.0f} ms, room "
                  f"{visit('room', 'load_cpu'):.0f} ms, hall again {visit('hall again', 'load_cpu'):.0f} ms")
        sys.stdout.flush()
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
