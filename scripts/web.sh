#!/usr/bin/env bash
# Builds the game for the browser into build/web/ (zorvotown.html, .js, .wasm, .data), installing what
# is missing first. Options:
#   --serve [PORT]   then serves build/web/ on 127.0.0.1 (port 8080 by default)
#   --test           then runs the browser test (tests/web/browser_test.js) in Debian's Chromium,
#                    driven by playwright-core from the npm registry, installed into build/web/test
#   --shots DIR      with --test: the test's screenshots (start, map, place) go to DIR
# SDL2, zlib and SQLite are built for the browser from Debian's own source packages, fetched with
# apt-get source into build/web/deps under a private apt state (nothing system-wide changes); the
# content is built by the desktop release build's tools and preloaded into the page.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
serve=0
port=8080
test=0
shots=""
while [ $# -gt 0 ]; do
  case "$1" in
    --serve)
      serve=1
      if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then port="$2"; shift; fi
      ;;
    --test) test=1 ;;
    --shots)
      [ $# -gt 1 ] || { echo "web.sh: --shots needs a folder" >&2; exit 2; }
      shots="$2"
      shift
      ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

./scripts/deps.sh
need=()
web_packages=(emscripten dpkg-dev tcl xz-utils python3)
[ "$test" -eq 1 ] && web_packages+=(chromium)
for p in "${web_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
# Any node with npm serves the test (the machine may carry its own); Debian's when there is none.
if [ "$test" -eq 1 ] && ! { command -v node && command -v npm; } >/dev/null; then need+=(nodejs npm); fi
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${need[@]}"
fi

# Debian's emscripten runs on Debian's node modules, and must not fetch its own files with node's fetch
# (the test's own node keeps its usual settings).
user_node_options="${NODE_OPTIONS:-}"
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS="$user_node_options --no-experimental-fetch"
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8
web="$root/build/web"
deps="$web/deps"
prefix="$deps/prefix"
mkdir -p "$deps" "$prefix/lib" "$prefix/include"

# 1. Debian's sources of the libraries, with an apt state of our own.
if [ ! -f "$deps/src/.fetched" ]; then
  apt_dir="$deps/apt"
  mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" \
    "$apt_dir/etc/sources.list.d" "$apt_dir/etc/preferences.d" "$deps/src"
  # The machine's own Debian mirror and release, as deb-src lines.
  mirror="$(grep -hE '^[[:space:]]*(URIs:|deb )' /etc/apt/sources.list /etc/apt/sources.list.d/*.sources \
    /etc/apt/sources.list.d/*.list 2>/dev/null | grep -oE 'https?://[^ ]+/debian/?' | head -n1 || true)"
  mirror="${mirror:-http://deb.debian.org/debian}"
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  echo "deb-src $mirror $codename main" >"$apt_dir/etc/sources.list"
  apt_opts=(-o "Dir::State=$apt_dir/state" -o "Dir::Cache=$apt_dir/cache"
    -o "Dir::Etc::SourceList=$apt_dir/etc/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/etc/sources.list.d"
    -o "Dir::Etc::PreferencesParts=$apt_dir/etc/preferences.d" -o "Debug::NoLocking=1")
  apt-get "${apt_opts[@]}" update -q
  (cd "$deps/src" && apt-get "${apt_opts[@]}" source -q libsdl2 zlib sqlite3)
  touch "$deps/src/.fetched"
fi
src_of() { find "$deps/src" -maxdepth 1 -type d -name "$1-*" | sort | head -n1; }

# 2. The libraries, built for the browser.
if [ ! -f "$prefix/lib/libSDL2.a" ]; then
  echo "== SDL2 for the web"
  rm -rf "$deps/sdl-build"
  emcmake cmake -S "$(src_of libsdl2)" -B "$deps/sdl-build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF >"$deps/sdl-configure.log"
  cmake --build "$deps/sdl-build" -j"$jobs" >"$deps/sdl-build.log"
  cmake --install "$deps/sdl-build" >/dev/null
fi
if [ ! -f "$prefix/lib/libz.a" ]; then
  echo "== zlib for the web"
  z="$(src_of zlib)"
  rm -rf "$deps/zlib-build" && mkdir -p "$deps/zlib-build"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
    trees uncompr zutil; do
    emcc -O2 -DHAVE_UNISTD_H -c "$z/$f.c" -o "$deps/zlib-build/$f.o"
  done
  emar rcs "$prefix/lib/libz.a" "$deps/zlib-build"/*.o
  cp "$z/zlib.h" "$z/zconf.h" "$prefix/include/"
fi
if [ ! -f "$prefix/lib/libsqlite3.a" ]; then
  echo "== SQLite for the web"
  # The source package holds the source tree: its own build makes the single-file form first.
  rm -rf "$deps/sqlite-build" && mkdir -p "$deps/sqlite-build"
  (cd "$deps/sqlite-build" && "$(src_of sqlite3)/configure" --disable-tcl >configure.log &&
    make -j"$jobs" sqlite3.c >make.log)
  # One thread, no shared memory: the browser's file system keeps the rollback journal.
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL=1 \
    -c "$deps/sqlite-build/sqlite3.c" -o "$deps/sqlite-build/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$deps/sqlite-build/sqlite3.o"
  cp "$deps/sqlite-build/sqlite3.h" "$prefix/include/"
fi
# Header-only libraries and OpenAL's headers (Debian's, from libopenal-dev, for the extension names
# the audio backend looks up at run time) from Debian's packages; the toolchain's OpenAL serves them.
for h in nlohmann stb AL; do
  [ -e "$prefix/include/$h" ] || cp -r "/usr/include/$h" "$prefix/include/$h"
done

# 3. The content, built by the desktop tools.
echo "== content (desktop release tools)"
[ -f /work/ccache.env ] && . /work/ccache.env
cmake --preset release >/dev/null
cmake --build build/release -j"$jobs" --target zorvo_content_game zorvo_sounds_game

# 4. The game for the browser.
echo "== game for the web"
emcmake cmake -S . -B "$web/game" -DCMAKE_BUILD_TYPE=Release -DZORVO_WEB_PREFIX="$prefix" \
  -DZORVO_WEB_ASSETS="$root/build/release/app/assets" >/dev/null
cmake --build "$web/game" -j"$jobs" --target zorvotown
for f in zorvotown.html zorvotown.js zorvotown.wasm zorvotown.data; do
  cp "$web/game/app/$f" "$web/$f"
done
cp "$web/zorvotown.html" "$web/index.html"
# The offline service worker, marked with this build's files so that a new build replaces them.
mark="$(cat "$web"/zorvotown.{html,js,wasm,data} | sha256sum | cut -c1-16)"
sed "s/@BUILD@/$mark/" app/web/sw.js >"$web/sw.js"
ls -l "$web"/zorvotown.* | awk '{print $5, $9}'

if [ "$test" -eq 1 ]; then
  echo "== browser test"
  mkdir -p "$web/test"
  if [ ! -d "$web/test/node_modules/playwright-core" ]; then
    [ -f "$web/test/package.json" ] || echo '{"private": true}' >"$web/test/package.json"
    (cd "$web/test" && env -u NODE_PATH NODE_OPTIONS="$user_node_options" \
      npm install --no-audit --no-fund --loglevel=error playwright-core)
  fi
  env -u NODE_PATH NODE_OPTIONS="$user_node_options" node tests/web/browser_test.js "$web" ${shots:+"$shots"}
fi

if [ "$serve" -eq 1 ]; then
  echo "== serving build/web on http://127.0.0.1:$port/"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$web"
fi
