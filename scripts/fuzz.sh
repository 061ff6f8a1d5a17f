#!/usr/bin/env bash
# Runs every libFuzzer target for SECONDS each, starting from the seed corpora in
# fuzz/corpus/TARGET (never written to; what the fuzzer learns goes to out/fuzz/TARGET).
# A crash leaves its input in out/fuzz/TARGET/ (crash-*, leak-*, timeout-*) and fails the run;
# a crash found becomes a test: put its input in tests/fuzz_regressions/TARGET/.
#   bash scripts/fuzz.sh SECONDS [TARGET...]      (default: every fuzz/*_fuzz.cpp)
# Builds build/fuzz with clang first (scripts/build.sh fuzz), or with FUZZ_BUILD=DIR only the
# fuzz targets in that build, from its objects (build/asan is made for it). FUZZ_JOBS=N runs N
# targets at once (default 1).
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

build="${FUZZ_BUILD:-build/fuzz}"
mkdir -p out
if [[ "$build" == build/fuzz ]]; then
  bash scripts/build.sh fuzz >out/fuzz-build.log 2>&1
else
  cmake --build "$build" --target fuzz -j "$(nproc 2>/dev/null || echo 2)" >out/fuzz-build.log 2>&1
fi || {
  tail -n 30 out/fuzz-build.log
  echo "fuzz: the fuzz build failed (out/fuzz-build.log)" >&2
  exit 1
}

# Every input of a target that plays the game must do the same whatever ran before it: the
# seeds are played in their order and in the reverse order, each writing what it did
# (MEADOW_FUZZ_RESULTS), and the two must agree.
repeat_check() {  # repeat_check TARGET WORK SEED_DIR...
  local target="$1" work="$2"
  shift 2
  local -a files=()
  mapfile -t files < <(find "$@" -type f 2>/dev/null | sort)
  ((${#files[@]} > 1)) || return 0
  local -a reversed=()
  for ((i = ${#files[@]} - 1; i >= 0; --i)); do reversed+=("${files[i]}"); done
  rm -f "$work/repeat-"*.txt
  ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 MEADOW_FUZZ_RESULTS="$work/repeat-1.txt" \
    "$build/${target}_fuzz" -timeout=20 "${files[@]}" >"$work/repeat-log.txt" 2>&1 || return 1
  ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 MEADOW_FUZZ_RESULTS="$work/repeat-2.txt" \
    "$build/${target}_fuzz" -timeout=20 "${reversed[@]}" >>"$work/repeat-log.txt" 2>&1 || return 1
  sort -u "$work/repeat-1.txt" >"$work/repeat-1.sorted.txt"
  sort -u "$work/repeat-2.txt" >"$work/repeat-2.sorted.txt"
  diff "$work/repeat-1.sorted.txt" "$work/repeat-2.sorted.txt" >&2
}

run_one() {  # run_one TARGET
  local target="$1" work="out/fuzz/$1"
  mkdir -p "$work/corpus"
  rm -f "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*
  local -a seeds=()
  [[ -d "fuzz/corpus/$target" ]] && seeds=("fuzz/corpus/$target")
  [[ -d "tests/fuzz_regressions/$target" ]] && seeds+=("tests/fuzz_regressions/$target")
  # The targets that play the game play each input on a fresh copy of a game built once
  # (fuzz/forked_games.h): the copies' memory is not this process's to check for leaks, and
  # libFuzzer's per-feature weighting would halve the inputs tried. Their copies keep no
  # allocation stacks (recording one writes to a table shared with the game's keeper, and the
  # copy's first write to each of its pages took an eighth of an input's time): a crash found
  # is played again from its input alone with the stacks (below).
  local -a extra=()
  local plays=0 asan=detect_leaks=1:allocator_may_return_null=1
  case "$target" in
    input_state | script_parser)
      extra=(-detect_leaks=0 -entropic=0) plays=1 asan+=:malloc_context_size=0
      ;;
  esac
  if ((plays)) && ! repeat_check "$target" "$work" "${seeds[@]}"; then
    echo "fuzz: $target: FAILED: an input played twice, in another order, did not do the same" >&2
    return 1
  fi
  ASAN_OPTIONS="$asan" MEADOW_FUZZ_RSS_LIMIT_MB=1024 \
    "$build/${target}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=1024 \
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
    echo "fuzz: $target: ${runs:-?} inputs in ${seconds} s${rate}, no crash"
    grep -E '^fuzz: from the ' "$work/log.txt" | sed "s/^fuzz: /fuzz: $target: /"
  else
    echo "fuzz: $target: FAILED (status $status); see $work/log.txt and $work/crash-*" >&2
    grep -E 'ERROR|SUMMARY|runtime error' "$work/log.txt" | head -n 5 >&2
    local found
    found="$(find "$work" -maxdepth 1 -name 'crash-*' -print -quit)"
    if ((plays)) && [[ -n "$found" ]]; then
      ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 \
        "$build/${target}_fuzz" -timeout=20 "$found" >"$work/replay.txt" 2>&1
      echo "fuzz: $target: its input played again alone, with allocation stacks:" \
        "$work/replay.txt (status $?)" >&2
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
