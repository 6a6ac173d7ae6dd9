#!/bin/sh
# Runs each fuzz harness for FUZZ_SECONDS (60 by default) and stops by itself;
# fails when one found a crash, leak, sanitizer report or input slower than
# FUZZ_TIMEOUT seconds. Each harness starts from its seeds in fuzz/corpus and
# the matching files in data/ and tests/data/; what it finds stays in the build
# folder. Inputs may grow to the cap the game puts on what each harness reads,
# so a bomb under the cap can be expressed. FUZZ_TARGETS picks harnesses by
# name (default: all), FUZZ_JOBS runs that many at a time (default 1),
# FUZZ_ARGS adds libFuzzer options.
set -eu

BUILD=${1:-build/fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
TIMEOUT=${FUZZ_TIMEOUT:-10}
JOBS=${FUZZ_JOBS:-1}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
TARGETS=${FUZZ_TARGETS:-"input_script scene template tiled_map tileset project gif still_image feed
    tiled_xml tiled_tileset_file tiled_object_template scene_include texture store sound_clip http_response"}

# Pictures from the network (kPictureBodyCap), the feed (kFeedBodyCap) and a
# response to it with its headers; files the game reads, up to 8 MiB.
max_len() {
    case $1 in
        feed) echo 65536 ;;
        http_response) echo 69632 ;;
        *) echo 8388608 ;;
    esac
}

data_seeds() {
    case $1 in
        scene) echo "$ROOT"/data/scenes/*.json ;;
        template) echo "$ROOT"/data/templates/*.json ;;
        tiled_map) echo "$ROOT"/data/levels/*.tmj ;;
        tileset) echo "$ROOT"/data/levels/*.tsj ;;
        project) echo "$ROOT"/data/project.json ;;
        still_image) echo "$ROOT"/data/textures/*.png "$ROOT"/data/levels/*.png ;;
        tiled_xml) echo "$ROOT"/tests/data/tiled/*.tmx "$ROOT"/tests/data/tiled/*.tsx "$ROOT"/tests/data/tiled/*.tx ;;
        tiled_tileset_file) echo "$ROOT"/tests/data/tiled/*.ts[jx] "$ROOT"/data/levels/*.tsj ;;
        tiled_object_template) echo "$ROOT"/tests/data/tiled/*.tx "$ROOT"/tests/data/tiled/*.tj ;;
        scene_include) echo "$ROOT"/data/scenes/Arena.json "$ROOT"/data/scenes/Showcase.json "$ROOT"/fuzz/corpus/scene/* ;;
        texture) echo "$ROOT"/fuzz/corpus/still_image/* "$ROOT"/data/textures/*.png "$ROOT"/data/levels/*.png \
            "$ROOT"/tests/data/tiled/*.png ;;
        sound_clip) echo "$ROOT"/data/sounds/click.wav "$ROOT"/data/sounds/typing.wav ;;
        *) ;;
    esac
}

# One harness; false on a finding, whose last lines it shows.
fuzz_one() {
    name=$1
    bin="$BUILD/fuzz_$name"
    work="$BUILD/corpus/$name"
    artifacts="$BUILD/artifacts/$name/"
    log="$BUILD/logs/$name.log"
    mkdir -p "$work" "$artifacts" "$BUILD/logs"
    if [ -d "$ROOT/fuzz/corpus/$name" ]; then cp "$ROOT/fuzz/corpus/$name"/* "$work"/; fi
    # shellcheck disable=SC2046
    for seed in $(data_seeds "$name"); do cp "$seed" "$work"/; done
    echo "fuzz: $name for ${SECONDS_EACH}s"
    # shellcheck disable=SC2086
    if ! "$bin" -max_total_time="$SECONDS_EACH" -timeout="$TIMEOUT" -max_len="$(max_len "$name")" -print_final_stats=1 \
        -artifact_prefix="$artifacts" ${FUZZ_ARGS:-} "$work" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz: $name FAILED; the input is in $artifacts, the output in $log" >&2
        return 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
    echo "fuzz: $name clean: ${runs:-?} executions in ${time:-$SECONDS_EACH} s"
}

# FUZZ_JOBS harnesses at a time; every harness runs, and the run fails if any found something.
pids=""
running=0
failed=0
for name in $TARGETS; do
    fuzz_one "$name" &
    pids="$pids $!"
    running=$((running + 1))
    if [ "$running" -ge "$JOBS" ]; then
        for pid in $pids; do wait "$pid" || failed=1; done
        pids=""
        running=0
    fi
done
for pid in $pids; do wait "$pid" || failed=1; done
exit "$failed"
