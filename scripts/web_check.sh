#!/usr/bin/env bash
# The browser build's headless check: the game built for node (scripts/web.sh build node)
# plays tests/scripts/smoke.txt, world.txt and daily.txt as scripts/smoke.sh plays them, each
# trace checked against its script and compared record for record with the native build's
# trace of the same run (less the memory figures).
#   bash scripts/web_check.sh NATIVE_BUILD_DIR [WEB_BUILD_DIR]   e.g. build/release build/web/node
set -euo pipefail
cd "$(dirname "$0")/.."

native="${1:?usage: scripts/web_check.sh NATIVE_BUILD_DIR [WEB_BUILD_DIR]}"
web="${2:-build/web/node}"
[[ -f "$web/meadow-dash.js" ]] ||
  { echo "web_check: $web/meadow-dash.js not found: bash scripts/web.sh build node" >&2; exit 1; }

failed=0
for script in tests/scripts/smoke.txt tests/scripts/world.txt tests/scripts/daily.txt; do
  name="$(basename "$script" .txt)"
  echo "web_check: $name"
  if ! bash scripts/smoke.sh "$native" "$script" >"out/web-$name-native.log" 2>&1; then
    echo "web_check: FAILED: the native run of $script failed (out/web-$name-native.log)" >&2
    failed=1
    continue
  fi
  if ! bash scripts/smoke.sh "$web" "$script"; then
    echo "web_check: FAILED: the node run of $script failed" >&2
    failed=1
    continue
  fi
  python3 scripts/compare_traces.py "out/$name-$(basename "$native").jsonl" \
    "out/$name-$(basename "$web").jsonl" || failed=1
done
((failed == 0)) || { echo "web_check: FAILED" >&2; exit 1; }
echo "web_check: passed"
