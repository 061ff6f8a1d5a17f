#!/usr/bin/env bash
# Soak: HOURS of simulated play by the autopilot, headless, with the trace written and the
# settings in their database; a snapshot every simulated minute holds the resident memory.
# Passes when the resident memory stays within 1 MB from the end of the first run on (from the
# tenth minute on when no run ends) and, with a sanitizer build, when LeakSanitizer finds
# nothing at the exit.
#   bash scripts/soak.sh HOURS [BUILD_DIR]        default build/release
set -euo pipefail
cd "$(dirname "$0")/.."
hours="${1:?usage: soak.sh HOURS [BUILD_DIR]}"
build="${2:-build/release}"
game="$build/meadow-dash"
[[ -x "$game" ]] || { echo "soak: no $game (build it first)" >&2; exit 2; }
out="out/soak-$(basename "$build")"
rm -rf "$out"
mkdir -p "$out"
minutes=$(python3 -c "import math; print(max(1, math.ceil(float('$hours') * 60)))")
{
  echo "autoplay on"
  for ((i = 0; i < minutes; ++i)); do printf 'wait 60\nsnapshot\n'; done
} > "$out/soak.txt"
started=$(date +%s.%N)
# The game runs under python only for its peak resident memory (getrusage), which the snapshots,
# a minute apart, would miss if it were a moment's spike.
python3 -c 'import resource, subprocess, sys
status = subprocess.call(sys.argv[2:], stderr=open(sys.argv[1] + "/stderr.txt", "w"))
with open(sys.argv[1] + "/peak-kb.txt", "w") as out:
    print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, file=out)
sys.exit(status)' "$out" "$game" --headless --seed 11 --data-dir "$out/data" \
  --script "$out/soak.txt" --trace "$out/trace.jsonl" || {
  status=$?
  tail -20 "$out/stderr.txt" >&2
  echo "soak: FAILED: the game exited with status $status" >&2
  exit 1
}
took=$(python3 -c "import time; print(round(time.time() - $started, 1))")
python3 - "$out/trace.jsonl" "$hours" "$took" "$(nproc)" "$(cat "$out/peak-kb.txt")" <<'EOF'
import json, re, sys
path, hours, took, cores = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
peak_kb = int(sys.argv[5])
samples, runs, first_run_over = [], 0, None
for line in open(path):
    record = json.loads(line)
    if record["kind"] == "log" and re.match(r"autopilot: run \d+ over", record.get("text", "")):
        runs += 1
        if first_run_over is None:
            first_run_over = record["t"]
    elif record["kind"] == "snapshot":
        samples.append((record["t"], record["residentKb"]))
# Flat from the end of the first run on; when the autopilot never dies (one run the whole soak),
# from the tenth minute on, when the run's own start is long done.
settled = first_run_over if first_run_over is not None else 600
since = "the first run" if first_run_over is not None else "the tenth minute"
after = [kb for t, kb in samples if t >= settled]
print(f"soak: {hours:g} simulated hours in {took} s on {cores} cores, {runs} runs ended, "
      f"{len(samples)} memory samples")
if not samples:
    sys.exit("soak: FAILED: no snapshot in the trace")
highest = max(kb for _, kb in samples)
print(f"soak: resident memory {samples[0][1] / 1024:.1f} MB at the first minute, "
      f"highest sample {highest / 1024:.1f} MB, peak of the whole soak {peak_kb / 1024:.1f} MB")
# Between two snapshots a moment's spike (a file read whole, a buffer doubled) would go unseen.
if peak_kb > highest + 4096:
    sys.exit(f"soak: FAILED: the peak is {(peak_kb - highest) / 1024:.1f} MB over the highest "
             "minute's sample: memory spikes between the snapshots")
if len(after) < 2:
    print(f"soak: too short for a flatness figure (no two samples after {since})")
    sys.exit(0)
spread = max(after) - min(after)
print(f"soak: after {since} ({len(after)} samples) {min(after) / 1024:.2f} to "
      f"{max(after) / 1024:.2f} MB, a spread of {spread} kB (limit 1024 kB)")
if spread > 1024:
    sys.exit(f"soak: FAILED: resident memory grew by more than 1 MB after {since}")
print("soak: passed")
EOF
