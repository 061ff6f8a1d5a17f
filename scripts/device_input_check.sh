#!/usr/bin/env bash
# Device-input check: the game plays freely (no script) in its window on a virtual display
# while xdotool gives it real X events, as a player at a desktop would: mouse clicks on the
# menu's Play and the offer's No thanks, a mouse drag up (a jump), the Down key (a slide) and
# F11 twice (fullscreen and back). The trace must show the clicks, the jump and the slide.
# Then a second start on a data folder in use: its message in the window, closed by OK.
#   bash scripts/device_input_check.sh BUILD_DIR        e.g. build/release
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:?usage: scripts/device_input_check.sh BUILD_DIR}"
bin="$(realpath "$build_dir/meadow-dash")"
[[ -x "$bin" ]] || { echo "device_input_check: $bin not found; build first" >&2; exit 1; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "device_input_check: $tool not found" >&2; exit 1; }
done

out=out/device-input
rm -rf "$out"
mkdir -p "$out"
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
game=""
cleanup() {
  [[ -n "$game" ]] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 "$bin" --seed 7 --screen 540x960 \
  --data-dir "$out/data" --seconds 70 --trace "$out/trace.jsonl" >"$out/game.log" 2>&1 &
game=$!
window=$(timeout 30 xdotool search --sync --name "Meadow Dash" | head -1)
sleep 2
# The boot screen's consent popup (a first start): the accept box, then OK; the loading bar
# fills 0.003 a frame after 2.1 s, so the game scene comes some seconds later.
xdotool mousemove --window "$window" 270 571 click 1
sleep 0.5
xdotool mousemove --window "$window" 270 675 click 1
for _ in $(seq 60); do grep -q '"kind":"scene","name":"game"' "$out/trace.jsonl" && break; sleep 0.5; done
sleep 5  # the menu's start-up interstitial, 2 s in, closes a second later
# Window pixels from its top left: Play, then No thanks (540x960 layout).
xdotool mousemove --window "$window" 270 542 click 1
sleep 2.5  # the loading panel's interstitial closes after a second
xdotool mousemove --window "$window" 270 653 click 1
sleep 7    # the five-second wait, then her input is on
xdotool mousemove --window "$window" 270 520 mousedown 1 mousemove --window "$window" 270 300 \
  sleep 0.1 mouseup 1
sleep 1.5
xdotool key --window "$window" Down
sleep 1
xdotool key --window "$window" F11
sleep 1
xdotool key --window "$window" F11
sleep 0.5
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
game=""

# A second start on a data folder in use says so in its window (drawn by the game) and ends
# with status 2 once the player clicks the message's OK; until then the window stays up.
busy="$out/busy"
mkdir -p "$busy"
python3 -c 'import fcntl, sys, time
lock = open(sys.argv[1], "w")
fcntl.flock(lock, fcntl.LOCK_EX)
time.sleep(60)' "$busy/game.lock" &
holder=$!
sleep 0.5
SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 "$bin" --screen 360x640 --data-dir "$busy" \
  >"$out/busy.log" 2>&1 &
game=$!
busy_ok=1
message=$(timeout 30 xdotool search --sync --name "Meadow Dash" | head -1) || busy_ok=0
sleep 1.5
kill -0 "$game" 2>/dev/null || busy_ok=0  # the message waits for the player
((busy_ok)) && xdotool mousemove --window "$message" 180 416 click 1
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game" 2>/dev/null; then  # still up: the click did not close it
  busy_ok=0
  kill "$game"
fi
busy_status=0
wait "$game" || busy_status=$?
game=""
kill "$holder" 2>/dev/null || true
grep -q "is in use by another Meadow Dash game" "$out/busy.log" || busy_ok=0
((busy_status == 2)) || busy_ok=0
echo "device_input_check: $( ((busy_ok)) && echo 'ok  ' || echo FAIL) a second start on a folder in" \
  "use showed its message until OK was clicked, then ended with status 2 (status $busy_status)"

trace="$out/trace.jsonl"
python3 - "$trace" "$busy_ok" <<'PY'
import json, sys
records = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
def has(kind, **fields):
    return any(r.get("kind") == kind and all(r.get(k) == v for k, v in fields.items())
               for r in records)
checks = {
    "the popup's OK stored the consent": has("store", key="GDRPEnable", value=1),
    "the game scene followed the boot scene": has("scene", name="game"),
    "the Play click hid the menu": has("panel", name="_MainMenu", shown=False),
    "the No thanks click closed the offer": has("panel", name="popup2xLoading", shown=False),
    "the mouse drag made her jump": has("anim", object="Princess", param="Jump", value=True),
    "the Down key made her slide": has("anim", object="Princess", param="Slide", value=True),
}
failed = [name for name, ok in checks.items() if not ok] + ([] if sys.argv[2] == "1" else ["busy"])
for name, ok in checks.items():
    print(f"device_input_check: {'ok  ' if ok else 'FAIL'} {name}")
sys.exit(1 if failed else 0)
PY
