#!/bin/bash
# Installs what the browser build needs and builds its libraries once, from
# Debian's own source packages, into static wasm archives in a cache outside
# the source tree. A library already built (its stamp present) is skipped.
#
#   QEL_WEB_CACHE  the cache (default ${XDG_CACHE_HOME:-$HOME/.cache}/qelvarin-web)
#   JOBS           parallel compile jobs per library (default 4)
#
# Prints the environment line the build uses with `--print-env`.
set -euo pipefail

CACHE="${QEL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qelvarin-web}"
JOBS="${JOBS:-4}"
PREFIX="$CACHE/prefix"
SRC="$CACHE/src"
WORK="$CACHE/build"
STAMPS="$CACHE/stamps"
LOGS="$CACHE/logs"

# Debian's emscripten finds its JavaScript modules only here, and its own
# library cache is read-only: a writable copy lets it build the variants we
# link (exceptions on, for example).
export NODE_PATH=/usr/share/nodejs
export EM_CACHE="$CACHE/em-cache"
export EM_FROZEN_CACHE=

if [ "${1:-}" = "--print-env" ]; then
    echo "NODE_PATH=$NODE_PATH EM_CACHE=$EM_CACHE EM_FROZEN_CACHE= QEL_WEB_PREFIX=$PREFIX"
    exit 0
fi

log() { echo "web-deps: $*"; }

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    SUDO="missing"
fi
as_root() {
    if [ "$SUDO" = "missing" ]; then
        echo "web-deps: run this script as root or install sudo" >&2
        exit 1
    fi
    $SUDO "$@"
}

# --- packages ---------------------------------------------------------------
# tcl generates SQLite's single-file source; chromium drives the browser tests;
# brotli compresses the page's files; vorbis-tools (oggenc) and python3-fonttools
# make the page's Ogg sounds and its cut font.
PACKAGES="emscripten binaryen nodejs tcl dpkg-dev cmake make build-essential
nlohmann-json3-dev chromium chromium-driver python3 fonts-dejavu-core brotli vorbis-tools python3-fonttools"
missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
updated=0
if [ -n "$missing" ]; then
    log "installing$missing"
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -q
    updated=1
    # shellcheck disable=SC2086
    as_root apt-get install -y -q --no-install-recommends $missing
fi

# --- source entries ---------------------------------------------------------
has_deb_src() {
    grep -rqsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null && return 0
    grep -rqsE '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources 2>/dev/null
}

# The same archives apt already installs from, as source entries.
add_deb_src() {
    local out=/etc/apt/sources.list.d/qelvarin-deb-src
    local found=0
    if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then
        local tmp
        tmp="$(mktemp)"
        for f in /etc/apt/sources.list.d/*.sources; do
            grep -q 'debian' "$f" || continue
            sed -E 's/^Types:.*/Types: deb-src/' "$f" >>"$tmp"
            echo >>"$tmp"
            found=1
        done
        if [ "$found" -eq 1 ]; then
            as_root cp "$tmp" "$out.sources"
            log "no source entries for apt: added $out.sources (deb-src for the archives in use)"
        fi
        rm -f "$tmp"
    fi
    if [ "$found" -eq 0 ] && [ -f /etc/apt/sources.list ]; then
        grep -E '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list | sed -E 's/^([[:space:]]*)deb([[:space:]])/\1deb-src\2/' \
            | as_root tee "$out.list" >/dev/null
        found=1
        log "no source entries for apt: added $out.list (deb-src for the archives in use)"
    fi
    if [ "$found" -eq 0 ]; then
        echo "web-deps: cannot tell which archive apt uses; add deb-src entries by hand" >&2
        exit 1
    fi
}

mkdir -p "$PREFIX/include" "$PREFIX/lib" "$SRC" "$WORK" "$STAMPS" "$LOGS"

# Libraries built by another emscripten may not link with this one's: a new
# version starts the cache afresh.
em_version="$(dpkg-query -W -f='${Version}' emscripten)"
if [ "$(cat "$STAMPS/em-cache" 2>/dev/null)" != "$em_version" ]; then
    rm -f "$STAMPS"/*
    rm -rf "$PREFIX"
    mkdir -p "$PREFIX/include" "$PREFIX/lib"
    log "copying emscripten's library cache to $EM_CACHE"
    rm -rf "$EM_CACHE"
    cp -r /usr/share/emscripten/cache "$EM_CACHE"
    chmod -R u+w "$EM_CACHE"
    echo "$em_version" >"$STAMPS/em-cache"
fi

# Fetches and unpacks a Debian source package; prints its folder. A version
# listed by the security suite but missing from the archive falls back to the
# release's own version.
fetch_source() {
    local pkg="$1" dir="$SRC/$1"
    if [ ! -f "$dir/.unpacked" ]; then
        rm -rf "$dir"
        mkdir -p "$dir"
        local codename
        codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
        if ! (cd "$dir" && apt-get source -q "$pkg" >"$LOGS/source-$pkg.log" 2>&1); then
            log "$pkg: newest source not available, using the $codename release's" >&2
            rm -rf "${dir:?}"/*
            (cd "$dir" && apt-get source -q "$pkg/$codename" >>"$LOGS/source-$pkg.log" 2>&1)
        fi
        touch "$dir/.unpacked"
    fi
    find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

EMCMAKE_FLAGS=(
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$PREFIX"
    -DCMAKE_PREFIX_PATH="$PREFIX"
    -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH
    -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH
    -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_C_FLAGS=-Oz
    -DCMAKE_CXX_FLAGS="-Oz -fexceptions"
)

# The page downloads every byte of these, so they are built for size.
cmake_configure() {
    local name="$1" srcdir="$2"
    shift 2
    rm -rf "${WORK:?}/$name"
    emcmake cmake -S "$srcdir" -B "$WORK/$name" "${EMCMAKE_FLAGS[@]}" "$@"
}

cmake_finish() {
    cmake --build "$WORK/$1" -j "$JOBS"
    cmake --install "$WORK/$1"
}

cmake_build() {
    cmake_configure "$@"
    cmake_finish "$1"
}

# A library's stamp holds a digest of its recipe and of the shared steps and
# flags it builds with, so a changed recipe builds it again.
recipe() {
    { declare -f "build_$1" cmake_configure cmake_finish cmake_build compile_archive; declare -p EMCMAKE_FLAGS; } |
        sha1sum | cut -c1-16
}
is_built() { [ "$(head -n 1 "$STAMPS/$1" 2>/dev/null)" = "$(recipe "$1")" ]; }

# Runs one library's build unless it is built by its current recipe; logs the seconds it took.
build_lib() {
    local name="$1"
    if is_built "$name"; then
        log "$name: cached"
        return 0
    fi
    local start=$SECONDS
    log "$name: building (log: $LOGS/$name.log)"
    if ! "build_$name" >"$LOGS/$name.log" 2>&1; then
        echo "web-deps: $name failed; last lines of $LOGS/$name.log:" >&2
        tail -n 30 "$LOGS/$name.log" >&2
        return 1
    fi
    printf '%s\n%s s\n' "$(recipe "$name")" "$((SECONDS - start))" >"$STAMPS/$name"
    log "$name: built in $((SECONDS - start)) s"
}

build_sdl2() {
    local s
    s="$(fetch_source libsdl2)"
    cmake_build sdl2 "$s" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
        -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF \
        -DSDL_FILESYSTEM=OFF -DSDL_MISC=OFF -DSDL_OPENGL=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF \
        -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF
}

# On the zlib built here: its own copy of zlib would clash with that one at link time.
# Only what a hinted TrueType font needs at normal hinting: the native
# hinter, so no auto-hinter; the build's own config folder comes first.
build_freetype() {
    local s
    s="$(fetch_source freetype)"
    cmake_configure freetype "$s" -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$PREFIX/lib/libz.a" \
        -DZLIB_INCLUDE_DIR="$PREFIX/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON || return 1
    printf 'FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )\n%s\n%s\n' \
        'FT_USE_MODULE( FT_Module_Class, sfnt_module_class )' \
        'FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )' \
        >"$WORK/freetype/include/freetype/config/ftmodule.h"
    cmake_finish freetype
}

# Shaped by harfbuzz as on the desktop, so text has the same widths and kerning there and here.
build_sdl2_ttf() {
    local s
    s="$(fetch_source libsdl2-ttf)"
    cmake_build sdl2_ttf "$s" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
        -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" \
        -Dharfbuzz_INCLUDE_PATH="$PREFIX/include/harfbuzz" -Dharfbuzz_LIBRARY="$PREFIX/lib/libharfbuzz.a"
}

# Its single-file source, with the FreeType helpers SDL2_ttf uses. OpenType
# shaping and kerning stay as on the desktop; what the page's horizontal
# TrueType text never reaches is left out.
build_harfbuzz() {
    local s bdir="$WORK/harfbuzz"
    s="$(fetch_source harfbuzz)"
    rm -rf "$bdir" "$PREFIX/include/harfbuzz"
    mkdir -p "$bdir" "$PREFIX/include/harfbuzz"
    local unused=(NDEBUG NO_ATEXIT NO_BUFFER_MESSAGE NO_BUFFER_SERIALIZE NO_BUFFER_VERIFY NO_BITMAP NO_CFF NO_COLOR
        NO_DRAW NO_ERRNO NO_FACE_COLLECT_UNICODES NO_GETENV NO_MATH NO_META NO_MMAP NO_NAME NO_OPEN NO_SETLOCALE
        NO_OT_FONT_GLYPH_NAMES NO_STYLE NO_SUBSET_LAYOUT NO_VERTICAL NO_VAR NO_AAT NO_LAYOUT_COLLECT_GLYPHS
        NO_LAYOUT_FEATURE_PARAMS NO_MT)
    em++ -Oz "${unused[@]/#/-DHB_}" -DHAVE_FREETYPE=1 -I"$PREFIX/include/freetype2" -c "$s/src/harfbuzz.cc" -o "$bdir/harfbuzz.o" || return 1
    rm -f "$PREFIX/lib/libharfbuzz.a"
    emar rcs "$PREFIX/lib/libharfbuzz.a" "$bdir/harfbuzz.o"
    cp "$s"/src/hb.h "$s"/src/hb-*.h "$PREFIX/include/harfbuzz/"
}

# PNG decodes through the bundled stb_image, so no libpng is built.
build_sdl2_image() {
    local s
    s="$(fetch_source libsdl2-image)"
    cmake_build sdl2_image "$s" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
        -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
        -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
}

# The game's sounds are WAVE files, which need no codec library.
# Ogg Vorbis through the stb decoder that SDL_mixer's own source carries.
build_sdl2_mixer() {
    local s
    s="$(fetch_source libsdl2-mixer)"
    cmake_build sdl2_mixer "$s" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_CMD=OFF
}

build_box2d() {
    local s
    s="$(fetch_source box2d)"
    cmake_build box2d "$s" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}

# The map decoders. zlib, zstd (decompression only) and pugixml are compiled
# file by file: their own builds make shared libraries and programs the
# browser has no use for.
build_zlib() {
    local s
    s="$(fetch_source zlib)"
    compile_archive zlib "$s" libz.a -- adler32 crc32 inflate inffast inftrees zutil || return 1
    cp "$s/zlib.h" "$s/zconf.h" "$PREFIX/include/"
}

build_zstd() {
    local s
    s="$(fetch_source libzstd)"
    local files=()
    for f in "$s"/lib/common/*.c "$s"/lib/decompress/*.c; do
        files+=("${f#"$s"/}")
        files[-1]="${files[-1]%.c}"
    done
    compile_archive zstd "$s" libzstd.a -DZSTD_DISABLE_ASM -DZSTD_LEGACY_SUPPORT=0 -- "${files[@]}" || return 1
    cp "$s/lib/zstd.h" "$s/lib/zstd_errors.h" "$PREFIX/include/"
}

build_pugixml() {
    local s bdir="$WORK/pugixml"
    s="$(fetch_source pugixml)"
    rm -rf "$bdir"
    mkdir -p "$bdir"
    em++ -Oz -fexceptions -c "$s/src/pugixml.cpp" -o "$bdir/pugixml.o" || return 1
    rm -f "$PREFIX/lib/libpugixml.a"
    emar rcs "$PREFIX/lib/libpugixml.a" "$bdir/pugixml.o"
    cp "$s/src/pugixml.hpp" "$s/src/pugiconfig.hpp" "$PREFIX/include/"
}

# Base64 for the maps. Its sources need only the version header that its
# configure step would write; every other choice has a portable default.
build_sodium() {
    local s inc="$PREFIX/include"
    s="$(fetch_source libsodium)"
    local version major minor
    version="$(sed -nE 's/^AC_INIT\(\[libsodium\],\[([0-9.]+)\].*/\1/p' "$s/configure.ac")"
    major="$(sed -nE 's/^SODIUM_LIBRARY_VERSION_MAJOR=([0-9]+)/\1/p' "$s/configure.ac")"
    minor="$(sed -nE 's/^SODIUM_LIBRARY_VERSION_MINOR=([0-9]+)/\1/p' "$s/configure.ac")"
    rm -rf "$inc/sodium" "$inc/sodium.h"
    cp -r "$s/src/libsodium/include/sodium.h" "$s/src/libsodium/include/sodium" "$inc/"
    sed -e "s/@VERSION@/$version/" -e "s/@SODIUM_LIBRARY_VERSION_MAJOR@/$major/" \
        -e "s/@SODIUM_LIBRARY_VERSION_MINOR@/$minor/" -e "s/@SODIUM_LIBRARY_MINIMAL_DEF@//" \
        "$s/src/libsodium/include/sodium/version.h.in" >"$inc/sodium/version.h"
    local files=()
    while IFS= read -r f; do files+=("${f%.c}"); done < <(cd "$s/src/libsodium" && find . -name '*.c' -printf '%P\n' | sort)
    compile_archive sodium "$s/src/libsodium" libsodium.a -DSODIUM_STATIC -DCONFIGURED -DNATIVE_LITTLE_ENDIAN \
        -I"$inc/sodium" -I"$s/src/libsodium/include/sodium" -- "${files[@]}"
}

# compile_archive NAME SRCDIR ARCHIVE [FLAG...] -- FILE...: compiles each
# SRCDIR/FILE.c with emcc, JOBS at a time, into PREFIX/lib/ARCHIVE.
compile_archive() {
    local name="$1" srcdir="$2" archive="$3" bdir="$WORK/$1"
    shift 3
    local flags=()
    while [ "$1" != "--" ]; do flags+=("$1"); shift; done
    shift
    rm -rf "$bdir"
    mkdir -p "$bdir"
    printf '%s\n' "$@" | xargs -P "$JOBS" -I{} sh -c \
        'b="$0" s="$1"; shift; mkdir -p "$(dirname "$b/{}")" && emcc -Oz "$@" -I"$s" -c "$s/{}.c" -o "$b/{}.o"' \
        "$bdir" "$srcdir" "${flags[@]}" || return 1
    rm -f "$PREFIX/lib/$archive"
    find "$bdir" -name '*.o' -print0 | sort -z | xargs -0 emar rcs "$PREFIX/lib/$archive"
}

# Debian ships SQLite's full tree: its single-file source is generated with the
# host compiler and tclsh first, then compiled to wasm. The page is one thread
# and the preference store needs plain tables, transactions, PRAGMA
# integrity_check, table_info and journal_mode, and REINDEX; the rest is left
# out. The options go to configure too, which generates the parser without the
# left-out syntax.
build_sqlite() {
    local s bdir="$WORK/sqlite"
    s="$(fetch_source sqlite3)"
    rm -rf "$bdir"
    mkdir -p "$bdir"
    local options=(-DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 -DSQLITE_MAX_EXPR_DEPTH=0
        -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED
        -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_AUTHORIZATION -DSQLITE_OMIT_COMPLETE
        -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_EXPLAIN -DSQLITE_OMIT_JSON -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_DECLTYPE
        -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_INTROSPECTION_PRAGMAS -DSQLITE_OMIT_WINDOWFUNC
        -DSQLITE_OMIT_DATETIME_FUNCS -DSQLITE_OMIT_INCRBLOB -DSQLITE_OMIT_DESERIALIZE
        -DSQLITE_OMIT_CASE_SENSITIVE_LIKE_PRAGMA -DSQLITE_OMIT_UPSERT)
    (cd "$bdir" && CC=cc CFLAGS="${options[*]}" "$s/configure" --disable-tcl --disable-readline --disable-math \
        >/dev/null && make -j "$JOBS" sqlite3.c >/dev/null) || return 1
    emcc -Oz "${options[@]}" -c "$bdir/sqlite3.c" -o "$bdir/sqlite3.o"
    emar rcs "$PREFIX/lib/libsqlite3.a" "$bdir/sqlite3.o"
    cp "$bdir/sqlite3.h" "$bdir/sqlite3ext.h" "$PREFIX/include/" 2>/dev/null || cp "$bdir/sqlite3.h" "$PREFIX/include/"
}

build_giflib() {
    local s bdir="$WORK/giflib"
    s="$(fetch_source giflib)"
    rm -rf "$bdir"
    mkdir -p "$bdir"
    local objs=()
    for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
        [ -f "$s/$f.c" ] || continue
        emcc -Oz -c "$s/$f.c" -I"$s" -o "$bdir/$f.o"
        objs+=("$bdir/$f.o")
    done
    rm -f "$PREFIX/lib/libgif.a"
    emar rcs "$PREFIX/lib/libgif.a" "${objs[@]}"
    cp "$s/gif_lib.h" "$PREFIX/include/"
}

# Header-only: the headers of the installed Debian package.
build_nlohmann_json() {
    rm -rf "$PREFIX/include/nlohmann"
    cp -r /usr/include/nlohmann "$PREFIX/include/"
}

need_sources=0
for lib in sdl2 freetype harfbuzz sdl2_ttf sdl2_image sdl2_mixer box2d sqlite giflib nlohmann_json zlib zstd pugixml sodium; do
    is_built "$lib" || need_sources=1
done
if [ "$need_sources" -eq 1 ]; then
    if ! has_deb_src; then
        add_deb_src
        updated=0
    fi
    if [ "$updated" -eq 0 ]; then
        as_root apt-get update -q
    fi
fi

total_start=$SECONDS
# SDL2's configure step is long and single-threaded, so the other libraries
# build beside it; the SDL2 add-ons follow it side by side.
failed=0
wait_all() {
    local pid
    for pid in "$@"; do
        wait "$pid" || failed=1
    done
}
build_lib sdl2 &
first=$!
(build_lib zlib && build_lib freetype && build_lib harfbuzz && build_lib box2d && build_lib sqlite && build_lib giflib &&
    build_lib nlohmann_json && build_lib zstd && build_lib pugixml && build_lib sodium) &
wait_all "$first" "$!"
if [ "$failed" -eq 0 ]; then
    build_lib sdl2_ttf &
    ttf=$!
    build_lib sdl2_image &
    image=$!
    build_lib sdl2_mixer &
    wait_all "$ttf" "$image" "$!"
fi
if [ "$failed" -ne 0 ]; then
    echo "web-deps: some libraries failed to build" >&2
    exit 1
fi
log "libraries ready in $PREFIX ($((SECONDS - total_start)) s)"
