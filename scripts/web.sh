#!/usr/bin/env bash
# The browser build: installs what is missing, builds the libraries from Debian's source
# packages into a cache (build/web-deps, built once and reused), builds the game for the web
# and serves it on 127.0.0.1, printing the address.
#   bash scripts/web.sh                 everything, then serve (Ctrl-C stops the server)
#   bash scripts/web.sh deps [node|all] only the libraries (node: those the headless build needs)
#   bash scripts/web.sh build [node|page|all]
#                                       node: the headless game for node (build/web/node);
#                                       page: the game page (build/web); all: both
#   bash scripts/web.sh serve [PORT]    serve build/web (default port 8640)
# JOBS=N sets the build jobs (default 4); WEB_PORT the port.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

jobs="${JOBS:-4}"
# WEB_DEPS names another cache folder.
deps="${WEB_DEPS:-$root/build/web-deps}"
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
              python3 python3-fonttools fonts-noto-core fonts-noto-cjk fonts-dejavu-core gzip)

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

# Compiles the given C or C++ files with emcc into one static library, JOBS at a time: no
# configure step (each of its tries would run emcc), only the files the game needs.
emcc_library() {  # emcc_library NAME OUT_DIR CFLAGS FILE...
  local name="$1" out="$2" flags="$3"
  shift 3
  mkdir -p "$out"
  local objects=() commands=() file object compiler
  for file in "$@"; do
    # The object is named after the file's path, so that two files of one name do not meet.
    object="$out/$(echo "${file#"$deps/src/"}" | tr '/+' '__').o"
    objects+=("$object")
    compiler=emcc
    [[ "$file" == *.cc || "$file" == *.cpp ]] && compiler=em++
    commands+=("$compiler $web_cflags $flags -c $file -o $object")
  done
  printf '%s\n' "${commands[@]}" | xargs -P "$jobs" -I{} bash -c '{}' >"$out.log" 2>&1 ||
    die "$name: compiling failed (see $out.log)"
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
  local work="$deps/build/png" files=() f
  rm -rf "$work"
  mkdir -p "$work/include"
  # The library's own choice of features, as its builds make it without a configure step.
  cp "$src/scripts/pnglibconf.h.prebuilt" "$work/include/pnglibconf.h"
  for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans \
           pngwio pngwrite pngwtran pngwutil; do
    files+=("$src/$f.c")
  done
  emcc_library png16 "$work/obj" "-I$work/include -I$src -I$prefix/include \
    -DPNG_ARM_NEON_OPT=0 -DPNG_INTEL_SSE_OPT=0 -DPNG_MIPS_MSA_OPT=0 -DPNG_POWERPC_VSX_OPT=0" \
    "${files[@]}"
  cp "$src/png.h" "$src/pngconf.h" "$work/include/pnglibconf.h" "$prefix/include/"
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

build_fribidi() {
  local src
  src="$(source_of fribidi 'fribidi-*')"
  built fribidi "$src" && return
  echo "web: building FriBidi from $src"
  local work="$deps/build/fribidi" version
  version="$(sed -n "s/^ *version *: *'\([0-9.]*\)'.*/\1/p" "$src/meson.build" | head -n 1)"
  mkdir -p "$work/include"
  sed -e "s/@PACKAGE@/fribidi/; s/@PACKAGE_NAME@/GNU FriBidi/; s/@PACKAGE_BUGREPORT@//" \
    -e "s/@FRIBIDI_VERSION@/$version/; s/@FRIBIDI_MAJOR_VERSION@/${version%%.*}/" \
    -e "s/@FRIBIDI_MINOR_VERSION@/$(echo "$version" | cut -d. -f2)/" \
    -e "s/@FRIBIDI_MICRO_VERSION@/$(echo "$version" | cut -d. -f3)/" \
    -e "s/@FRIBIDI_INTERFACE_VERSION@/4/; s/@SIZEOF_INT@/4/" \
    -e "s/@FRIBIDI_MSVC_BUILD_PLACEHOLDER@/#undef FRIBIDI_BUILT_WITH_MSVC/" \
    "$src/lib/fribidi-config.h.in" >"$work/include/fribidi-config.h"
  emcc_library fribidi "$work/obj" "-I$src/lib -I$work/include -DFRIBIDI_LIB_STATIC \
    -DHAVE_STRING_H -DHAVE_STDLIB_H -DHAVE_MEMSET -DHAVE_MEMMOVE -DHAVE_STRDUP -DHAVE_STDINT_H \
    -DHAVE_INTTYPES_H -DHAVE_STRINGIZE" "$src"/lib/*.c
  mkdir -p "$prefix/include/fribidi"
  cp "$src"/lib/fribidi*.h "$work/include/fribidi-config.h" "$prefix/include/fribidi/"
  stamp fribidi "$src"
}

# FreeType with the modules that read the game's fonts (TrueType and CFF outlines in SFNT
# files), their hinters, the anti-aliased renderer and the gzip reader SFNT asks for.
build_freetype() {
  local src
  src="$(source_of freetype 'freetype-*')"
  built freetype "$src" && return
  echo "web: building FreeType from $src"
  local work="$deps/build/freetype" files=() f
  rm -rf "$work"
  mkdir -p "$work/include/freetype/config"
  printf 'FT_USE_MODULE( %s )\n' "FT_Module_Class, autofit_module_class" \
    "FT_Driver_ClassRec, tt_driver_class" "FT_Driver_ClassRec, cff_driver_class" \
    "FT_Module_Class, psaux_module_class" "FT_Module_Class, psnames_module_class" \
    "FT_Module_Class, pshinter_module_class" "FT_Module_Class, sfnt_module_class" \
    "FT_Renderer_Class, ft_smooth_renderer_class" >"$work/include/freetype/config/ftmodule.h"
  for f in ftbase ftbbox ftbitmap ftdebug ftfstype ftgasp ftglyph ftinit ftmm ftotval ftpatent \
           ftstroke ftsynth ftsystem; do
    files+=("$src/src/base/$f.c")
  done
  for f in autofit/autofit truetype/truetype cff/cff psaux/psaux psnames/psnames \
           pshinter/pshinter sfnt/sfnt smooth/smooth gzip/ftgzip; do
    files+=("$src/src/$f.c")
  done
  # Compressed (WOFF) tables are read with the zlib built above.
  emcc_library freetype "$work/obj" "-DFT2_BUILD_LIBRARY -DFT_CONFIG_OPTION_SYSTEM_ZLIB \
    -I$work/include -I$src/include -I$prefix/include" "${files[@]}"
  rm -rf "$prefix/include/freetype2"
  mkdir -p "$prefix/include/freetype2"
  cp -r "$src/include/ft2build.h" "$src/include/freetype" "$prefix/include/freetype2/"
  cp "$work/include/freetype/config/ftmodule.h" "$prefix/include/freetype2/freetype/config/"
  stamp freetype "$src"
}

# HarfBuzz from its one-file form, with FreeType and without threads.
build_harfbuzz() {
  local src
  src="$(source_of harfbuzz 'harfbuzz-*')"
  built harfbuzz "$src" && return
  echo "web: building HarfBuzz from $src"
  emcc_library harfbuzz "$deps/build/harfbuzz" "-I$prefix/include/freetype2 -DHAVE_FREETYPE=1 \
    -DHAVE_FT_DONE_MM_VAR -DHAVE_FT_GET_VAR_BLEND_COORDINATES \
    -DHAVE_FT_SET_VAR_BLEND_COORDINATES -DHAVE_ATEXIT -DHAVE_UNISTD_H -DHAVE_SYSCONF \
    -DHAVE_GETPAGESIZE -DHB_NO_MT -fno-exceptions -fno-rtti -fno-threadsafe-statics" \
    "$src/src/harfbuzz.cc"
  rm -rf "$prefix/include/harfbuzz"
  mkdir -p "$prefix/include/harfbuzz"
  cp "$src"/src/hb*.h "$prefix/include/harfbuzz/"
  stamp harfbuzz "$src"
}

# SDL2 with its own configuration for this platform (the browser's video and sound, no
# threads): the core and the browser's drivers.
build_sdl() {
  local src
  src="$(source_of libsdl2 'libsdl2-2*')"
  built sdl "$src" && return
  echo "web: building SDL2 from $src"
  local files=() dir
  for dir in . atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file \
             filesystem/emscripten haptic haptic/dummy hidapi joystick joystick/emscripten \
             joystick/virtual libm loadso/dlopen locale locale/emscripten misc misc/emscripten \
             power power/emscripten render render/opengles2 render/software sensor \
             sensor/dummy stdlib thread thread/generic timer timer/unix video video/dummy \
             video/emscripten video/yuv2rgb; do
    files+=("$src/src/$dir"/*.c)
  done
  emcc_library SDL2 "$deps/build/sdl" "-I$src/include -DNDEBUG" "${files[@]}"
  rm -rf "$prefix/include/SDL2"
  mkdir -p "$prefix/include/SDL2"
  cp "$src"/include/*.h "$prefix/include/SDL2/"
  stamp sdl "$src"
}

build_sdl_ttf() {
  local src
  src="$(source_of libsdl2-ttf 'libsdl2-ttf-*')"
  built sdl_ttf "$src" && return
  echo "web: building SDL2_ttf from $src"
  emcc_library SDL2_ttf "$deps/build/sdl_ttf" "-DTTF_USE_HARFBUZZ=1 -I$prefix/include/SDL2 \
    -I$prefix/include/freetype2 -I$prefix/include/harfbuzz" "$src/SDL_ttf.c"
  cp "$src/SDL_ttf.h" "$prefix/include/SDL2/"
  stamp sdl_ttf "$src"
}

# SDL2_mixer without decoders: the game makes its clips from recipes at start.
build_sdl_mixer() {
  local src
  src="$(source_of libsdl2-mixer 'libsdl2-mixer-*')"
  built sdl_mixer "$src" && return
  echo "web: building SDL2_mixer from $src"
  local files=() f
  for f in mixer music effect_position effect_stereoreverse effects_internal utils \
           codecs/load_aiff codecs/load_voc; do
    files+=("$src/src/$f.c")
  done
  emcc_library SDL2_mixer "$deps/build/sdl_mixer" "-I$src/include -I$src/src -I$src/src/codecs \
    -I$prefix/include/SDL2" "${files[@]}"
  cp "$src/include/SDL_mixer.h" "$prefix/include/SDL2/"
  stamp sdl_mixer "$src"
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
  build_fribidi
  build_freetype
  build_harfbuzz
  build_sdl
  build_sdl_ttf
  build_sdl_mixer
}

# --- the game -------------------------------------------------------------------------------

# The page's fonts: the desktop's files cut down to the characters that the game's texts and
# code hold (with every glyph their shaping can reach), e.g. the CJK collection from 20 MB to a
# few hundred kB a face. No text is typed in the game, so no other character is ever shown.
page_fonts() {  # page_fonts FOLDER
  local out="$1/fonts" noto=/usr/share/fonts/truetype/noto dejavu=/usr/share/fonts/truetype/dejavu
  local text="$1/font-text.txt"
  mkdir -p "$out"
  python3 - "$root" "$text" <<'PY'
import pathlib, sys
root = pathlib.Path(sys.argv[1])
chars = set(chr(c) for c in range(0x20, 0x7f))
for folder, pattern in (("assets", "*.json"), ("src", "*.cpp"), ("src", "*.h")):
    for path in (root / folder).rglob(pattern):
        chars.update(c for c in path.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7f)
out = pathlib.Path(sys.argv[2])
text = "".join(sorted(chars))
if not out.exists() or out.read_text(encoding="utf-8") != text:
    out.write_text(text, encoding="utf-8")
PY
  local file name
  for file in "$noto"/NotoSans-{Regular,Bold}.ttf "$noto"/NotoSansArabic-{Regular,Bold}.ttf \
              "$noto"/NotoSansDevanagari-{Regular,Bold}.ttf "$noto"/NotoSansSymbols2-Regular.ttf \
              "$dejavu"/DejaVuSans{,-Bold}.ttf; do
    [[ -f "$file" ]] || die "font $file missing (fonts-noto-core, fonts-dejavu-core)"
    name="$out/$(basename "$file")"
    [[ -f "$name" && "$name" -nt "$text" ]] && continue
    /usr/bin/python3 -m fontTools.subset "$file" --text-file="$text" \
      --layout-features='*' --output-file="$name" || die "cutting $file down failed"
  done
  local cjk=/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc
  [[ -f "$cjk" ]] || die "font $cjk missing (fonts-noto-cjk)"
  # One file per face of the collection, as fontconfig numbers them: JP 0, KR 1, SC 2.
  local face
  for face in 0:jp 1:kr 2:sc; do
    name="$out/NotoSansCJK${face#*:}-Bold.otf"
    [[ -f "$name" && "$name" -nt "$text" ]] && continue
    /usr/bin/python3 -m fontTools.subset "$cjk" --font-number="${face%%:*}" \
      --text-file="$text" --layout-features='*' --output-file="$name" ||
      die "cutting the CJK font down failed"
  done
}

# The page's own files beside the build's, a gzip copy of each (the server sends it to browsers
# that take it; the page fetches the game's copies itself and unpacks them, so that its progress
# bar counts the bytes that travel), the language tables for the page's own words, and
# files.json: the game's files' sizes and their copies'.
page_files() {  # page_files FOLDER
  local dir="$1" file
  cp "$root/src/platform/backend/web/page/shell.html" "$dir/index.html"
  cp "$root/src/platform/backend/web/page/page.js" "$dir/page.js"
  rm -rf "$dir/lang"
  cp -r "$root/assets/lang" "$dir/lang"
  for file in "$dir"/{index.html,page.js,meadow-dash.js,meadow-dash.wasm,meadow-dash.data} \
              "$dir"/lang/*.json; do
    gzip -9 -k -f "$file"
  done
  python3 - "$dir" <<'PY'
import json, os, sys
folder = sys.argv[1]
sizes = {name: {"size": os.path.getsize(os.path.join(folder, name)),
                "gzip": os.path.getsize(os.path.join(folder, name + ".gz"))}
         for name in ("meadow-dash.wasm", "meadow-dash.data", "meadow-dash.js")}
with open(os.path.join(folder, "files.json"), "w") as f:
    json.dump(sizes, f)
PY
  gzip -9 -k -f "$dir/files.json"
}

# One build folder (build/web) for both: the game is compiled once and linked for node
# (build/web/node/meadow-dash.js) and for the page (build/web/index.html and its files).
build_game() {  # build_game node|page|all
  local kind="$1" dir="$root/build/web"
  case "$kind" in
    node | page | all) ;;
    *) die "unknown build '$kind' (node, page or all)" ;;
  esac
  emcmake cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMEADOW_WEB_TARGET="$kind" -DMEADOW_WEB_PREFIX="$prefix" -DMEADOW_BUILD_TESTS=OFF \
    -DMEADOW_BUILD_BENCH=OFF -DMEADOW_PCH=ON >/dev/null || die "configuring $dir failed"
  [[ "$kind" != node ]] && page_fonts "$dir/files"
  cmake --build "$dir" -j "$jobs" || die "building $dir failed"
  [[ "$kind" != node ]] && page_files "$dir"
  echo "web: built $dir ($kind)"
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
      all) deps_all && build_game all ;;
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
