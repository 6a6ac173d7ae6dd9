#!/bin/sh
# What a browser downloads for the game's page: raw, and as the .gz and .br
# copies that make web lays beside each file and the page's server sends.
set -eu
dir="${1:-build/web}"
total=0
total_gz=0
total_br=0
size_of() { if [ -f "$1" ]; then wc -c <"$1"; else echo 0; fi; }
for f in qelvarin.html qelvarin.js qelvarin.wasm qelvarin.data; do
    size=$(size_of "$dir/$f")
    gz=$(size_of "$dir/$f.gz")
    br=$(size_of "$dir/$f.br")
    total=$((total + size))
    total_gz=$((total_gz + gz))
    total_br=$((total_br + br))
    printf 'page size: %-14s %9d bytes, %9d gzip, %9d brotli\n' "$f" "$size" "$gz" "$br"
done
printf 'page size: %-14s %9d bytes, %9d gzip, %9d brotli\n' "before menu" "$total" "$total_gz" "$total_br"
# Fetched once the menu shows.
f=qelvarin-levels.data
printf 'page size: %-14s %9d bytes, %9d gzip, %9d brotli\n' "$f" "$(size_of "$dir/$f")" "$(size_of "$dir/$f.gz")" \
    "$(size_of "$dir/$f.br")"
