#!/usr/bin/env bash
# Replays must be exact: plays SCRIPT (default tests/scripts/replay.txt) headless as
# scripts/smoke.sh does, then replays every run file it left in the data folder's replays/
# with --replay, and wants each replay's trace to be the recorded trace record for record up
# to the end of the run (scripts/check_replay.py). A replay must leave the player's data
# folder as it was and write no data folder of its own; a damaged, cut or foreign file is
# refused with status 2, or (cut short) played to where it ends.
#   bash scripts/replay_check.sh BUILD_DIR [SCRIPT]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:?usage: scripts/replay_check.sh BUILD_DIR [SCRIPT]}"
script="${2:-tests/scripts/replay.txt}"
bin="$build_dir/meadow-dash"
name="$(basename "$script" .txt)"
work="out/replay-check-$name-$(basename "$build_dir")"
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "replay_check: FAILED: $*" >&2
  exit 1
}

SMOKE_DATA_DIR="$work/data" bash scripts/smoke.sh "$build_dir" "$script" >/dev/null
recorded="out/$name-$(basename "$build_dir").jsonl"
runs=("$work"/data/replays/run-*.mdreplay)
[[ -f "${runs[0]}" ]] || fail "the script's runs left no replay file in $work/data/replays"
[[ -f "$work/data/replays/best.mdreplay" ]] || fail "no best run's file"

# The player's folder, as it was before the replays.
before="$(cd "$work/data" && find . -type f -print0 | sort -z | xargs -0 sha256sum)"
export XDG_DATA_HOME="$PWD/$work/xdg"
mkdir -p "$XDG_DATA_HOME"
for file in "${runs[@]}" "$work/data/replays/best.mdreplay"; do
  trace="$work/$(basename "$file" .mdreplay).jsonl"
  "$bin" --headless --replay "$file" --trace "$trace" ||
    fail "--replay $file exited with status $?"
  python3 scripts/check_replay.py "$recorded" "$trace" || fail "$file does not replay exactly"
done
after="$(cd "$work/data" && find . -type f -print0 | sort -z | xargs -0 sha256sum)"
[[ "$before" == "$after" ]] || fail "a replay changed the player's data folder"
[[ -z "$(ls -A "$XDG_DATA_HOME")" ]] || fail "a replay wrote a data folder: $(ls -A "$XDG_DATA_HOME")"

# Damaged, foreign and cut-short files.
first="${runs[0]}"
refused() {  # refused FILE WORDS: status 2 and a message holding WORDS
  local status=0 message
  message="$("$bin" --headless --replay "$1" 2>&1 >/dev/null)" || status=$?
  ((status == 2)) || fail "$1 ($2) gave status $status, not 2"
  [[ "$message" == *"$2"* ]] || fail "$1: the message '$message' does not say '$2'"
}
size="$(stat -c %s "$first")"
cp "$first" "$work/damaged.mdreplay"
printf '\xff' | dd of="$work/damaged.mdreplay" bs=1 seek=$((size - 3)) conv=notrunc status=none
refused "$work/damaged.mdreplay" "damaged"
sed '2s/"version":"[^"]*"/"version":"0.0.0-elsewhere"/' "$first" >"$work/foreign.mdreplay"
refused "$work/foreign.mdreplay" "recorded by build 0.0.0-elsewhere"
echo 'not a replay' >"$work/other.mdreplay"
refused "$work/other.mdreplay" "not a Meadow Dash replay"
head -c 40 "$first" >"$work/header-cut.mdreplay"
refused "$work/header-cut.mdreplay" "cut short"
head -c $((size - 20)) "$first" >"$work/cut.mdreplay"
status=0
message="$("$bin" --headless --replay "$work/cut.mdreplay" --trace "$work/cut.jsonl" 2>&1)" ||
  status=$?
((status == 0)) || fail "a file cut short gave status $status: $message"
[[ "$message" == *"cut short"* ]] || fail "a file cut short played without saying so"
python3 scripts/check_replay.py "$recorded" "$work/cut.jsonl" >/dev/null ||
  fail "a file cut short does not replay exactly up to where it ends"
echo "replay_check: passed (${#runs[@]} runs and the best replayed exactly; bad files refused)"
