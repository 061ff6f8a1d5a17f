#!/usr/bin/env bash
# Headless smoke test: plays tests/scripts/smoke.txt (or the script given) with seed 7 on a
# fresh data folder and checks the trace against the `# expect:` / `# expect-not:` lines of
# that script (see scripts/check_trace.py). The run starts in the scene of the script's
# `# expect: start ... scene=X` line, and on the date of its `# date: YYYY-MM-DDTHH:MM:SS`
# line if it has one. SMOKE_DATE overrides that date; SMOKE_DATA_DIR names a data folder that
# is used as it is (not emptied), for a run that follows an earlier one.
#   bash scripts/smoke.sh BUILD_DIR [SCRIPT]     e.g. build/release tests/scripts/world.txt
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:?usage: scripts/smoke.sh BUILD_DIR [SCRIPT]}"
bin="$build_dir/meadow-dash"
# The headless build for node (scripts/web.sh build node) runs under node.
runner=("$bin")
if [[ ! -x "$bin" && -f "$bin.js" ]]; then
  runner=(node --no-experimental-fetch "$bin.js")
  bin="$bin.js"
fi
script="${2:-tests/scripts/smoke.txt}"
name="$(basename "$script" .txt)"

[[ -x "$bin" || "$bin" == *.js ]] || { echo "smoke: $bin not found; build first (scripts/build.sh)" >&2; exit 1; }
[[ -f "$script" ]] || { echo "smoke: $script not found" >&2; exit 1; }

mkdir -p out
trace="out/$name-$(basename "$build_dir").jsonl"
rm -f "$trace"

# A fresh data folder: the run starts from a new installation and leaves nothing elsewhere.
data="${SMOKE_DATA_DIR:-}"
if [[ -z "$data" ]]; then
  data="out/$name-data-$(basename "$build_dir")"
  rm -rf "$data"
fi

# The scene to start in is the one the script expects in its start record (default: boot).
scene="$(sed -n 's/^# expect: start .*scene=\([a-z]*\).*/\1/p' "$script" | head -n 1)"

date_options=()
date="${SMOKE_DATE:-$(sed -n 's/^# date: *\([0-9T:-]*\) *$/\1/p' "$script" | head -n 1)}"
[[ -n "$date" ]] && date_options=(--date "$date")

status=0
"${runner[@]}" --headless --seed 7 --scene "${scene:-boot}" "${date_options[@]}" --data-dir "$data" \
  --script "$script" --trace "$trace" || status=$?
if ((status != 0)); then
  echo "smoke: FAILED: $bin exited with status $status" >&2
  exit 1
fi
if ! python3 scripts/check_trace.py --seed 7 "$trace" "$script"; then
  echo "smoke: FAILED: the trace $trace does not meet $script" >&2
  exit 1
fi
echo "smoke: passed ($trace)"
