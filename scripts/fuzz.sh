#!/usr/bin/env bash
# Runs every libFuzzer target for SECONDS each, starting from the seed corpora in
# fuzz/corpus/TARGET (never written to; what the fuzzer learns goes to out/fuzz/TARGET).
# A crash leaves its input in out/fuzz/TARGET/ (crash-*, leak-*, timeout-*) and fails the run;
# a crash found becomes a test: put its input in tests/fuzz_regressions/TARGET/.
#   bash scripts/fuzz.sh SECONDS [TARGET...]      (default: every fuzz/*_fuzz.cpp)
# Two builds, both clang with libFuzzer:
#   FUZZ_BUILD (default build/asan): AddressSanitizer + UBSan. Only its fuzz targets are built
#     here, from its objects (scripts/build.sh asan makes it). The targets that do not play the
#     game fuzz in it.
#   FUZZ_PLAY_BUILD (default build/fuzz, made here by scripts/build.sh fuzz): UBSan only. The two
#     targets that play the game fuzz in it: each of their inputs forks a copy of a game, and a
#     process without AddressSanitizer's shadow memory forks several times faster. Everything
#     such a run kept (its corpus and seeds) is then played again in FUZZ_BUILD, so a memory
#     fault is still caught. FUZZ_PLAY_BUILD=build/asan fuzzes them under AddressSanitizer too.
# FUZZ_JOBS=N runs N targets at once (default 1).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

seconds="${1:?usage: fuzz.sh SECONDS [TARGET...]}"
shift
if (($# > 0)); then
  targets=("$@")
else
  mapfile -t targets < <(find fuzz -maxdepth 1 -name '*_fuzz.cpp' -printf '%f\n' | sed 's/_fuzz\.cpp$//' | sort)
fi
jobs="${FUZZ_JOBS:-1}"

build="${FUZZ_BUILD:-build/asan}"
play_build="${FUZZ_PLAY_BUILD:-build/fuzz}"
mkdir -p out
{
  if [[ -f "$build/build.ninja" ]]; then
    cmake --build "$build" --target fuzz -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}"
  else
    bash scripts/build.sh asan
  fi &&
    if [[ "$play_build" == build/fuzz ]]; then
      bash scripts/build.sh fuzz
    elif [[ "$play_build" != "$build" ]]; then
      cmake --build "$play_build" --target fuzz -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}"
    fi
} >out/fuzz-build.log 2>&1 || {
  tail -n 30 out/fuzz-build.log
  echo "fuzz: the fuzz build failed (out/fuzz-build.log)" >&2
  exit 1
}

# Every input of a target that plays the game must do the same whatever ran before it: the
# seeds are played in their order and in the reverse order, each writing what it did
# (MEADOW_FUZZ_RESULTS), and the two must agree.
repeat_check() {  # repeat_check TARGET WORK BUILD SEED_DIR...
  local target="$1" work="$2" in="$3"
  shift 3
  local -a files=()
  mapfile -t files < <(find "$@" -type f 2>/dev/null | sort)
  ((${#files[@]} > 1)) || return 0
  local -a reversed=()
  for ((i = ${#files[@]} - 1; i >= 0; --i)); do reversed+=("${files[i]}"); done
  rm -f "$work/repeat-"*.txt
  ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 MEADOW_FUZZ_RESULTS="$work/repeat-1.txt" \
    "$in/${target}_fuzz" -timeout=20 -detect_leaks=0 "${files[@]}" >"$work/repeat-log.txt" 2>&1 || return 1
  ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 MEADOW_FUZZ_RESULTS="$work/repeat-2.txt" \
    "$in/${target}_fuzz" -timeout=20 -detect_leaks=0 "${reversed[@]}" >>"$work/repeat-log.txt" 2>&1 || return 1
  sort -u "$work/repeat-1.txt" >"$work/repeat-1.sorted.txt"
  sort -u "$work/repeat-2.txt" >"$work/repeat-2.sorted.txt"
  diff "$work/repeat-1.sorted.txt" "$work/repeat-2.sorted.txt" >&2
}

# Plays every input a run of a game-playing target kept (its corpus and seeds) in the
# AddressSanitizer build, with allocation stacks: what the faster build cannot see. Each must
# also do the same in both builds (what it did, written as for the repeat check): a difference
# is a read of memory never written, code whose meaning the optimiser was free to change, or
# something told apart by where it lies in memory (the autopilot once knew the threat it last
# dodged by its address, which a new hurdle could take in one build and not the other).
# FUZZ_COMPARE_BUILDS=0 leaves the comparison out.
replay_kept() {  # replay_kept TARGET WORK SEED_DIR...
  local target="$1" work="$2"
  shift 2
  local -a files=()
  mapfile -t files < <(find "$work/corpus" "$@" -type f 2>/dev/null | sort)
  ((${#files[@]} > 0)) || return 0
  rm -f "$work/kept-"*.txt
  local compare="${FUZZ_COMPARE_BUILDS:-1}"
  local -a results=()
  [[ "$compare" == 1 ]] && results=(MEADOW_FUZZ_RESULTS="$work/kept-asan.txt")
  env "${results[@]}" ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 \
    MEADOW_FUZZ_RSS_LIMIT_MB=1024 UBSAN_OPTIONS=print_stacktrace=1 "$build/${target}_fuzz" -timeout=20 -rss_limit_mb=1024 -detect_leaks=0 "${files[@]}" \
    >"$work/replay.txt" 2>&1
  local status=$?
  if ((status != 0)); then
    local input
    input="$(grep -oE '^Running: .*' "$work/replay.txt" | tail -n 1 | sed 's/^Running: //')"
    echo "fuzz: $target: FAILED: an input the fuzzing kept crashes under AddressSanitizer" \
      "(status $status): ${input:-?}; its report: $work/replay.txt" >&2
    grep -E 'ERROR|SUMMARY|runtime error' "$work/replay.txt" | head -n 5 >&2
    [[ -n "$input" && -f "$input" ]] && cp "$input" "$work/crash-asan-$(basename "$input")"
    return 1
  fi
  if [[ "$compare" != 1 ]]; then
    echo "fuzz: $target: the ${#files[@]} inputs it kept played again in $build (AddressSanitizer): no fault"
    return 0
  fi
  MEADOW_FUZZ_RESULTS="$work/kept-play.txt" "$play_build/${target}_fuzz" -timeout=20 \
    -detect_leaks=0 "${files[@]}" >"$work/kept-log.txt" 2>&1 || {
    echo "fuzz: $target: FAILED: the kept inputs, played again in $play_build, failed" \
      "($work/kept-log.txt)" >&2
    return 1
  }
  sort -u "$work/kept-asan.txt" >"$work/kept-asan.sorted.txt"
  sort -u "$work/kept-play.txt" >"$work/kept-play.sorted.txt"
  if ! diff -q "$work/kept-play.sorted.txt" "$work/kept-asan.sorted.txt" >/dev/null; then
    # The inputs' files, from the digests of the lines that differ (FNV-1a, as the targets).
    local differing
    differing="$(diff "$work/kept-play.sorted.txt" "$work/kept-asan.sorted.txt" |
      grep -oE '^[<>] [0-9a-f]{16}' | cut -c3- | sort -u | python3 -c '
import sys
wanted = set(sys.stdin.read().split())
for name in sys.argv[1:]:
    h = 0xcbf29ce484222325
    for b in open(name, "rb").read()[: 1 << 20]:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    if "%016x" % h in wanted:
        print(name)' "${files[@]}" | head -n 5)"
    echo "fuzz: $target: FAILED: inputs that did not do the same in $play_build and $build:" \
      "${differing//$'\n'/ } ($work/kept-play.sorted.txt, $work/kept-asan.sorted.txt)" >&2
    return 1
  fi
  echo "fuzz: $target: the ${#files[@]} inputs it kept played again in $build (AddressSanitizer):" \
    "no fault, each did the same in both builds"
}

run_one() {  # run_one TARGET
  local target="$1" work="out/fuzz/$1"
  mkdir -p "$work/corpus"
  rm -f "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*
  local -a seeds=()
  [[ -d "fuzz/corpus/$target" ]] && seeds=("fuzz/corpus/$target")
  [[ -d "tests/fuzz_regressions/$target" ]] && seeds+=("tests/fuzz_regressions/$target")
  # The targets that play the game play each input on a fresh copy of a game built once
  # (fuzz/forked_games.h), fuzzing in the build without AddressSanitizer: the copies' memory is
  # not this process's to check for leaks, and libFuzzer's per-feature weighting would halve
  # the inputs tried. Under AddressSanitizer (FUZZ_PLAY_BUILD=build/asan) their copies keep no
  # allocation stacks (recording one writes to a table shared with the game's keeper, and the
  # copy's first write to each of its pages took an eighth of an input's time): a crash found
  # is played again from its input alone, with the stacks, in the AddressSanitizer build.
  local -a extra=()
  local plays=0 in="$build" asan=detect_leaks=1:allocator_may_return_null=1
  case "$target" in
    input_state | script_parser)
      extra=(-detect_leaks=0 -entropic=0) plays=1 in="$play_build" asan+=:malloc_context_size=0
      ;;
  esac
  if ((plays)) && ! repeat_check "$target" "$work" "$in" "${seeds[@]}"; then
    echo "fuzz: $target: FAILED: an input played twice, in another order, did not do the same" >&2
    return 1
  fi
  ASAN_OPTIONS="$asan" UBSAN_OPTIONS=print_stacktrace=1 MEADOW_FUZZ_RSS_LIMIT_MB=1024 \
    "$in/${target}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=1024 \
    "${extra[@]}" -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "${seeds[@]}" \
    >"$work/log.txt" 2>&1
  local status=$?
  local runs
  runs="$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$work/log.txt" | grep -oE '[0-9]+$')"
  if ((status == 0)); then
    # The machine may be shared: the game's copies also say how much processor time they had.
    local cpu rate=""
    cpu="$(grep -oE 'processor time of the fuzzer and the game.s copies: [0-9.]+' "$work/log.txt" |
      grep -oE '[0-9.]+$')"
    [[ -n "$cpu" && -n "$runs" ]] &&
      rate="$(awk -v n="$runs" -v s="$cpu" 'BEGIN { if (s > 0) printf " (%.1f s of processor time: %d inputs a processor minute)", s, n * 60 / s }')"
    echo "fuzz: $target: ${runs:-?} inputs in ${seconds} s in $in${rate}, no crash"
    grep -E '^fuzz: from the ' "$work/log.txt" | sed "s/^fuzz: /fuzz: $target: /"
    if ((plays)) && [[ "$in" != "$build" ]]; then
      replay_kept "$target" "$work" "${seeds[@]}" || status=1
    fi
  else
    echo "fuzz: $target: FAILED (status $status); see $work/log.txt and $work/crash-*" >&2
    grep -E 'ERROR|SUMMARY|runtime error' "$work/log.txt" | head -n 5 >&2
    local found
    found="$(find "$work" -maxdepth 1 -name 'crash-*' -print -quit)"
    if ((plays)) && [[ -n "$found" ]]; then
      ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/${target}_fuzz" -timeout=20 "$found" >"$work/replay.txt" 2>&1
      echo "fuzz: $target: its input played again alone in $build (AddressSanitizer)," \
        "with allocation stacks: $work/replay.txt (status $?)" >&2
    fi
  fi
  return "$status"
}

failed=0
pids=()
for target in "${targets[@]}"; do
  if ((jobs > 1)); then
    run_one "$target" &
    pids+=($!)
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n; done
  else
    run_one "$target" || failed=1
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
if ((failed)); then
  echo "fuzz: FAILED" >&2
  exit 1
fi
echo "fuzz: ${#targets[@]} targets, ${seconds} s each: no crash"
