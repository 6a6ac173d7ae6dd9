#!/bin/sh
# What a browser downloads for the game's page, as served and gzip-compressed.
set -eu
dir="${1:-build/web}"
total=0
total_gz=0
for f in qelvarin.html qelvarin.js qelvarin.wasm qelvarin.data; do
    size=$(wc -c <"$dir/$f")
    gz=$(gzip -9 -c "$dir/$f" | wc -c)
    total=$((total + size))
    total_gz=$((total_gz + gz))
    printf 'page size: %-14s %9d bytes, %9d gzip\n' "$f" "$size" "$gz"
done
printf 'page size: %-14s %9d bytes, %9d gzip\n' "all" "$total" "$total_gz"
