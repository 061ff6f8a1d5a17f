#!/usr/bin/env bash
# Configures and builds one configuration with Ninja.
#   bash scripts/build.sh [release|debug|asan|fuzz]    (default: release)
# Build folders: build/release, build/debug, build/asan (AddressSanitizer + UBSan, built with
# clang and ready for libFuzzer, so that scripts/fuzz.sh can link its targets from the same
# objects: `FUZZ_BUILD=build/asan bash scripts/fuzz.sh 60`), build/fuzz (the fuzz targets with
# UBSan only).
# JOBS=N sets the number of build jobs (default: the core count).
# Extra arguments after the configuration go to cmake at configure time.
# DEBUG_INFO=lines builds with line tables only instead of full debug information: enough for
# the sanitizers' and a debugger's file:line, and a third less compile time (CI uses it).
set -euo pipefail
cd "$(dirname "$0")/.."

config="${1:-release}"
shift || true

case "$config" in
  release) build_type=RelWithDebInfo; extra=(-DMEADOW_SANITIZE=OFF) ;;
  debug) build_type=Debug; extra=(-DMEADOW_SANITIZE=OFF) ;;
  asan)
    build_type=Debug
    extra=(-DMEADOW_SANITIZE=ON -DMEADOW_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++)
    ;;
  # The libFuzzer targets only, built with clang and UBSan without ASan: the targets that play
  # the game fuzz here (scripts/fuzz.sh), a game's copy forking several times faster.
  fuzz)
    build_type=RelWithDebInfo
    extra=(-DMEADOW_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DMEADOW_BUILD_TESTS=OFF -DMEADOW_BUILD_BENCH=OFF)
    ;;
  *)
    echo "build: unknown configuration '$config' (expected release, debug, asan or fuzz)" >&2
    exit 2
    ;;
esac

[[ -f CMakeLists.txt ]] || { echo "build: no CMakeLists.txt in $(pwd)" >&2; exit 1; }
command -v cmake >/dev/null 2>&1 || { echo "build: cmake not found; run scripts/install-deps.sh" >&2; exit 1; }
command -v ninja >/dev/null 2>&1 || { echo "build: ninja not found; run scripts/install-deps.sh" >&2; exit 1; }

# Always given, so that a build folder configured with the other kind does not keep it.
case "${DEBUG_INFO:-full}" in
  full) g=-g ;;
  lines) g=-g1 ;;
  *) echo "build: DEBUG_INFO must be full or lines" >&2; exit 2 ;;
esac
# The sanitizer build is optimised a little (-O1, as the sanitizers advise): its tests ran 2.5
# times faster and its fuzzers 2.7 times, for a quarter more compile time.
debug_opt=""
[[ "$config" == asan ]] && debug_opt="-O1 "
extra+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 $g -DNDEBUG" "-DCMAKE_CXX_FLAGS_DEBUG=$debug_opt$g")

dir="build/$config"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

echo "build: configuring $config in $dir ($build_type)"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "${extra[@]}" "$@"
echo "build: building $config with $jobs jobs"
targets=()
[[ "$config" == fuzz ]] && targets=(--target fuzz)
cmake --build "$dir" -j "$jobs" "${targets[@]}"
echo "build: $config done ($dir)"
