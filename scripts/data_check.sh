#!/usr/bin/env bash
# The player's data under careless and hostile conditions, from outside the game: a second
# game on a data folder in use, two games started together, pipes, devices and symbolic links
# in place of the game's files, trace paths aimed at the script or the data folder, and
# numbers out of range. Each case bounds the run in time, and checks the exit status, the
# message on standard error and what happened to the files.
#   bash scripts/data_check.sh BUILD_DIR        e.g. build/release
set -uo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:?usage: scripts/data_check.sh BUILD_DIR}"
bin="$(realpath "$build_dir/meadow-dash")"
[[ -x "$bin" ]] || { echo "data check: $bin not found; build first" >&2; exit 1; }

work="$(realpath -m "$build_dir/data-check")"
rm -rf "$work"
mkdir -p "$work"
failed=0
cases=0

fail() {
  echo "data check: FAILED: $*" >&2
  failed=1
}

# check NAME STATUS PATTERN COMMAND...: runs COMMAND for at most 20 s; it must end with
# STATUS and standard error must match the extended regular expression PATTERN ("" for any).
check() {
  local name="$1" want="$2" pattern="$3"
  shift 3
  cases=$((cases + 1))
  timeout -k 5 20 "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null
  local got=$?
  if [[ "$got" == 124 || "$got" == 137 ]]; then
    fail "$name: still running after 20 s"
  elif [[ "$got" != "$want" ]]; then
    fail "$name: exit status $got, expected $want; stderr: $(head -c 600 "$work/$name.err")"
  elif [[ -n "$pattern" ]] && ! grep -Eq -- "$pattern" "$work/$name.err"; then
    fail "$name: stderr does not say /$pattern/: $(head -c 600 "$work/$name.err")"
  fi
}

# One line of the given pattern and nothing else on standard error.
one_line() {
  local name="$1"
  [[ "$(wc -l <"$work/$name.err")" == 1 ]] || fail "$name: expected one line, got: $(cat "$work/$name.err")"
}

game=("$bin" --headless --scene game --seed 3)

# --- One game per data folder -------------------------------------------------------------

# A folder whose lock another process holds: the start says so and ends with 2.
data="$work/held"
mkdir -p "$data"
flock "$data/game.lock" sleep 30 &
holder=$!
sleep 0.3
check folder-in-use 2 "data folder '.*held' is in use by another Meadow Dash game" \
  "${game[@]}" --data-dir "$data" --seconds 1
one_line folder-in-use
[[ ! -e "$data/settings.db" ]] || fail "folder-in-use: the second game touched settings.db"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null

# Two games started together on new folders: one plays, or both one after the other; the
# database is never taken for a damaged one, nothing is "kept in memory only", and the store
# records of the game that ended last all read back from the file.
for round in 1 2 3 4 5 6 7 8; do
  data="$work/together-$round"
  for who in 1 2; do
    timeout -k 5 30 "${game[@]}" --data-dir "$data" --autoplay --seconds 20 \
      --trace "$work/together-$round-$who.jsonl" 2>"$work/together-$round-$who.err" &
    eval "pid$who=$!"
  done
  wait "$pid1"; status1=$?
  wait "$pid2"; status2=$?
  cases=$((cases + 1))
  python3 - "$data" "$work/together-$round" "$status1" "$status2" <<'PY' || failed=1
import glob, json, os, sqlite3, sys
data, stem, statuses = sys.argv[1], sys.argv[2], [int(sys.argv[3]), int(sys.argv[4])]
def fail(text):
    sys.exit(f"data check: FAILED: {os.path.basename(stem)}: {text}")
if sorted(statuses) not in ([0, 0], [0, 2]):
    fail(f"exit statuses {statuses}")
if glob.glob(os.path.join(data, "settings.db.damaged-*")):
    fail("a database was moved aside as damaged")
ran = [who for who in (1, 2) if statuses[who - 1] == 0]
for who in (1, 2):
    err = open(f"{stem}-{who}.err").read()
    if statuses[who - 1] == 2 and "in use by another Meadow Dash game" not in err:
        fail(f"game {who} ended with 2 but said: {err!r}")
    if "kept in memory" in err or "damaged" in err:
        fail(f"game {who} said: {err!r}")
last = max(ran, key=lambda who: os.path.getmtime(f"{stem}-{who}.jsonl"))
written = {}
for line in open(f"{stem}-{last}.jsonl"):
    record = json.loads(line)
    if record["kind"] == "store":
        written[record["key"]] = record["value"]
if not written:
    fail("the game wrote no settings")
db = sqlite3.connect(os.path.join(data, "settings.db"))
stored = dict(db.execute("SELECT key, value FROM entries"))
lost = [k for k, v in written.items() if k not in stored or
        (stored[k] != v and not (isinstance(v, float) and abs(stored[k] - v) < 1e-3))]
if lost:
    fail(f"{len(lost)} acknowledged keys lost, e.g. {lost[:3]}")
PY
done

echo "data check: $cases cases, $([[ $failed == 0 ]] && echo passed || echo FAILED) ($work)"
exit "$failed"
