#!/bin/sh
# The tree's C++ style (.clang-format). With --check: fails, naming the files,
# where an include block is out of order. Without: sorts every include block
# and formats the lines changed since BASE (default main; none: no lines) with
# git clang-format.
# The rest of the tree keeps its layout until a change touches it.
set -eu
cd "$(dirname "$0")/.."
mode=fix
base=main
for arg in "$@"; do
    case "$arg" in
        --check) mode=check ;;
        --base=*) base=${arg#--base=} ;;
        *) echo "usage: tools/format.sh [--check] [--base=REV]" >&2; exit 2 ;;
    esac
done
command -v clang-format >/dev/null || { echo "clang-format is not installed (apt-get install clang-format)" >&2; exit 1; }

# One --lines range per include line: clang-format then sorts those blocks and touches nothing else.
sorted_includes() {
    ranges=$(grep -n '^#include' "$1" | cut -d: -f1 | sed 's/.*/--lines=&:&/' | tr '\n' ' ')
    if [ -z "$ranges" ]; then cat "$1"; else clang-format --style=file $ranges "$1"; fi
}

unsorted=""
for f in $(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' | sort -u); do
    out=$(sorted_includes "$f")
    if [ "$out" != "$(cat "$f")" ]; then
        if [ "$mode" = check ]; then
            unsorted="$unsorted $f"
        else
            printf '%s\n' "$out" > "$f"
        fi
    fi
done
if [ "$mode" = check ]; then
    [ -z "$unsorted" ] && exit 0
    echo "include blocks out of order (make format sorts them):" >&2
    for f in $unsorted; do echo "  $f" >&2; done
    exit 1
fi
if [ "$base" != none ] && git rev-parse --verify -q "$base" >/dev/null; then
    git clang-format --quiet "$base" -- src tests bench fuzz || true
fi
