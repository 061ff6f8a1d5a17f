#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the game.
#
# Which way it starts:
#   - a display exists ($DISPLAY or $WAYLAND_DISPLAY) and the build has a window
#     -> build/release/meadow-dash opens its window;
#   - otherwise -> the headless demo plays assets/scripts/demo.txt, writes its trace to
#     out/demo-trace.jsonl and prints a summary of it.
# "The build has a window" means the binary is linked against SDL2, which only the window
# backend uses; a headless-only build never is. The build must list --headless in its --help.
# Extra arguments are passed on to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh release

bin=build/release/meadow-dash
[[ -x "$bin" ]] || { echo "start: $bin was not built" >&2; exit 1; }
"$bin" --help 2>/dev/null | grep -q -- '--headless' ||
  { echo "start: $bin --help does not list --headless; cannot run the demo" >&2; exit 1; }

has_window=0
if ldd "$bin" 2>/dev/null | grep -q 'libSDL2'; then
  has_window=1
fi

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && "$has_window" -eq 1 ]]; then
  exec "$bin" "$@"
fi

echo "No display found (or no window in this build): running the headless demo"
mkdir -p out
"$bin" --headless --scene game --seed 7 --data-dir out/demo-data --script assets/scripts/demo.txt \
  --trace out/demo-trace.jsonl "$@"
python3 scripts/demo_summary.py out/demo-trace.jsonl
