#!/usr/bin/env bash
# Frame-time figure of the window: the autopilot plays bench/window_run.txt (the menu, then runs
# for about a minute) at SCREEN (default 540x960) on a virtual display with Mesa's software
# OpenGL. The game logs the whole-frame times and, apart, those of the frames in which a run was
# on with the path moving, their triangles and the peak memory, then the floor frame (clear and
# swap only, same window, same cores) and the ratio of the running frames to it. The script
# checks the snapshots (the path moved, the distance grew) and fails when no run was played.
# With CPUS set (a taskset list such as 0,1) the game and the X server run on those cores only.
# RUNS=N plays N times and prints the medians. With CPUS it also says how much time other
# processes took on those cores during each run (a run they disturbed is not worth quoting).
# SHADER_CACHE says which of the GL driver's on-disk shader caches the runs find: "cold" gives
# each run an empty cache folder of its own (a player's first launch), "warm" one folder that
# an unmeasured run fills first (every later launch); unset, the user's own cache, as it is.
#   bash scripts/window_bench.sh [BUILD_DIR]        default build/release
#   CPUS=0,1 RUNS=5 SCREEN=360x640 bash scripts/window_bench.sh
#   CPUS=11,12 RUNS=5 SHADER_CACHE=cold bash scripts/window_bench.sh
# ARGS adds options to the game's command line (ARGS=--render-scale=0.5 holds the scale).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build/release}"
bin="$build_dir/meadow-dash"
screen="${SCREEN:-540x960}"
runs="${RUNS:-1}"
[[ -x "$bin" ]] || { echo "window_bench: $bin not found; build first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "window_bench: xvfb-run not found" >&2; exit 1; }

out="${OUT:-out/window-bench}"
rm -rf "$out"
mkdir -p "$out"
pin=()
cores="$(nproc)"
if [[ -n "${CPUS:-}" ]]; then
  pin=(taskset -c "$CPUS")
  cores="$(taskset -c "$CPUS" nproc) (pinned to $CPUS of $(nproc))"
fi
cache="${SHADER_CACHE:-}"
case "$cache" in
  "") cache_note="the user's shader cache" ;;
  cold) cache_note="an empty shader cache each run" ;;
  warm) cache_note="a warm shader cache" ;;
  *) echo "window_bench: SHADER_CACHE is cold or warm, not '$cache'" >&2; exit 1 ;;
esac
echo "window_bench: $screen, $cores cores, load $(cut -d' ' -f1-3 /proc/loadavg), $runs run(s), $cache_note"
# One run of the game and its X server: play NAME CACHE_FOLDER (empty: the user's own).
play() {
  local cache_home=()
  [[ -n "$2" ]] && cache_home=(XDG_CACHE_HOME="$2")
  env "${cache_home[@]}" SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 timeout 900 "${pin[@]}" \
    /usr/bin/time -f "%U %S" -o "$out/cpu-$1.txt" xvfb-run -a -s "-screen 0 1080x1920x24" \
    "$bin" --scene game --seed 7 --autoplay --screen "$screen" --data-dir "$out/data-$1" \
    --script bench/window_run.txt --trace "$out/trace-$1.jsonl" ${ARGS:-}
}
[[ "$cache" == warm ]] && play warming "$out/cache-warm"
# Busy time of the pinned cores (user, nice, system, irq, softirq, steal) in seconds.
busy() {
  [[ -n "${CPUS:-}" ]] || { echo 0; return; }
  local list
  list="$(python3 -c 'import sys
out = []
for part in sys.argv[1].split(","):
    a, _, b = part.partition("-")
    out += range(int(a), int(b or a) + 1)
print(" ".join(f"cpu{c}" for c in out))' "$CPUS")"
  awk -v want=" $list " -v hz="$(getconf CLK_TCK)" \
    'index(want, " " $1 " ") { t += $2 + $3 + $4 + $7 + $8 + $9 } END { printf "%.2f\n", t / hz }' \
    /proc/stat
}
for ((i = 1; i <= runs; i++)); do
  cache_home=""
  [[ "$cache" == cold ]] && cache_home="$out/cache-$i"
  [[ "$cache" == warm ]] && cache_home="$out/cache-warm"
  before="$(busy)"
  play "$i" "$cache_home"
  echo "$before $(busy)" >"$out/busy-$i.txt"
done
python3 - "$out" "$runs" "${CPUS:-}" <<'PY'
import json, re, statistics, sys

out, runs, pinned = sys.argv[1], int(sys.argv[2]), sys.argv[3]
number = r"([0-9.]+)"
rows = []
for i in range(1, runs + 1):
    path = f"{out}/trace-{i}.jsonl"
    records = [json.loads(line) for line in open(path)]
    logs = [r["text"] for r in records if r["kind"] == "log"]
    frame = next((t for t in logs if t.startswith("frame times over")), None)
    floor = next((t for t in logs if t.startswith("floor frame")), None)
    if frame is None or floor is None:
        sys.exit(f"window_bench: FAILED: run {i}: no frame-time line in {path}")
    shots = [r for r in records if r["kind"] == "snapshot"]
    moving = [s for s in shots if s.get("pathSpeed", 0) > 0]
    distances = [s.get("distance", 0) for s in shots]
    ran = re.search(r"running (\d+) frames: p50 " + number + r" ms, p99 " + number +
                    r" ms, max " + number + r" ms; triangles a running frame p50 (\d+), max (\d+)",
                    frame)
    if not moving or max(distances) <= 0 or ran is None:
        sys.exit(f"window_bench: FAILED: run {i} never ran (snapshots: pathSpeed "
                 f"{[s.get('pathSpeed') for s in shots]}, distance {distances}); {frame}")
    f = re.search(r"p50 " + number + r" ms, p99 " + number + r" ms;", floor)
    scale = re.search(r"render scale p50 " + number + r", min " + number, frame)
    row = {
        "frames": int(re.search(r"over (\d+) frames", frame).group(1)),
        "running": int(ran.group(1)), "p50": float(ran.group(2)), "p99": float(ran.group(3)),
        "max": float(ran.group(4)), "triangles": int(ran.group(5)),
        "peak": int(re.search(r"peak memory (\d+) MB", frame).group(1)),
        "floor50": float(f.group(1)), "floor99": float(f.group(2)),
        "scale": float(scale.group(1)) if scale else 1.0,
        "distance": max(distances),
    }
    row["ratio"] = row["p99"] / max(row["floor99"], 0.001)
    rows.append(row)
    print(f"window_bench: run {i}: {row['running']} of {row['frames']} frames running "
          f"(snapshots: path moving in {len(moving)} of {len(shots)}, {row['distance']} m): "
          f"running p50 {row['p50']:.2f} ms, p99 {row['p99']:.2f} ms, max {row['max']:.2f} ms, "
          f"{row['triangles']} triangles, render scale p50 {row['scale']:g}; peak {row['peak']} MB; "
          f"floor (clear, swap) p50 {row['floor50']:.2f} ms, p99 {row['floor99']:.2f} ms; "
          f"p99 / floor p99 {row['ratio']:.1f}")
    print(f"window_bench:   {frame}")
    for t in logs:
        if t.startswith("running frames on average") or t.startswith("slow running frames"):
            print(f"window_bench:   {t}")
    if pinned:
        # What else ran on the pinned cores meanwhile: their busy time less the game's and its
        # X server's own. Other work there makes the run's figures worth little.
        start, end = map(float, open(f"{out}/busy-{i}.txt").read().split())
        ours = sum(map(float, open(f"{out}/cpu-{i}.txt").read().split()[-2:]))
        others = max(0.0, end - start - ours)
        row["others"] = others
        print(f"window_bench:   cores {pinned} busy {end - start:.1f} s during the run, the game "
              f"and its X server {ours:.1f} s, other processes {others:.1f} s")
if runs > 1:
    med = {k: statistics.median(r[k] for r in rows) for k in rows[0]}
    each = ", ".join(f"{r['p99']:.1f}" for r in rows)
    print(f"window_bench: median of {runs}: running p50 {med['p50']:.2f} ms, p99 {med['p99']:.2f} ms, "
          f"{med['triangles']:.0f} triangles, peak {med['peak']:.0f} MB; floor p99 "
          f"{med['floor99']:.2f} ms; p99 / floor p99 {med['ratio']:.1f} "
          f"(p99 of each run: {each})")
    if pinned:
        print("window_bench: other processes on the pinned cores in each run: " +
              ", ".join(f"{r['others']:.1f} s" for r in rows))
PY
