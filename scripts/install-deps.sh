#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Meadow Dash needs.
# Idempotent: packages already installed are skipped, so a warm machine does nothing.
# Runs apt-get as root, or through sudo otherwise; `apt-get update` runs once, and only
# when something is missing.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential g++ cmake ninja-build pkg-config git
  # window, input, audio, GL loading, maths
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libglm-dev
  # settings store, web request, PNG files, replay files (zlib), text shaping and fonts lookup
  libsqlite3-dev libcurl4-openssl-dev libpng-dev zlib1g-dev libfribidi-dev libfontconfig-dev libharfbuzz-dev
  # desktop notifications over the session bus
  libsystemd-dev
  # JSON, command line, formatting
  nlohmann-json3-dev libcli11-dev libfmt-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzzing: clang with libFuzzer and the sanitizers' runtime
  clang libclang-rt-14-dev
  # fonts for the eleven interface languages
  fonts-noto-core fonts-noto-cjk
  # a virtual display and Mesa's software OpenGL for window tests, formatting, trace checks
  xvfb xauth libgl1-mesa-dri clang-format python3
  # real mouse and keyboard events for the device-input check
  xdotool
  # contact sheets of every screen in every language (scripts/lang_shots.sh)
  imagemagick
  # a throwaway certificate for the local https server of the notice-fetch tests
  openssl
  # the browser build (scripts/web.sh): the WebAssembly compiler, its optimiser and node
  # modules, the tools that unpack Debian's source packages of its libraries, tcl for SQLite's
  # amalgamation, and a browser for the page's tests; fonttools cuts the CJK font down for the
  # page
  emscripten binaryen node-acorn dpkg-dev tcl chromium python3-fonttools fonts-dejavu-core
)

die() {
  echo "install-deps: error: $*" >&2
  exit 1
}

is_installed() {
  [[ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null)" == [ih]i* ]]
}

command -v dpkg-query >/dev/null 2>&1 ||
  die "dpkg-query not found: this script needs a Debian (bookworm) system with apt-get."
command -v apt-get >/dev/null 2>&1 ||
  die "apt-get not found: this script needs a Debian (bookworm) system with apt-get."

missing=()
for pkg in "${PACKAGES[@]}"; do
  is_installed "$pkg" || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all ${#PACKAGES[@]} packages are installed; nothing to do."
  exit 0
fi

if [[ "$(id -u)" -eq 0 ]]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  die "not root and sudo is not available; run as root: apt-get install ${missing[*]}"
fi

export DEBIAN_FRONTEND=noninteractive
echo "install-deps: missing ${#missing[@]} package(s): ${missing[*]}"
echo "install-deps: running apt-get update"
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q ||
  die "apt-get update failed (is the Debian package mirror reachable?)"

# Name the packages that the package lists do not know before trying to install anything.
unknown=()
for pkg in "${missing[@]}"; do
  candidate="$(apt-cache policy "$pkg" 2>/dev/null | awk '/Candidate:/ {print $2}')"
  [[ -n "$candidate" && "$candidate" != "(none)" ]] || unknown+=("$pkg")
done
((${#unknown[@]} == 0)) ||
  die "no installable version of: ${unknown[*]} (this list is written for Debian bookworm)"

echo "install-deps: installing ${missing[*]}"
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}" ||
  die "apt-get install failed for: ${missing[*]}"

still_missing=()
for pkg in "${missing[@]}"; do
  is_installed "$pkg" || still_missing+=("$pkg")
done
((${#still_missing[@]} == 0)) || die "still not installed after apt-get: ${still_missing[*]}"
echo "install-deps: installed ${#missing[@]} package(s)."
