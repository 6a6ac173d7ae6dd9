#!/bin/sh
# Installs every Debian package the build, the tests and the tools need.
# Skips what is already present; works as root or through sudo.
# tiled is the level designers' map editor; the tests also use its command
# line to check that every map opens. clang and its runtime libraries build
# the fuzz harnesses (libFuzzer).
set -eu

PACKAGES="
build-essential cmake pkg-config
libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
libbox2d-dev libsqlite3-dev libcurl4-openssl-dev libgif-dev nlohmann-json3-dev libpng-dev libjpeg-dev
libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev zlib1g-dev
libzstd-dev libpugixml-dev libsodium-dev
fonts-dejavu-core
tiled
clang libclang-rt-14-dev
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    echo "deps: all packages present"
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "deps: missing packages:$missing" >&2
    echo "deps: run this script as root or install sudo" >&2
    exit 1
fi

echo "deps: installing$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
