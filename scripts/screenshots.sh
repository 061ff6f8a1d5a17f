#!/usr/bin/env bash
# The README's pictures: plays tests/scripts/screenshots.txt in the game window on a virtual
# display (Xvfb, Mesa's software OpenGL) and writes the menu, a run, a run further on, the
# save-me offer, game over and the store, then (tests/scripts/screenshots-bend.txt) a run the
# autopilot plays through a left and a right bend, as PNGs into docs/screenshots/ (or OUT_DIR).
# The world is drawn at full size (--render-scale 1), so the pictures do not depend on how
# busy the machine is. Re-run it whenever the look changes.
#   bash scripts/screenshots.sh BUILD_DIR [OUT_DIR] [WIDTHxHEIGHT]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:?usage: scripts/screenshots.sh BUILD_DIR [OUT_DIR] [WIDTHxHEIGHT]}"
out="${2:-docs/screenshots}"
size="${3:-540x960}"
bin="$build_dir/meadow-dash"
[[ -x "$bin" ]] || { echo "screenshots: $bin not found; build first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run not found" >&2; exit 1; }

# The script's touches are for 540x960; other sizes scale them.
width="${size%x*}"
height="${size#*x}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
# Rewrites a script's touches for the size and its OUT/ for the folder, then plays it.
play() {
  local source="$1" name
  name="$(basename "$source" .txt)"
  python3 - "$width" "$height" "$out" "$source" "$work/$name.txt" <<'PY'
import sys
width, height, out, source, target = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
sx, sy = width / 540, height / 960
lines = []
for line in open(source):
    words = line.split()
    if len(words) >= 4 and words[0] == "touch":
        words[2] = f"{float(words[2]) * sx:g}"
        words[3] = f"{float(words[3]) * sy:g}"
        line = " ".join(words) + "\n"
    lines.append(line.replace("OUT/", out.rstrip("/") + "/"))
open(target, "w").writelines(lines)
PY
  SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 timeout 300 \
    xvfb-run -a -s "-screen 0 ${screen}x24" \
    "$bin" --scene game --seed 11 --render-scale 1 --screen "$size" --data-dir "$work/data-$name" \
    --script "$work/$name.txt" --trace "$work/$name.jsonl"
}

# The virtual screen is a little larger than the window, so a full-size window fits on it.
screen="$((width + 120))x$((height + 180))"
play tests/scripts/screenshots.txt
play tests/scripts/screenshots-bend.txt
count="$(cat "$work"/*.jsonl | grep -c '"kind":"screenshot"' || true)"
echo "screenshots: $count pictures in $out"
((count == 8)) || { echo "screenshots: expected 8 pictures" >&2; exit 1; }
