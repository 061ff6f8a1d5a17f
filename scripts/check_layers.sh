#!/usr/bin/env bash
# The engine's ground layer stands alone: every file in src/platform/core includes only the
# standard library, outside libraries and other files of src/platform/core. The one exception
# is src/platform/core/runtime.h, kept as a forwarding header to platform/app/runtime.h for
# the code that includes it by its old path; it must hold nothing else, and no core file may
# include it.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

core=src/platform/core
forwarder="$core/runtime.h"
project='platform|run|runner|world|pickups|progress|store|frontend|services|scenes|autopilot'
failed=0

fail() {
  echo "check_layers: $*" >&2
  failed=1
}

# Every quoted include, and every angle include of a project folder, as LINE:PATH.
project_includes() {  # project_includes FILE
  grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*(\"|<($project)/)" "$1" |
    sed -E 's/^([0-9]+):[^"<]*["<]([^">]*)[">].*/\1:\2/'
}

while IFS= read -r file; do
  [[ "$file" == "$forwarder" ]] && continue
  while IFS=: read -r line path; do
    if [[ "$path" != platform/core/* || "$path" == platform/core/runtime.h ]]; then
      fail "$file:$line includes $path; the core includes only the core"
    fi
  done < <(project_includes "$file")
done < <(find "$core" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [[ -f "$forwarder" ]]; then
  # Only the include guard, the one include and comments.
  extra="$(grep -nvE '^[[:space:]]*(//.*)?$|^#pragma once$|^#include "platform/app/runtime\.h"$' \
    "$forwarder")"
  [[ -n "$extra" ]] && fail "$forwarder must only forward to platform/app/runtime.h: $extra"
fi

# The scenes folder is used in one direction: no file of it, through the ones it includes,
# comes back to itself. A header and its source count as one unit.
scene_units() {
  for file in src/scenes/*.h src/scenes/*.cpp; do
    unit="$(basename "${file%.*}")"
    echo "$unit $unit"
    while IFS=: read -r _ path; do
      [[ "$path" == scenes/* ]] || continue
      used="$(basename "${path%.*}")"
      [[ "$used" != "$unit" ]] && echo "$used $unit"
    done < <(project_includes "$file")
  done
}
if ! loop="$(scene_units | tsort 2>&1 >/dev/null)" || [[ -n "$loop" ]]; then
  fail "src/scenes includes in a circle: $(echo "$loop" | tr '\n' ' ')"
fi

if ((failed)); then
  echo "check_layers: FAILED" >&2
  exit 1
fi
echo "check_layers: src/platform/core includes nothing else of the engine; src/scenes has no circle"
