#!/bin/sh
# Runs the frame benchmarks and prints the runtime / bare Box2D time ratio per size.
set -eu
bin="$1"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$bin" --benchmark_format=console --benchmark_out="$out" --benchmark_out_format=json
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
times = {}
for r in runs:
    name, size = r["name"].split("/")[:2]
    times[(name, size)] = r["real_time"]
for size in sorted({s for _, s in times}, key=int):
    rt, bx = times.get(("BM_RuntimeFrame", size)), times.get(("BM_Box2DFrame", size))
    if rt and bx:
        print(f"N={size}: runtime {rt:.1f} us, bare Box2D {bx:.1f} us, ratio {rt / bx:.2f}")
PY
