#!/usr/bin/env bash
# Builds the browser version of the game into build/web/ (index.html, the
# wasm module, the asset packages, each under a name with its content's hash,
# with gzip and brotli copies) with Debian's emscripten.
#
#   scripts/web.sh                 build build/web/
#   scripts/web.sh --serve [PORT]  build, then serve it on http://127.0.0.1:PORT/ (default 8080),
#                                  precompressed as a web host would
#
# Emscripten's own library ports download from the internet, so the libraries
# the game links (SDL2, SDL2_image with libpng and zlib, SDL2_ttf with
# freetype, SDL2_mixer with its built-in Ogg decoder, Box2D, SQLite) are
# compiled here from Debian's source packages. They are built once into a
# cache folder named after their versions (ZX_WEB_DEPS, default
# ~/.cache/zephyrix/web-deps): a later run with the same versions, also from
# another clone, reuses it.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SERVE=0
PORT=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --serve)
      SERVE=1
      if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then PORT="$2"; shift; fi
      ;;
    -h | --help)
      sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "web.sh: unknown option $1" >&2
      exit 2
      ;;
  esac
  shift
done

JOBS="${JOBS:-$(( $(nproc) < 5 ? $(nproc) : 5 ))}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# --- packages ---------------------------------------------------------------
# The desktop toolchain and the asset pipeline come from setup.sh; the web
# build adds emscripten, the tools that unpack Debian sources and tclsh (the
# SQLite sources make their single-file build with it).
"$ROOT/scripts/setup.sh"
# The packaging cuts the fonts down (fonttools) and writes brotli copies.
PACKAGES=(emscripten node-acorn dpkg-dev tcl xz-utils python3 python3-brotli python3-fonttools)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# --- source packages ----------------------------------------------------------
# apt-get source needs deb-src lines: the same mirrors and suites as the
# machine's Debian deb entries (one-line lists and deb822 .sources files).
SRC_LIST=/etc/apt/sources.list.d/zephyrix-deb-src.sources
if ! apt-get indextargets 2>/dev/null | grep -q '^Identifier: Sources'; then
  tmp="$(mktemp)"
  python3 - "$tmp" <<'EOF'
import glob, re, sys
stanzas = []
for f in glob.glob('/etc/apt/sources.list.d/*.sources'):
    for st in open(f).read().split('\n\n'):
        if re.search(r'^Types:.*\bdeb\b', st, re.M) and re.search(r'^URIs:.*debian', st, re.M):
            if not re.search(r'^Enabled:\s*no', st, re.M | re.I):
                stanzas.append(re.sub(r'^Types:.*$', 'Types: deb-src', st.strip(), flags=re.M))
for f in ['/etc/apt/sources.list'] + glob.glob('/etc/apt/sources.list.d/*.list'):
    try:
        lines = open(f).read().splitlines()
    except OSError:
        continue
    for line in lines:
        m = re.match(r'^deb\s+(\[[^]]*\]\s+)?(\S*debian\S*)\s+(\S+)\s+(.+)$', line.strip())
        if m:
            opts = m.group(1) or ''
            signed = re.search(r'signed-by=(\S+?)[\s\]]', opts)
            st = 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s' % (m.group(2), m.group(3), m.group(4))
            if signed:
                st += '\nSigned-By: %s' % signed.group(1)
            stanzas.append(st)
if not stanzas:
    sys.exit('no Debian deb entry in the apt sources to mirror as deb-src')
open(sys.argv[1], 'w').write('\n\n'.join(stanzas) + '\n')
EOF
  $SUDO install -m 644 "$tmp" "$SRC_LIST"
  rm -f "$tmp"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
fi

SOURCES=(zlib libpng1.6 freetype libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer box2d sqlite3)

# Versions the archive offers for one source package, newest first.
versions_of() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -u |
    python3 -c '
import sys, functools, subprocess
vs = [l.strip() for l in sys.stdin if l.strip()]
def cmp(a, b):
    if a == b: return 0
    return -1 if subprocess.call(["dpkg", "--compare-versions", a, "lt", b]) == 0 else 1
print("\n".join(sorted(vs, key=functools.cmp_to_key(cmp), reverse=True)))'
}

EMCC_VERSION="$(dpkg-query -W -f='${Version}' emscripten)"
# Bump when the way the libraries are configured below changes.
RECIPE=1
key_text="recipe $RECIPE emscripten $EMCC_VERSION"
for p in "${SOURCES[@]}"; do
  v="$(versions_of "$p" | tr '\n' ' ')"
  [ -n "$v" ] || { echo "web.sh: the archive has no source package $p" >&2; exit 1; }
  key_text+=" $p=$v"
done
KEY="$(printf '%s' "$key_text" | sha256sum | cut -c1-16)"
DEPS_ROOT="${ZX_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/zephyrix/web-deps}"
DEPS="$DEPS_ROOT/$KEY"
PREFIX="$DEPS/prefix"

# --- emscripten -------------------------------------------------------------
# A cache of our own: Debian's prebuilt system libraries, linked in, with a
# writable lock. Debian's acorn lives outside the node of nodesource builds.
export EM_CACHE="$DEPS/emcache"
if [ ! -f "$EM_CACHE/sysroot_install.stamp" ]; then
  rm -rf "$EM_CACHE"
  mkdir -p "$EM_CACHE"
  cp -as /usr/share/emscripten/cache/. "$EM_CACHE/"
  rm -f "$EM_CACHE/cache.lock"
  touch "$EM_CACHE/cache.lock"
fi
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER # ccache does not know emcc's flags

FLAGS="-O2"
cmake_dep() { # NAME SRC [cmake options...]
  local name="$1" src="$2"
  shift 2
  [ -f "$DEPS/log/$name.done" ] && return 0
  echo "== $name"
  emcmake cmake -S "$src" -B "$DEPS/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" -DBUILD_SHARED_LIBS=OFF "$@" >"$DEPS/log/$name.configure" 2>&1 ||
    { tail -30 "$DEPS/log/$name.configure"; return 1; }
  cmake --build "$DEPS/build/$name" -j "$JOBS" >"$DEPS/log/$name.build" 2>&1 ||
    { tail -30 "$DEPS/log/$name.build"; return 1; }
  cmake --install "$DEPS/build/$name" >"$DEPS/log/$name.install" 2>&1 ||
    { tail -30 "$DEPS/log/$name.install"; return 1; }
  touch "$DEPS/log/$name.done"
}

# Each step leaves a stamp, so a build cut short goes on where it stopped.
build_deps() {
  mkdir -p "$DEPS/src" "$DEPS/log" "$PREFIX"
  local p v got
  if [ ! -f "$DEPS/log/sources.done" ]; then
    rm -rf "$DEPS/src"
    mkdir -p "$DEPS/src"
    : >"$DEPS/versions.txt"
  fi
  for p in "${SOURCES[@]}"; do
    [ -f "$DEPS/log/sources.done" ] && break
    got=""
    # The newest version whose files the mirror still holds.
    for v in $(versions_of "$p"); do
      if (cd "$DEPS/src" && apt-get source -qq "$p=$v" >"$DEPS/log/$p.source" 2>&1); then
        got="$v"
        break
      fi
    done
    [ -n "$got" ] || { cat "$DEPS/log/$p.source" >&2; echo "web.sh: no source of $p could be fetched" >&2; return 1; }
    echo "$p $got" >>"$DEPS/versions.txt"
  done
  touch "$DEPS/log/sources.done"
  local S="$DEPS/src"
  dir() { find "$S" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

  if [ ! -f "$DEPS/log/zlib.done" ]; then
    echo "== zlib"
    # Its own configure: the CMake build wants Windows files the Debian sources leave out.
    (cd "$(dir zlib)" && emconfigure ./configure --static --prefix="$PREFIX" &&
      emmake make -j "$JOBS" libz.a && emmake make install) >"$DEPS/log/zlib.build" 2>&1 ||
      { tail -30 "$DEPS/log/zlib.build"; return 1; }
    touch "$DEPS/log/zlib.done"
  fi
  cmake_dep libpng "$(dir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_ROOT="$PREFIX" -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
  cmake_dep freetype "$(dir freetype)" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
  cmake_dep SDL2 "$(dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
  local common=(-DSDL2_DIR="$PREFIX/lib/cmake/SDL2")
  cmake_dep SDL2_image "$(dir libsdl2-image)" "${common[@]}" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DPNG_PNG_INCLUDE_DIR="$PREFIX/include" -DPNG_LIBRARY="$PREFIX/lib/libpng16.a" \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
  cmake_dep SDL2_ttf "$(dir libsdl2-ttf)" "${common[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" \
    -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a"
  cmake_dep SDL2_mixer "$(dir libsdl2-mixer)" "${common[@]}" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
  cmake_dep box2d "$(dir box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

  # SQLite: its single-file build is made by the host tools, then compiled
  # for the browser. One thread, no extensions; the rollback journal, since
  # the browser's file system has no shared memory for a write-ahead log.
  if [ ! -f "$DEPS/log/sqlite3.done" ]; then
  echo "== sqlite3"
  local sq
  sq="$(dir sqlite3)"
  (cd "$sq" && { [ -f Makefile ] || ./configure --disable-tcl >"$DEPS/log/sqlite3.configure" 2>&1; } &&
    make sqlite3.c >"$DEPS/log/sqlite3.build" 2>&1) || { tail -30 "$DEPS/log/sqlite3.build"; return 1; }
  mkdir -p "$DEPS/build/sqlite3"
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$sq/sqlite3.c" -o "$DEPS/build/sqlite3/sqlite3.o"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$DEPS/build/sqlite3/sqlite3.o"
  cp "$sq/sqlite3.h" "$sq/sqlite3ext.h" "$PREFIX/include/"
  touch "$DEPS/log/sqlite3.done"
  fi

  # rapidjson is headers only: the very headers the desktop build uses.
  mkdir -p "$PREFIX/lib/cmake/RapidJSON"
  cp -r /usr/include/rapidjson "$PREFIX/include/"
  cat >"$PREFIX/lib/cmake/RapidJSON/RapidJSONConfig.cmake" <<EOF
set(RAPIDJSON_INCLUDE_DIRS "$PREFIX/include")
set(RapidJSON_INCLUDE_DIRS "$PREFIX/include")
EOF
  touch "$DEPS/.complete"
}

if [ ! -f "$DEPS/.complete" ]; then
  echo "Building the web libraries into $DEPS"
  build_deps
else
  echo "Web libraries: $DEPS"
fi

# --- the game -------------------------------------------------------------------
BUILD="$ROOT/build/web-build"
OUT="$ROOT/build/web"
# A build configured against other libraries (another version, another cache) starts afresh.
if [ "$(cat "$BUILD/.web-deps" 2>/dev/null)" != "$DEPS" ]; then rm -rf "$BUILD"; fi
mkdir -p "$BUILD"
echo "$DEPS" >"$BUILD/.web-deps"
emcmake cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZX_BUILD_TESTS=OFF -DZX_BUILD_BENCH=OFF \
  -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
  -DSQLite3_INCLUDE_DIR="$PREFIX/include" -DSQLite3_LIBRARY="$PREFIX/lib/libsqlite3.a" >"$ROOT/build/web-configure.log" 2>&1 ||
  { tail -40 "$ROOT/build/web-configure.log"; exit 1; }
cmake --build "$BUILD" -j "$JOBS"

# Debian's python, which has the packaging's modules.
/usr/bin/python3 "$ROOT/tools/web_pack.py" --assets "$BUILD/assets" --game "$BUILD" --page "$ROOT/web" --out "$OUT"
echo "Built $OUT:"
(cd "$OUT" && ls -l | grep -v '\.gz$\|\.br$')

if [ "$SERVE" = 1 ]; then
  echo "Serving on http://127.0.0.1:$PORT/ (Ctrl-C stops)"
  exec /usr/bin/python3 "$ROOT/tools/web_serve.py" --port "$PORT" "$OUT"
fi
