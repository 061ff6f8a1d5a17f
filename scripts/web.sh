#!/usr/bin/env bash
# The browser build: installs what is missing, builds the libraries from Debian's source
# packages into a cache (build/web-deps, built once and reused), builds the game for the web
# and serves it on 127.0.0.1, printing the address.
#   bash scripts/web.sh                 everything, then serve (Ctrl-C stops the server)
#   bash scripts/web.sh deps [node|all] only the libraries (node: those the headless build needs)
#   bash scripts/web.sh build [node|page|all]
#                                       node: the headless game for node (build/web-node);
#                                       page: the game page (build/web)
#   bash scripts/web.sh serve [PORT]    serve build/web (default port 8640)
# JOBS=N sets the build jobs (default 4); WEB_PORT the port.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

jobs="${JOBS:-4}"
deps="$root/build/web-deps"
prefix="$deps/prefix"
# Debian's emscripten needs its node packages (acorn) on NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The libraries are optimised; none uses threads.
web_cflags="-O2"

die() {
  echo "web: error: $*" >&2
  exit 1
}

# --- installing -----------------------------------------------------------------------------

# Debian packages: the compiler, its optimiser, its node modules, a browser for the page's
# tests, the tools that unpack source packages, and tcl for SQLite's amalgamation.
WEB_PACKAGES=(emscripten binaryen nodejs node-acorn chromium dpkg-dev tcl cmake ninja-build
              python3 fonts-noto-core fonts-noto-cjk)

is_installed() {
  [[ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null)" == [ih]i* ]]
}

as_root() {
  if [[ "$(id -u)" -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    die "not root and sudo is not available; run as root: $*"
  fi
}

# apt-get source needs deb-src lines; ours go in a file of our own.
ensure_sources() {
  if apt-get source --print-uris -q zlib >/dev/null 2>&1; then return; fi
  echo "web: adding Debian's source packages to apt's sources (meadow-dash-src.sources)"
  as_root tee /etc/apt/sources.list.d/meadow-dash-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q || die "apt-get update failed"
}

install_packages() {
  local missing=()
  for pkg in "${WEB_PACKAGES[@]}"; do
    is_installed "$pkg" || missing+=("$pkg")
  done
  # node may come from elsewhere than Debian; then the package is not needed.
  if command -v node >/dev/null 2>&1; then
    local kept=()
    for pkg in "${missing[@]}"; do [[ "$pkg" == nodejs ]] || kept+=("$pkg"); done
    missing=("${kept[@]}")
  fi
  if ((${#missing[@]} > 0)); then
    echo "web: installing ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q || die "apt-get update failed"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
      "${missing[@]}" || die "apt-get install failed for: ${missing[*]}"
  fi
  command -v emcc >/dev/null || die "emcc not found after installing emscripten"
  ensure_sources
}

# --- the libraries, from Debian's source packages -------------------------------------------

# Unpacks a source package once into build/web-deps/src; prints its folder.
source_of() {  # source_of PACKAGE GLOB
  local pkg="$1" glob="$2" dir
  mkdir -p "$deps/src"
  dir="$(find "$deps/src" -maxdepth 1 -type d -name "$glob" | sort | tail -n 1)"
  if [[ -z "$dir" ]]; then
    (cd "$deps/src" && apt-get source -q "$pkg" >"$deps/src/$pkg.log" 2>&1) ||
      die "apt-get source $pkg failed (see $deps/src/$pkg.log)"
    dir="$(find "$deps/src" -maxdepth 1 -type d -name "$glob" | sort | tail -n 1)"
  fi
  [[ -n "$dir" ]] || die "no source folder $glob after apt-get source $pkg"
  echo "$dir"
}

# A library is rebuilt only when its stamp is missing or names another source folder.
built() {  # built NAME SOURCE_DIR
  [[ -f "$prefix/stamps/$1" && "$(cat "$prefix/stamps/$1")" == "$2" ]]
}
stamp() {
  mkdir -p "$prefix/stamps"
  echo "$2" >"$prefix/stamps/$1"
}

# Compiles the given C files of a folder with emcc into one static library.
emcc_library() {  # emcc_library NAME OUT_DIR CFLAGS FILE...
  local name="$1" out="$2" flags="$3"
  shift 3
  mkdir -p "$out"
  local objects=() file
  for file in "$@"; do objects+=("$out/$(basename "${file%.c}").o"); done
  for file in "$@"; do
    echo "emcc $web_cflags $flags -c $file -o $out/$(basename "${file%.c}").o"
  done | xargs -P "$jobs" -I{} bash -c '{}' || die "$name: compiling failed"
  for object in "${objects[@]}"; do [[ -f "$object" ]] || die "$name: $object was not built"; done
  mkdir -p "$prefix/lib"
  rm -f "$prefix/lib/lib$name.a"
  emar rcs "$prefix/lib/lib$name.a" "${objects[@]}"
}

build_zlib() {
  local src
  src="$(source_of zlib 'zlib-*')"
  built zlib "$src" && return
  echo "web: building zlib from $src"
  local files=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
           inftrees trees uncompr zutil; do
    files+=("$src/$f.c")
  done
  emcc_library z "$deps/build/zlib" "-I$src -DHAVE_UNISTD_H" "${files[@]}"
  mkdir -p "$prefix/include"
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
  stamp zlib "$src"
}

build_png() {
  local src
  src="$(source_of libpng1.6 'libpng1.6-*')"
  built png "$src" && return
  echo "web: building libpng from $src"
  rm -rf "$deps/build/png"
  emcmake cmake -S "$src" -B "$deps/build/png" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$web_cflags" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    >"$deps/build/png.log" 2>&1 || die "libpng: configure failed (see $deps/build/png.log)"
  cmake --build "$deps/build/png" -j "$jobs" >>"$deps/build/png.log" 2>&1 &&
    cmake --install "$deps/build/png" >>"$deps/build/png.log" 2>&1 ||
    die "libpng: build failed (see $deps/build/png.log)"
  stamp png "$src"
}

build_sqlite() {
  local src
  src="$(source_of sqlite3 'sqlite3-*')"
  built sqlite "$src" && return
  echo "web: building SQLite from $src"
  local work="$deps/build/sqlite"
  rm -rf "$work"
  mkdir -p "$work"
  # The amalgamation (one sqlite3.c) is made by the source package's own build.
  (cd "$work" && "$src/configure" --disable-tcl >configure.log 2>&1 &&
    make sqlite3.c >make.log 2>&1) || die "SQLite: making sqlite3.c failed (see $work)"
  # One thread; exclusive locking, so that the log's index lives in memory instead of a
  # shared-memory file (the browser's file systems have no shared mappings).
  emcc_library sqlite3 "$work/obj" "-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_LOCKING_MODE=1 -DSQLITE_ENABLE_COLUMN_METADATA=0" "$work/sqlite3.c"
  mkdir -p "$prefix/include"
  cp "$work/sqlite3.h" "$prefix/include/"
  stamp sqlite "$src"
}

# The header-only libraries come from the host's Debian packages: their folders are linked
# into the prefix, so that the host's C library headers stay out of the web build.
link_headers() {
  mkdir -p "$prefix/include"
  local dir
  for dir in nlohmann fmt glm CLI; do
    [[ -d "/usr/include/$dir" ]] || die "/usr/include/$dir missing (scripts/install-deps.sh installs it)"
    ln -sfn "/usr/include/$dir" "$prefix/include/$dir"
  done
}

deps_node() {
  link_headers
  build_zlib
  build_png
  build_sqlite
}

deps_all() {
  deps_node
}

# --- the game -------------------------------------------------------------------------------

build_game() {  # build_game node|page
  local kind="$1" dir
  case "$kind" in
    node) dir="$root/build/web-node" ;;
    page) dir="$root/build/web" ;;
    *) die "unknown build '$kind' (node or page)" ;;
  esac
  emcmake cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMEADOW_WEB_TARGET="$kind" -DMEADOW_WEB_PREFIX="$prefix" -DMEADOW_BUILD_TESTS=OFF \
    -DMEADOW_BUILD_BENCH=OFF -DMEADOW_PCH=ON >/dev/null || die "configuring $dir failed"
  cmake --build "$dir" -j "$jobs" || die "building $dir failed"
  echo "web: built $dir"
}

serve() {
  local port="${1:-${WEB_PORT:-8640}}"
  [[ -f build/web/index.html ]] || die "build/web/index.html missing: bash scripts/web.sh build page"
  python3 scripts/web_server.py --root build/web --port "$port"
}

command="${1:-all}"
shift || true
case "$command" in
  install) install_packages ;;
  deps)
    install_packages
    case "${1:-all}" in
      node) deps_node ;;
      all) deps_all ;;
      *) die "deps node|all" ;;
    esac
    ;;
  build)
    install_packages
    case "${1:-all}" in
      node) deps_node && build_game node ;;
      page) deps_all && build_game page ;;
      all) deps_all && build_game node && build_game page ;;
      *) die "build node|page|all" ;;
    esac
    ;;
  serve) serve "$@" ;;
  all)
    install_packages
    deps_all
    build_game page
    serve "$@"
    ;;
  *) die "unknown command '$command' (deps, build, serve or nothing)" ;;
esac
