#!/usr/bin/env bash
# The game page in headless Chromium (software WebGL 2, SwiftShader), driven over its DevTools
# protocol by scripts/web_page_check.js:
#   1. tests/scripts/window.txt at 540x960: its trace checked against the script and equal to
#      the native window's (out/window/trace.jsonl from scripts/window_check.sh) record for
#      record, less the machine's lines (desktop setting, frame times); its captures PNGs of
#      the window size, not one colour, all different;
#   2. the storage check: tests/scripts/web_write.txt writes a setting in its last frame, the
#      page is loaded again at once, and tests/scripts/web_read.txt finds it;
#   3. a first visit of a browser that prefers reduced motion (tests/scripts/web_motion.txt);
#   4. a run played by the browser's touch events and emulated tilt, with the sound resumed by
#      the first touch (tests/scripts/web_input.txt and the step's own checks), after a load
#      that makes her shield last (tests/scripts/web_long_shield.txt);
#   5. the menu in Hindi, Japanese and Arabic (tests/scripts/web_menu.txt), in the page's
#      cut-down fonts;
#   6. the page's own words in the language the game last showed (Arabic, kept from step 5)
#      before the game runs, then in French and Arabic as the game changes
#      (tests/scripts/web_language.txt);
#   7. the page on a landscape phone: a centred portrait column, black beside it;
#   8. the page on a slow network, on a landscape phone: a picture of the progress bar part
#      full (progress.png), its figures the packed bytes the browser received, its words in
#      Arabic kept from the last visit (the language tables out of reach);
#   9. the page whose game's data cannot be fetched says so, in Arabic;
#  10. two tabs: the second (a landscape desktop window) says the game is open in the other,
#      in Arabic, and starts when the first is closed.
#   bash scripts/web_page_check.sh [PAGE_BUILD_DIR]     (default build/web)
set -euo pipefail
cd "$(dirname "$0")/.."

page="${1:-build/web}"
[[ -f "$page/index.html" ]] || { echo "web_page_check: $page/index.html missing: bash scripts/web.sh build page" >&2; exit 1; }
[[ -f out/window/trace.jsonl ]] || { echo "web_page_check: out/window/trace.jsonl missing: run scripts/window_check.sh first" >&2; exit 1; }
chromium="$(command -v chromium || true)"
[[ -n "$chromium" ]] || { echo "web_page_check: chromium not found (bash scripts/web.sh install)" >&2; exit 1; }

out=out/web-page
rm -rf "$out"
mkdir -p "$out"
failed=0
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
WEB_SERVER_QUIET=1 python3 scripts/web_server.py --root "$page" --port "$port" >"$out/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q "serving" "$out/server.log" 2>/dev/null && break
  sleep 0.1
done

# The steps, in one browser profile: see scripts/web_page_check.js.
cat >"$out/plan.json" <<'EOF'
[
 {"kind": "play", "query": "seed=7&screen=540x960&script=window&trace=1"},
 {"kind": "play", "query": "seed=7&screen=540x960&scene=game&script=web_write&trace=1"},
 {"kind": "play", "query": "seed=7&screen=540x960&scene=game&script=web_read&trace=1"},
 {"kind": "play", "fresh": true, "reducedMotion": true,
  "query": "seed=7&screen=540x960&scene=game&script=web_motion&trace=1"},
 {"kind": "play", "query": "seed=7&screen=540x960&scene=game&script=web_long_shield&trace=1"},
 {"kind": "input", "query": "seed=7&scene=game&script=web_input&trace=1"},
 {"kind": "play", "fresh": true, "query": "seed=7&screen=540x960&scene=game&lang=Hindi&script=web_menu&trace=1"},
 {"kind": "play", "fresh": true, "query": "seed=7&screen=540x960&scene=game&lang=Japanese&script=web_menu&trace=1"},
 {"kind": "play", "fresh": true, "query": "seed=7&screen=540x960&scene=game&lang=Arabic&script=web_menu&trace=1"},
 {"kind": "play", "languages": ["Arabic", "French", "Arabic"],
  "query": "seed=7&screen=540x960&scene=game&script=web_language&trace=1"},
 {"kind": "landscape", "width": 960, "height": 540, "seconds": 4, "query": "seed=7&scene=game"},
 {"kind": "loading", "kbps": 4000, "width": 640, "height": 360, "language": "Arabic", "tablesKept": true,
  "query": "seed=7&scene=game"},
 {"kind": "failure", "language": "Arabic", "query": "seed=7&scene=game"},
 {"kind": "tabs", "query": "seed=7&screen=540x960&scene=game", "width": 1920, "height": 1080,
  "secondQuery": "seed=7&scene=game", "language": "Arabic"}
]
EOF
NODE_PATH=/usr/share/nodejs node scripts/web_page_check.js "$chromium" "http://127.0.0.1:$port/" "$out" \
  "$out/plan.json" || { echo "web_page_check: FAILED: a step of the page's plan failed (above)" >&2; failed=1; }

python3 scripts/check_trace.py --seed 7 "$out/0/trace.jsonl" tests/scripts/window.txt || failed=1
# Less what each platform says of itself: its reduced-motion setting, the wall-clock frame
# times measured at the end and the render scale the window chooses from its frame times.
python3 scripts/compare_traces.py --ignore-log "desktop: reduced motion" \
  --ignore-log "frame times over" --ignore-log "floor frame" --ignore-log "animation frames" \
  --ignore renderScale \
  out/window/trace.jsonl "$out/0/trace.jsonl" || failed=1
python3 scripts/check_captures.py 540x960 "$out"/0/{consent,loading,menu,interstitial,run}.png || failed=1
python3 scripts/check_trace.py --seed 7 "$out/1/trace.jsonl" tests/scripts/web_write.txt || failed=1
python3 scripts/check_trace.py --seed 7 "$out/2/trace.jsonl" tests/scripts/web_read.txt ||
  { echo "web_page_check: the setting written before the reload was not kept" >&2; failed=1; }
python3 scripts/check_trace.py --seed 7 "$out/3/trace.jsonl" tests/scripts/web_motion.txt ||
  { echo "web_page_check: reduced motion was not on at a first visit that prefers it" >&2; failed=1; }
python3 scripts/check_trace.py --seed 7 "$out/4/trace.jsonl" tests/scripts/web_long_shield.txt || failed=1
python3 scripts/check_trace.py --seed 7 "$out/5/trace.jsonl" tests/scripts/web_input.txt || failed=1
for step in 6 7 8; do
  python3 scripts/check_trace.py --seed 7 "$out/$step/trace.jsonl" tests/scripts/web_menu.txt || failed=1
done
python3 scripts/check_captures.py 540x960 "$out"/{6,7,8}/menu-lang.png "$out/0/menu.png" || failed=1
python3 scripts/check_trace.py --seed 7 "$out/9/trace.jsonl" tests/scripts/web_language.txt || failed=1
python3 scripts/check_column.py "$out/10/landscape.png" || failed=1
grep -h -e "frame times" -e "animation frames" "$out"/0/log.txt || true
((failed == 0)) || { echo "web_page_check: FAILED" >&2; exit 1; }
echo "web_page_check: passed"
