#!/usr/bin/env bash
# The settings store's kill test: N writer processes, each killed with SIGKILL at a random
# moment while it writes; after each, every write that had returned (its frame had ended) must
# read back and the file must open as it is.
#   bash scripts/kill_test.sh N [BUILD_DIR] [SEED]     (default build/release)
# The database lives in BUILD_DIR/kill-test (on disk, so the syncs are real).
set -euo pipefail
cd "$(dirname "$0")/.."

rounds="${1:?usage: kill_test.sh N [BUILD_DIR] [SEED]}"
build="${2:-build/release}"
seed=("${@:3}")
program="$build/meadow-dash-kill-test"
if [[ ! -x "$program" ]]; then
  echo "kill_test: $program is missing; build with scripts/build.sh first" >&2
  exit 1
fi
folder="$build/kill-test"
start_ms=$(($(date +%s%N) / 1000000))
status=0
"$program" "$rounds" "$folder" "${seed[@]}" || status=$?
elapsed_ms=$(($(date +%s%N) / 1000000 - start_ms))
rm -rf "$folder"
echo "kill_test: $rounds rounds in $((elapsed_ms / 1000)).$((elapsed_ms % 1000 / 100)) s on $(nproc) cores"
exit "$status"
