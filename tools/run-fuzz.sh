#!/bin/sh
# Runs each fuzz harness for FUZZ_SECONDS (60 by default) and stops by itself;
# fails on the first crash, leak, sanitizer report or input slower than
# FUZZ_TIMEOUT seconds. Each harness starts from its seeds in fuzz/corpus and
# the matching files in data/; what it finds stays in the build folder.
# FUZZ_TARGETS picks harnesses by name (default: all), FUZZ_ARGS adds
# libFuzzer options.
set -eu

BUILD=${1:-build/fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
TIMEOUT=${FUZZ_TIMEOUT:-10}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
TARGETS=${FUZZ_TARGETS:-"input_script scene template tiled_map tileset project gif still_image feed"}

data_seeds() {
    case $1 in
        scene) echo "$ROOT"/data/scenes/*.json ;;
        template) echo "$ROOT"/data/templates/*.json ;;
        tiled_map) echo "$ROOT"/data/levels/*.tmj ;;
        tileset) echo "$ROOT"/data/levels/*.tsj ;;
        project) echo "$ROOT"/data/project.json ;;
        still_image) echo "$ROOT"/data/textures/*.png "$ROOT"/data/levels/*.png ;;
        *) ;;
    esac
}

for name in $TARGETS; do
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
    if ! "$bin" -max_total_time="$SECONDS_EACH" -timeout="$TIMEOUT" -print_final_stats=1 \
        -artifact_prefix="$artifacts" ${FUZZ_ARGS:-} "$work" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz: $name FAILED; the input is in $artifacts, the output in $log" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
    echo "fuzz: $name clean: ${runs:-?} executions in ${time:-$SECONDS_EACH} s"
done
