#!/usr/bin/env bash
# Headless daily-reminder check: starts the game scene twice on one fresh data folder, the
# second time hours later on the same day, checks each trace against
# tests/scripts/notification.txt, and then the reminder file: exactly one reminder pending,
# due 24 hours after the second start.
#   bash scripts/notification_check.sh BUILD_DIR        e.g. build/release
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:?usage: scripts/notification_check.sh BUILD_DIR}"
bin="$build_dir/meadow-dash"
script=tests/scripts/notification.txt
[[ -x "$bin" ]] || { echo "notification: $bin not found; build first (scripts/build.sh)" >&2; exit 1; }

out="$build_dir/notification-check"
rm -rf "$out"
mkdir -p "$out"
for date in 2026-03-01T09:05:07 2026-03-01T20:40:00; do
  trace="$out/trace-$date.jsonl"
  status=0
  "$bin" --headless --scene game --seed 7 --date "$date" --data-dir "$out/data" \
    --script "$script" --trace "$trace" || status=$?
  if ((status != 0)); then
    echo "notification: FAILED: $bin exited with status $status" >&2
    exit 1
  fi
  if ! python3 scripts/check_trace.py --seed 7 "$trace" "$script"; then
    echo "notification: FAILED: the trace $trace does not meet $script" >&2
    exit 1
  fi
done
python3 - "$out/data/notifications.json" <<'PY' || exit 1
import json, sys
pending = json.load(open(sys.argv[1]))["pending"]
ids = [p["notification"]["identifier"] for p in pending]
due = [p["due"] for p in pending]
if ids != [1234] or due != ["2026-03-02T20:40:00"]:
    sys.exit(f"notification: FAILED: pending {ids} due {due}; want [1234] due 2026-03-02T20:40:00")
PY
echo "notification: passed ($out)"
