#!/usr/bin/env bash
# Colour-vision check: builds meadow-dash-colour-check and runs it in the game window on a
# virtual display. It stages every hazard and pickup alone on the path, captures it with and
# without the item, and checks through simulated protanopia, deuteranopia, tritanopia and grey
# that each stands out from the path (3:1) and that no two look alike in both shape and colour.
#   bash scripts/colour_check.sh BUILD_DIR [WIDTHxHEIGHT]     e.g. build/release
# Captures and the report (report.md) go to out/colour/.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:?usage: scripts/colour_check.sh BUILD_DIR [WIDTHxHEIGHT]}"
size="${2:-540x960}"
cmake --build "$build_dir" --target meadow-dash-colour-check -j"${JOBS:-4}" >/dev/null
command -v xvfb-run >/dev/null || { echo "colour_check: xvfb-run not found" >&2; exit 1; }
rm -rf out/colour
mkdir -p out/colour
SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 timeout 600 \
  xvfb-run -a -s "-screen 0 1200x2000x24" \
  "$build_dir/meadow-dash-colour-check" out/colour "$size"
