#!/bin/sh
# Replays one recording with two game binaries (a Debug and a Release build)
# and fails unless both end in the same state dump and the same final
# screenshot, byte for byte. The scene, screen size, seed and frame time come
# from the recording's own header line.
set -eu

if [ $# -ne 3 ]; then
    echo "usage: tools/replay-compare.sh BINARY_A BINARY_B RECORDING" >&2
    exit 2
fi
a=$1
b=$2
recording=$3
for bin in "$a" "$b"; do
    if [ ! -x "$bin" ]; then
        echo "replay-compare: no game binary at $bin" >&2
        exit 1
    fi
done
options=$(sed -n 's/^# \(--scene .*\)$/\1/p' "$recording" | head -n 1)
if [ -z "$options" ]; then
    echo "replay-compare: $recording has no '# --scene ...' header line" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
replay() {
    # A fresh data folder each time: no saved progress carries over.
    # shellcheck disable=SC2086
    SDL_AUDIODRIVER=dummy "$1" --headless $options --input "$recording" --data-dir "$work/$2/data" \
        --dump-state "$work/$2/state.json" --screenshot "$work/$2/last.png" > "$work/$2.out" 2>&1 || {
        echo "replay-compare: $1 failed:" >&2
        cat "$work/$2.out" >&2
        exit 1
    }
}
mkdir -p "$work/a" "$work/b"
replay "$a" a
replay "$b" b

status=0
for f in state.json last.png; do
    if cmp "$work/a/$f" "$work/b/$f"; then
        echo "replay-compare: $f identical"
    else
        echo "replay-compare: $f differs between $a and $b" >&2
        status=1
    fi
done
if [ "$status" -ne 0 ]; then
    diff "$work/a/state.json" "$work/b/state.json" >&2 || true
fi
exit "$status"
