#!/usr/bin/env python3
"""Runs every benchmark side by side: each repetition runs all of them once, so
a busy machine slows all sides alike. Prints one line per figure (median and
minimum over the repetitions) and then the ratios.
  tools/bench.py QEL_BENCH QELVARIN BARE_BOX2D BARE_BOX2D_CULLED [--reps N]
                [--engine-dir DIR] [--before QEL_BENCH QELVARIN] [--sim-only]
The chase is timed twice: doing the reference programs' work (every enemy's two
rays), set beside the bare Box2D reference; and doing the game's own work (the
aim culled), set beside bare Box2D doing that same culled work.
The game's own loop is also timed in a real window (Xvfb when there is no
display): each frame's main-thread wall and CPU time from input to present,
median and 95th percentile, and start-up from exec to the first presented frame.
With --before, another build's figures (say, of an older revision) are taken in
the same repetitions and printed with "before:" in front."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SIZES = [(1280, 720), (1080, 2340)]
WINDOW_FRAMES = 300
WINDOW_WARMUP = 30
WALK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench", "walk_level10.rec")
# (name, scene, frames, size, input script)
WINDOW_RUNS = [(f"{s} {w}x{h}", s, WINDOW_FRAMES, (w, h), None) for s in ["Level10", "Level1Tutorial"] for w, h in SIZES] + \
    [("Level10 walking 1080x2340", "Level10", WINDOW_FRAMES, (1080, 2340), WALK),
     ("Chase 1080x2340", "Chase", WINDOW_FRAMES, (1080, 2340), None)]
NS = [100, 300, 1000, 3000]
RATIO_NS = [1000, 3000]


def run_ms(cmd, env=None):
    return float(subprocess.run(cmd, check=True, capture_output=True, text=True, env=env).stdout.split()[-1])


def bare_box2d(binary, n):
    return json.loads(subprocess.run([binary, str(n)], check=True, capture_output=True, text=True).stdout)["median_ms"]


def engine_ref(folder, n):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.jsonl")
        env = dict(os.environ, CHASE_N=str(n), CHASE_MODE="rigid", CHASE_OUT=out)
        subprocess.run(["godot3-server", "--audio-driver", "Dummy", "--path", folder, "--fixed-fps", "60"],
                       check=True, capture_output=True, env=env)
        return json.loads(open(out).read().splitlines()[-1])["median_ms"]


def start_and_exit(qelvarin, scene, frames, size):
    """Exec to the first frame drawn (its screenshot written), to exit; peak memory."""
    with tempfile.TemporaryDirectory() as tmp:
        shot = os.path.join(tmp, "first.png")
        t0 = time.perf_counter()
        p = subprocess.Popen([qelvarin, "--headless", "--scene", scene, "--frames", str(frames), "--window",
                              f"{size[0]}x{size[1]}", "--data-dir", os.path.join(tmp, "data"), "--screenshot", shot],
                             stdout=subprocess.PIPE, text=True)
        drawn = None
        for line in p.stdout:
            if line.startswith("screenshot:") and drawn is None:
                drawn = time.perf_counter()
        _, status, usage = os.wait4(p.pid, 0)
        end = time.perf_counter()
        p.returncode = status
        return (drawn - t0) * 1000.0, (end - drawn) * 1000.0, usage.ru_maxrss / 1024.0


class Display:
    """The display the windowed runs use: the caller's, or an Xvfb started for the run."""

    def __init__(self):
        self.server = None
        self.name = os.environ.get("DISPLAY", "")
        if self.name or not shutil.which("Xvfb"):
            return
        for n in range(90, 140):
            if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
                continue
            self.server = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x2400x24", "-nolisten", "tcp"],
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(100):
                if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                    self.name = f":{n}"
                    return
                time.sleep(0.05)
            self.close()
        self.server = None

    def close(self):
        if self.server:
            self.server.terminate()
            self.server.wait()
            self.server = None


def percentile(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(p * len(v)))]


def window_run(qelvarin, display, scene, frames, size, script):
    """The game's own loop in a window: per-frame wall and CPU (median, p95), start-up, exit, peak memory."""
    with tempfile.TemporaryDirectory() as tmp:
        times = os.path.join(tmp, "frames.txt")
        cmd = [qelvarin, "--scene", scene, "--frames", str(frames), "--dt", "0.0166667", "--window",
               f"{size[0]}x{size[1]}", "--data-dir", os.path.join(tmp, "data"), "--frame-times", times]
        if script:
            cmd += ["--input", script]
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        t0 = time.perf_counter()
        p = subprocess.Popen(cmd, stdout=subprocess.PIPE, text=True, env=env)
        first = last = None
        for line in p.stdout:
            if line.startswith("first frame presented"):
                first = time.perf_counter()
            elif line.startswith("last frame presented"):
                last = time.perf_counter()
        _, status, usage = os.wait4(p.pid, 0)
        end = time.perf_counter()
        if status != 0 or first is None or last is None:
            raise RuntimeError(f"{' '.join(cmd)} failed (status {status})")
        rows = [tuple(map(float, line.split())) for line in open(times)][WINDOW_WARMUP:]
        wall = [r[0] for r in rows]
        cpu = [r[1] for r in rows]
        return {"wall": statistics.median(wall), "wall p95": percentile(wall, 0.95),
                "cpu": statistics.median(cpu), "cpu p95": percentile(cpu, 0.95),
                "first": (first - t0) * 1000.0, "exit": (end - last) * 1000.0, "peak": usage.ru_maxrss / 1024.0}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bench")
    ap.add_argument("qelvarin")
    ap.add_argument("box2d")
    ap.add_argument("box2d_culled")
    ap.add_argument("--reps", type=int, default=5)
    ap.add_argument("--engine-dir", default="")
    ap.add_argument("--window-only", action="store_true", help="only the game's loop in a window")
    ap.add_argument("--before", nargs=2, metavar=("QEL_BENCH", "QELVARIN"))
    ap.add_argument("--sim-only", action="store_true", help="only the chase simulation and its references")
    a = ap.parse_args()
    engine = a.engine_dir and shutil.which("godot3-server") and not a.window_only and not a.sim_only
    builds = [("", a.bench, a.qelvarin)] + ([("before: ",) + tuple(a.before)] if a.before else [])
    jobs = []
    for n in NS:
        for tag, bench, _ in builds:
            jobs.append((f"{tag}sim chase N={n}", lambda n=n, b=bench: run_ms([b, "sim", str(n)])))
            jobs.append((f"{tag}sim chase, game's work N={n}", lambda n=n, b=bench: run_ms([b, "simgame", str(n)])))
            if a.sim_only:
                continue
            for w, h in SIZES:
                jobs.append((f"{tag}sim+draw chase N={n} {w}x{h}",
                             lambda n=n, w=w, h=h, b=bench: run_ms([b, "simdraw", str(n), str(w), str(h)])))
        jobs.append((f"bare Box2D chase N={n}", lambda n=n: bare_box2d(a.box2d, n)))
        jobs.append((f"bare Box2D chase, game's work N={n}", lambda n=n: bare_box2d(a.box2d_culled, n)))
        if engine:
            jobs.append((f"Godot 3 chase N={n}", lambda n=n: engine_ref(a.engine_dir, n)))
    for scene in [] if a.sim_only else ["Level10", "Level9"]:
        for w, h in SIZES:
            for tag, bench, _ in builds:
                jobs.append((f"{tag}draw {scene} {w}x{h}",
                             lambda s=scene, w=w, h=h, b=bench: run_ms([b, "draw", s, str(w), str(h)])))
    if a.window_only:
        jobs = []
    results = {name: [] for name, _ in jobs}
    starts = {} if a.window_only or a.sim_only else \
        {(tag, s, size): [] for tag, _, _ in builds for s in ["MainMenu", "Level10"] for size in SIZES}
    display = Display() if not a.sim_only else None
    windowed = {(tag, name): [] for tag, _, _ in builds for name, *_ in WINDOW_RUNS} if display and display.name else {}
    for rep in range(a.reps):
        print(f"repetition {rep + 1} of {a.reps}", file=sys.stderr, flush=True)
        for name, job in jobs:
            results[name].append(job())
        for tag, _, qelvarin in builds:
            for (t, scene, size), runs in starts.items():
                if t == tag:
                    runs.append(start_and_exit(qelvarin, scene, 1 if scene == "MainMenu" else 60, size))
            if windowed:
                for name, scene, frames, size, script in WINDOW_RUNS:
                    windowed[(tag, name)].append(window_run(qelvarin, display.name, scene, frames, size, script))
                windowed.setdefault((tag, "MainMenu 1280x720"), []).append(
                    window_run(qelvarin, display.name, "MainMenu", 60, (1280, 720), None))
    if display:
        display.close()
    med = {name: statistics.median(v) for name, v in results.items()}
    for name, v in results.items():
        print(f"{name}: {med[name]:.3f} ms (min {min(v):.3f})")
    for (tag, scene, (w, h)), runs in starts.items():
        first = [r[0] for r in runs]
        leave = [r[1] for r in runs]
        peak = [r[2] for r in runs]
        print(f"{tag}start {scene} {w}x{h} exec to first frame: {statistics.median(first):.1f} ms (min {min(first):.1f})")
        print(f"{tag}start {scene} {w}x{h} last frame to exit: {statistics.median(leave):.1f} ms (min {min(leave):.1f})")
        print(f"{tag}peak memory {scene} {w}x{h}: {max(peak):.1f} MB")
    if not windowed and not a.sim_only:
        print("window loop not run: no display and no Xvfb")
    for (tag, name), runs in windowed.items():
        def mid(key):
            return statistics.median(r[key] for r in runs)
        print(f"{tag}window {name}: CPU {mid('cpu'):.2f} ms (p95 {mid('cpu p95'):.2f}), "
              f"wall {mid('wall'):.2f} ms (p95 {mid('wall p95'):.2f}); exec to first presented frame "
              f"{mid('first'):.1f} ms, last frame to exit {mid('exit'):.1f} ms, peak memory "
              f"{max(r['peak'] for r in runs):.1f} MB")
    print("ratios (medians of the same run):")
    for tag, _, _ in [] if a.window_only else builds:
        for n in RATIO_NS:
            full = med[f"{tag}sim chase N={n}"] / med[f"bare Box2D chase N={n}"]
            culled = med[f"{tag}sim chase, game's work N={n}"] / med[f"bare Box2D chase, game's work N={n}"]
            print(f"{tag}our simulation / bare Box2D N={n}: full work {full:.2f}, the game's work {culled:.2f}")
    if a.before and windowed:
        for name in sorted({n for _, n in windowed}):
            now = statistics.median(r["cpu"] for r in windowed[("", name)])
            then = statistics.median(r["cpu"] for r in windowed[("before: ", name)])
            print(f"window {name} CPU / before: {now / then:.2f}")
    if engine:
        for tag, _, _ in builds:
            for n in NS:
                ref = med[f"Godot 3 chase N={n}"]
                for w, h in SIZES:
                    print(f"{tag}our frame {w}x{h} / Godot 3 N={n}: {med[f'{tag}sim+draw chase N={n} {w}x{h}'] / ref:.2f}")
                print(f"{tag}our simulation / Godot 3 N={n}: {med[f'{tag}sim chase N={n}'] / ref:.2f}")
    else:
        print("Godot 3 reference not run: godot3-server is not installed")


if __name__ == "__main__":
    main()
