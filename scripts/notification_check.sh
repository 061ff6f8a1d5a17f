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
  SMOKE_DATA_DIR="$out/data" SMOKE_DATE="$date" bash scripts/smoke.sh "$build_dir" "$script" ||
    { echo "notification: FAILED at the start on $date" >&2; exit 1; }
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
