#!/usr/bin/env bash
# Headless daily-challenge run: plays tests/scripts/daily.txt on a given date with seed 7 on a
# fresh data folder and checks its trace against the script's `# expect:` lines.
#   bash scripts/daily_check.sh BUILD_DIR        e.g. build/release
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:?usage: scripts/daily_check.sh BUILD_DIR}"
bin="$build_dir/meadow-dash"
script=tests/scripts/daily.txt
[[ -x "$bin" ]] || { echo "daily: $bin not found; build first (scripts/build.sh)" >&2; exit 1; }

out="$build_dir/daily-check"
rm -rf "$out"
mkdir -p "$out"
status=0
"$bin" --headless --scene game --seed 7 --date 2026-03-01T09:05:07 --data-dir "$out/data" --script "$script" \
  --trace "$out/trace.jsonl" || status=$?
if ((status != 0)); then
  echo "daily: FAILED: $bin exited with status $status" >&2
  exit 1
fi
if ! python3 scripts/check_trace.py --seed 7 "$out/trace.jsonl" "$script"; then
  echo "daily: FAILED: the trace $out/trace.jsonl does not meet $script" >&2
  exit 1
fi
echo "daily: passed ($out/trace.jsonl)"
