#!/bin/sh
# Renders the drawing baseline with the game as built from a git revision:
#   tools/make-draw-baseline.sh REV
# builds REV in a temporary worktree under build/ and writes one screenshot per
# scene into tests/data/draw-baseline/. A revision without the crowded chase
# scene gets this tree's copy of it, so any revision with the headless
# screenshot options can make the baseline.
set -eu
rev="${1:?usage: tools/make-draw-baseline.sh REV}"
top="$(git rev-parse --show-toplevel)"
out="$top/tests/data/draw-baseline"
work="$top/build/draw-baseline-src"
bin="$top/build/draw-baseline-bin"
jobs="${JOBS:-4}"

cleanup() { git -C "$top" worktree remove --force "$work" 2>/dev/null || true; }
trap cleanup EXIT
cleanup
git -C "$top" worktree add --detach "$work" "$rev" >/dev/null
if [ ! -f "$work/data/scenes/Chase.json" ]; then
    cp "$top/data/scenes/Chase.json" "$work/data/scenes/Chase.json"
    python3 - "$work/data/project.json" <<'PY'
import json, sys
path = sys.argv[1]
project = json.load(open(path))
project["scenes"].append({"name": "Chase", "file": "scenes/Chase.json"})
open(path, "w").write(json.dumps(project, indent=2) + "\n")
PY
fi
cmake -S "$work" -B "$bin" -DCMAKE_BUILD_TYPE=Release -DQEL_TESTS=OFF >/dev/null
cmake --build "$bin" -j "$jobs" --target qelvarin >/dev/null
mkdir -p "$out"
data="$(mktemp -d)"
# Each scene as tests/platform/DrawBaseline_test.cpp shoots it.
for scene in MainMenu Level3 Level10 Chase; do
    rm -rf "$data"/*
    "$bin/qelvarin" --headless --scene "$scene" --frames 60 --window 1280x720 --seed 1 \
        --data-dir "$data" --screenshot "$out/$scene.png" >/dev/null
done
rm -rf "$data"
git -C "$top" rev-parse "$rev" > "$out/REVISION"
echo "baseline of $(cat "$out/REVISION") in $out"
