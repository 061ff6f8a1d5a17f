#!/usr/bin/env bash
# Frame-time figure of the window: plays bench/window_run.txt (a minute of running) at 540x960
# on a virtual display with Mesa's software OpenGL, then prints the frame-time percentiles and
# the peak memory the game logged, then the floor frame at the same size (clear, interface and
# swap, nothing of the world) and the ratio of the two, with the machine's core count. With
# CPUS set (a taskset list such as 0,1) the game and the X server run on those cores only.
#   bash scripts/window_bench.sh [BUILD_DIR]        default build/release
#   CPUS=0,1 bash scripts/window_bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build/release}"
bin="$build_dir/meadow-dash"
[[ -x "$bin" ]] || { echo "window_bench: $bin not found; build first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "window_bench: xvfb-run not found" >&2; exit 1; }

out=out/window-bench
rm -rf "$out"
mkdir -p "$out"
pin=()
cores="$(nproc)"
if [[ -n "${CPUS:-}" ]]; then
  pin=(taskset -c "$CPUS")
  cores="$(taskset -c "$CPUS" nproc) (pinned to $CPUS of $(nproc))"
fi
SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 timeout 600 "${pin[@]}" \
  xvfb-run -a -s "-screen 0 1080x1920x24" \
  "$bin" --scene game --seed 7 --screen 540x960 --data-dir "$out/data" --script bench/window_run.txt \
  --trace "$out/trace.jsonl"
figure=$(grep -o 'frame times over[^"]*' "$out/trace.jsonl" || true)
[[ -n "$figure" ]] || { echo "window_bench: FAILED: no frame-time record in the trace" >&2; exit 1; }
floor=$(grep -o 'floor frame[^"]*' "$out/trace.jsonl" || true)
echo "window_bench: $cores cores: $figure"
echo "window_bench: $floor"
