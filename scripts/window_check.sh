#!/usr/bin/env bash
# Window check: plays tests/scripts/window.txt in the game window on a virtual display (Xvfb,
# Mesa's software OpenGL) and checks the captures it writes: PNGs of the window size, not one
# flat colour, the menu and the run different.
#   bash scripts/window_check.sh BUILD_DIR        e.g. build/release
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:?usage: scripts/window_check.sh BUILD_DIR}"
bin="$build_dir/meadow-dash"
script=tests/scripts/window.txt
size=540x960

[[ -x "$bin" ]] || { echo "window_check: $bin not found; build first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "window_check: xvfb-run not found" >&2; exit 1; }

mkdir -p out/window
rm -f out/window/*.png
data=out/window/data
rm -rf "$data"

status=0
# No sound card on a CI machine: SDL's file driver writes what the speakers would play (mono,
# 16-bit, 44.1 kHz, the game's output format) so that the sound can be checked too.
rm -f out/window/sound.raw
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=out/window/sound.raw LIBGL_ALWAYS_SOFTWARE=1 timeout 300 \
  xvfb-run -a -s "-screen 0 1080x1920x24" \
  "$bin" --seed 7 --screen "$size" --data-dir "$data" --script "$script" \
  --trace out/window/trace.jsonl || status=$?
if ((status != 0)); then
  echo "window_check: FAILED: $bin exited with status $status" >&2
  exit 1
fi
grep -q '"kind":"screenshot"' out/window/trace.jsonl ||
  { echo "window_check: FAILED: no screenshot record in the trace" >&2; exit 1; }
python3 - out/window/sound.raw <<'PY' || { echo "window_check: FAILED: the window played no sound" >&2; exit 1; }
import array, sys
samples = array.array("h")
with open(sys.argv[1], "rb") as f:
    samples.frombytes(f.read())
if sys.byteorder == "big":
    samples.byteswap()
seconds = len(samples) / 44100
loud = max((abs(s) for s in samples), default=0)
print(f"window_check: {seconds:.1f} s of sound, peak {loud}")
sys.exit(0 if seconds > 1.0 and loud > 1000 else 1)
PY
python3 scripts/check_trace.py --seed 7 out/window/trace.jsonl "$script" ||
  { echo "window_check: FAILED: the trace does not meet $script" >&2; exit 1; }
python3 scripts/check_captures.py "$size" out/window/consent.png out/window/loading.png \
  out/window/menu.png out/window/interstitial.png out/window/run.png
