#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; this is what CI runs.
#   1. release build + ctest
#   2. asan build (AddressSanitizer + UBSan) + ctest
#   3. headless smoke run checked against tests/scripts/smoke.txt, and the world run against
#      tests/scripts/world.txt
#   3b. the settings store's kill test with 20 killed writers
#   3c. every libFuzzer target for a minute (scripts/fuzz.sh), linked from the asan build's
#       objects; the two that play the game from a UBSan-only build (build/fuzz), what they kept
#       played again in the asan build
#   3d. the browser build (scripts/web.sh build all): under node the smoke, world and daily
#       traces equal to the release build's (scripts/web_check.sh); after the window check,
#       the page in headless Chromium (scripts/web_page_check.sh)
#   4. window check: a script played in the window under Xvfb, its captures checked
#   5. soak: autoplay headless, 2 simulated minutes under the sanitizers, an hour in release
#   6. formatting check (clang-format) of src app tests bench tools fuzz
# Every step runs even when an earlier one fails (a step whose build failed skips its tests);
# the summary at the end lists each step, and the exit status is non-zero if any failed.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

jobs="$(nproc 2>/dev/null || echo 2)"
# Line tables are all the sanitizers' reports need; full debug information costs a third more
# compile time.
export DEBUG_INFO="${DEBUG_INFO:-lines}"
mkdir -p out
results=()
ctest_lines=()
failed=0

# Each step's time is counted from the end of the step before it (the first from the start).
step_mark=$SECONDS
record() {  # record NAME STATUS
  local took=$((SECONDS - step_mark))
  step_mark=$SECONDS
  if (($2 == 0)); then
    results+=("ok      $1 (${took} s)")
  else
    results+=("FAILED  $1 (status $2, ${took} s)")
    failed=1
  fi
}

section() {
  echo
  echo "==== $* ===="
}

run_ctest() {  # run_ctest CONFIG [ENV=VALUE...]
  local config="$1" log="out/ctest-$1.log"
  shift
  (cd "build/$config" && env "$@" ctest --output-on-failure -j "$jobs") 2>&1 | tee "$log"
  local status="${PIPESTATUS[0]}"
  local closing
  closing="$(grep -E 'tests passed|No tests were found' "$log" | tail -n 1)"
  ctest_lines+=("$config: ${closing:-ctest printed no result line}")
  if grep -q 'No tests were found' "$log"; then
    return 1
  fi
  return "$status"
}

section "dependencies"
if ! bash scripts/install-deps.sh; then
  echo "test: installing dependencies failed; nothing else can run" >&2
  exit 1
fi

section "release build"
bash scripts/build.sh release
release_built=$?
record "release build" "$release_built"
if ((release_built == 0)); then
  section "release tests"
  run_ctest release
  record "release tests" $?
else
  results+=("skipped release tests (the build failed)")
fi

section "asan build"
bash scripts/build.sh asan
asan_built=$?
record "asan build" "$asan_built"
if ((asan_built == 0)); then
  section "asan tests"
  run_ctest asan ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  record "asan tests" $?
else
  results+=("skipped asan tests (the build failed)")
fi

if ((release_built == 0)); then
  section "headless smoke (release)"
  bash scripts/smoke.sh build/release
  record "headless smoke" $?
  section "headless world run (release)"
  bash scripts/smoke.sh build/release tests/scripts/world.txt
  record "headless world run" $?
else
  results+=("skipped headless smoke (the release build failed)")
fi

# Two simulated minutes of autoplay under the sanitizers (LeakSanitizer at the exit), and an
# hour of it in the release build with the resident memory held flat.
if ((asan_built == 0)); then
  section "soak (asan, 2 simulated minutes)"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    bash scripts/soak.sh 0.034 build/asan
  record "soak (asan)" $?
fi
if ((release_built == 0)); then
  section "soak (release, 1 simulated hour)"
  bash scripts/soak.sh 1 build/release
  record "soak (release)" $?
fi

if ((release_built == 0)); then
  section "settings store kill test (release, 20 writers)"
  bash scripts/kill_test.sh 20 build/release
  record "kill test" $?
else
  results+=("skipped kill test (the release build failed)")
fi

# Every fuzz target for a minute (FUZZ_SECONDS), two at a time to keep within the time budget.
section "fuzzing (clang, libFuzzer)"
if ((asan_built == 0)); then
  FUZZ_BUILD=build/asan FUZZ_JOBS="${FUZZ_JOBS:-2}" bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
  record "fuzzing" $?
else
  results+=("skipped fuzzing (the asan build failed)")
fi

# The browser build: the headless game built for node plays the smoke, world and daily scripts,
# each trace equal to the native build's record for record (scripts/web_check.sh).
web_built=1
if ((release_built == 0)); then
  section "web build for node and the page (emscripten)"
  JOBS="$jobs" bash scripts/web.sh build all
  web_built=$?
  record "web build (node and page)" "$web_built"
  if ((web_built == 0)); then
    section "web headless traces (node against release)"
    bash scripts/web_check.sh build/release build/web/node
    record "web headless traces" $?
  else
    results+=("skipped web headless traces (the web build failed)")
  fi
else
  results+=("skipped web build (the release build failed)")
fi

if ((release_built == 0)); then
  section "window check (release, Xvfb)"
  bash scripts/window_check.sh build/release
  window_checked=$?
  record "window check" "$window_checked"
  # The page plays the window's script in headless Chromium, its trace equal to the window's.
  if ((web_built == 0 && window_checked == 0)); then
    section "web page check (headless Chromium)"
    bash scripts/web_page_check.sh build/web
    record "web page check" $?
  else
    results+=("skipped web page check (the web build or the window check failed)")
  fi
  section "device input (release, Xvfb, xdotool)"
  bash scripts/device_input_check.sh build/release
  record "device input" $?
  section "colour-vision check (release, Xvfb)"
  bash scripts/colour_check.sh build/release
  record "colour check" $?
else
  results+=("skipped window check (the release build failed)")
fi

section "formatting"
mapfile -t sources < <(find src app tests bench tools fuzz -type f \( -name '*.h' -o -name '*.cpp' \) \
  2>/dev/null | sort)
if ((${#sources[@]} == 0)); then
  echo "no sources to check"
  record "formatting (no sources)" 0
else
  clang-format --dry-run --Werror "${sources[@]}" >out/format.log 2>&1
  status=$?
  if ((status == 0)); then
    echo "formatting: ${#sources[@]} files are formatted"
  else
    head -n 30 out/format.log
    echo "formatting: these files differ from .clang-format (all messages: out/format.log):"
    grep -oE '^[^: ]+\.(h|cpp):[0-9]+' out/format.log | cut -d: -f1 | sort -u | sed 's/^/  /'
    echo "formatting: fix with clang-format -i FILE..."
  fi
  record "formatting (${#sources[@]} files)" "$status"
fi

section "summary"
for line in "${results[@]}"; do
  echo "$line"
done
for line in "${ctest_lines[@]}"; do
  echo "$line"
done
echo "test: ${SECONDS} s in all, on $jobs cores"
if ((failed)); then
  echo "test: FAILED"
  exit 1
fi
echo "test: all steps passed"
