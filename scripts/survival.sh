#!/usr/bin/env bash
# The autopilot's survival figure: RUNS seeded headless runs (seeds 1..RUNS), each played by the
# autopilot from the menu until its first game over or CAP_MINUTES of simulated time; prints
# the seconds the path moved in each run and their median, with the core count.
#   bash scripts/survival.sh [BUILD_DIR] [RUNS] [CAP_MINUTES]
set -euo pipefail
build="${1:-build/release}"
runs="${2:-50}"
cap="${3:-15}"
game="$build/meadow-dash"
[[ -x "$game" ]] || { echo "survival: no $game (build it first)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
jobs="$(( $(nproc) > 4 ? 4 : $(nproc) ))"

play_one() {
  local seed="$1"
  mkdir -p "$work/$seed"
  # A few seconds more than the cap for the menu, the loading wait and the countdowns.
  "$game" --headless --autoplay --seed "$seed" --data-dir "$work/$seed" \
    --seconds "$(( cap * 60 + 60 ))" --trace "$work/$seed/trace.jsonl" > /dev/null 2>&1 || true
  python3 - "$work/$seed/trace.jsonl" "$seed" "$cap" > "$work/$seed/result" <<'EOF'
import json, re, sys
path, seed, cap = sys.argv[1], sys.argv[2], float(sys.argv[3]) * 60
line = re.compile(r"autopilot: run 1 over after ([0-9.]+) s running")
for record in map(json.loads, open(path)):
    match = record.get("kind") == "log" and line.match(record.get("text", ""))
    if match:
        print(seed, match.group(1), "over")
        break
else:
    print(seed, cap, "capped")
EOF
}
export -f play_one
export game work cap
seq 1 "$runs" | xargs -P "$jobs" -I{} bash -c 'play_one {}'
cat "$work"/*/result | sort -n | python3 -c '
import statistics, sys
rows = [line.split() for line in sys.stdin]
seconds = [float(r[1]) for r in rows]
capped = sum(1 for r in rows if r[2] == "capped")
for seed, s, how in rows:
    print(f"seed {seed:>3}: {float(s):8.1f} s {how}")
print(f"runs {len(rows)}, median {statistics.median(seconds):.1f} s survived "
      f"(min {min(seconds):.1f}, max {max(seconds):.1f}); {capped} reached the cap")
'
echo "cores: $(nproc)"
