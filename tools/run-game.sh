#!/bin/sh
# Runs the game binary. Without a display it runs a short headless demo
# instead and prints where its screenshot went.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: tools/run-game.sh BINARY [ARGS...]" >&2
    exit 2
fi
binary=$1
shift
if [ ! -x "$binary" ]; then
    echo "run-game: no game binary at $binary (build it with 'make build')" >&2
    exit 1
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$binary" "$@"
fi

case " $* " in
    *" --headless "*) exec "$binary" "$@" ;;
esac

shot_dir=$(dirname "$binary")/..
mkdir -p "$shot_dir"
shot=$(cd "$shot_dir" && pwd)/demo.png
echo "run-game: no display found; running a 300-frame headless demo"
"$binary" --headless --frames 300 --screenshot "$shot" "$@"
echo "run-game: demo screenshot: $shot"
