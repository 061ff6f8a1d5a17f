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
# Until the holder has it (a loaded machine may take a while to start it).
for _ in $(seq 100); do flock -n "$data/game.lock" true || break; sleep 0.1; done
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

# --- Pipes, folders and links in place of the game's files ----------------------------------

smoke=(--seed 7 --script tests/scripts/smoke.txt)
outside="$work/outside"

# fresh NAME: an empty data folder $work/NAME, and a folder $outside with a file and a database
# a link could lead to.
fresh() {
  data="$work/$1"
  rm -rf "$data" "$outside"
  mkdir -p "$data" "$outside"
  echo keep >"$outside/file"
  python3 -c "import sqlite3; c = sqlite3.connect('$outside/settings.db'); c.execute('CREATE TABLE entries(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value BLOB)'); c.commit()"
  sha_outside="$(cat "$outside"/* | sha1sum)"
}
untouched() {
  [[ "$(cat "$outside"/* | sha1sum)" == "$sha_outside" ]] || fail "$1: a file outside the data folder changed"
  [[ ! -e "$outside/created" ]] || fail "$1: a dangling link made its target"
}

for name in settings.db notifications.json analytics.jsonl; do
  fresh "pipe-$name"
  mkfifo "$data/$name"
  check "pipe-$name" 0 "'?$data/$name'? is not a regular file" "$bin" --headless "${smoke[@]}" --data-dir "$data"
done

for name in settings.db notifications.json.tmp analytics.jsonl; do
  for target in file created; do
    fresh "link-$name-$target"
    linked="$target"
    [[ $name == settings.db && $target == file ]] && linked=settings.db
    ln -s "$outside/$linked" "$data/$name"
    case $name in
      settings.db) said="settings.db is a symbolic link" ;;
      analytics.jsonl) said="analytics.jsonl' is a symbolic link" ;;
      *) said="" ;;  # the temporary file is made afresh: the link is removed, not followed
    esac
    check "link-$name-$target" 0 "$said" "$bin" --headless "${smoke[@]}" --data-dir "$data"
    untouched "link-$name-$target"
  done
done

# Content files: a pipe, a folder, a link to a pipe or a file past the size allowed in the
# place of each file the game reads from its assets. The game plays on and says so in one line.
run_in() {  # run_in FOLDER NAME STATUS PATTERN ARGS...: a case run from FOLDER
  local folder="$1"
  shift
  pushd "$folder" >/dev/null && check "$@"
  popd >/dev/null
}
for name in config.json chunks.json world.json scenery.json tutorial.json lang/English.json; do
  for kind in pipe folder link oversized; do
    case_name="assets-$kind-${name//\//-}"
    place="$work/$case_name"
    mkdir -p "$place/assets"
    [[ $name == lang/* ]] && cp -r assets/lang "$place/assets/" && rm "$place/assets/$name"
    case $kind in
      pipe) mkfifo "$place/assets/$name" ;;
      folder) mkdir "$place/assets/$name" ;;
      link) mkfifo "$place/elsewhere" && ln -s "$place/elsewhere" "$place/assets/$name" ;;
      oversized) truncate -s 5M "$place/assets/$name" ;;
    esac
    what="is not a regular file"
    [[ $kind == folder ]] && what="is a folder, not a file"
    [[ $kind == oversized ]] && what="is larger than the [0-9]+ bytes allowed"
    run_in "$place" "$case_name" 0 "'assets/$name' $what" \
      "${game[@]}" --seconds 2 --data-dir "$place/data"
    said="$(grep -c "assets/$name" "$work/$case_name.err")"
    [[ "$said" == 1 ]] || fail "$case_name: $said lines name assets/$name, expected one"
  done
done
place="$work/assets-herd"
mkdir -p "$place/assets"
python3 - "$place/assets/world.json" <<'PY'
import json, sys
world = json.load(open("assets/world.json"))
world["chunks"]["Start"]["herds"][0]["count"] = 10**8
json.dump(world, open(sys.argv[1], "w"))
PY
run_in "$place" assets-herd 0 "a herd of 100000000 animals; 0 to 16 are built" \
  "${game[@]}" --autoplay --seconds 5 --data-dir "$place/data"

# A reminder file of 100 MB is not read.
fresh big-notifications
head -c 100000000 /dev/zero | tr '\0' ' ' >"$data/notifications.json"
check big-notifications 0 "notifications.json' is larger than" "${game[@]}" --seconds 2 --data-dir "$data"

# --- The script and the trace ---------------------------------------------------------------

fresh scripts
mkfifo "$work/silent.fifo" "$work/unread.fifo"
sleep 25 >"$work/silent.fifo" &
writer=$!
check script-pipe-never-closed 2 "cannot read the script '.*silent.fifo': nothing more came for 5 s" \
  "${game[@]}" --script "$work/silent.fifo" --data-dir "$data"
kill "$writer" 2>/dev/null
check script-dev-zero 2 "cannot read the script '/dev/zero': it is longer than 8388608 bytes" \
  "${game[@]}" --script /dev/zero --data-dir "$data"
check script-folder 2 "cannot read the script '.*': it is a folder" \
  "${game[@]}" --script "$work" --data-dir "$data"
python3 -c "import sys; sys.stdout.write('snapshot\n' * 10000000)" >"$work/long.txt"
check script-ten-million-lines 2 "cannot read the script '.*long.txt': it is longer than 8388608 bytes" \
  "${game[@]}" --script "$work/long.txt" --data-dir "$data"
python3 -c "import sys; sys.stdout.write('snapshot\n' * 200001)" >"$work/many.txt"
check script-too-many-commands 2 "many.txt:200001: more than 200000 commands in the script" \
  "${game[@]}" --script "$work/many.txt" --data-dir "$data"
check trace-pipe-unread 2 "cannot write the trace to '.*unread.fifo': it is a pipe that no program reads" \
  "${game[@]}" --seconds 1 --trace "$work/unread.fifo" --data-dir "$data"
check trace-dev-full 2 "^meadow-dash: cannot write the trace to '/dev/full': No space left on device$" \
  "${game[@]}" --seconds 1 --trace /dev/full --data-dir "$data"
one_line trace-dev-full

# A careless trace path: the script itself, or a file of the data folder. Nothing is written.
cp tests/scripts/smoke.txt "$work/own.txt"
check trace-is-script 2 "--trace '.*own.txt' is the script itself" \
  "${game[@]}" --script "$work/own.txt" --trace "$work/own.txt" --data-dir "$data"
cmp -s tests/scripts/smoke.txt "$work/own.txt" || fail "trace-is-script: the script changed"
"${game[@]}" --seconds 1 --data-dir "$data" 2>/dev/null
sha_db="$(sha1sum <"$data/settings.db")"
for target in "$data/settings.db" "$data/new-trace.jsonl" "$data/../$(basename "$data")/settings.db"; do
  check trace-in-data-folder 2 "is in the data folder .*keeps the player's files" \
    "${game[@]}" --seconds 1 --trace "$target" --data-dir "$data"
done
ln "$data/settings.db" "$work/hard-link.db"
check trace-hard-link-into-data-folder 2 "is in the data folder" \
  "${game[@]}" --seconds 1 --trace "$work/hard-link.db" --data-dir "$data"
[[ "$(sha1sum <"$data/settings.db")" == "$sha_db" ]] || fail "trace-in-data-folder: settings.db changed"
[[ ! -e "$data/new-trace.jsonl" ]] || fail "trace-in-data-folder: a trace was written there"

# --- Numbers out of range ---------------------------------------------------------------------

check seconds-1e20 2 "--seconds: expected a number of seconds from 0 to 10000000, got '1e20'" \
  "${game[@]}" --seconds 1e20 --data-dir "$data"
check fps-too-many 2 "--fps: expected a whole number of frames per second from 1 to 1000" \
  "${game[@]}" --fps 2147483647 --seconds 1 --data-dir "$data"
check date-9999 2 "--date: expected a local date and time .* to 9998-12-31T23:59:59, got '9999-12-31T23:59:59'" \
  "${game[@]}" --date 9999-12-31T23:59:59 --seconds 1 --data-dir "$data"
printf 'wait 1\nwait 1e300\n' >"$work/wait.txt"
check wait-1e300 2 "wait.txt:2: wait: expected a number of seconds from 0 to 10000000, got '1e300'" \
  "${game[@]}" --script "$work/wait.txt" --data-dir "$data"
printf 'swipe up 300 2147483647\n' >"$work/swipe.txt"
check swipe-forever 2 "swipe.txt:1: swipe: expected a duration in whole milliseconds from 1 to 60000" \
  "${game[@]}" --script "$work/swipe.txt" --data-dir "$data"
# The latest date allowed: the reminder it schedules is read back by the next start.
fresh late-date
check late-date 0 "" "${game[@]}" --date 9998-12-31T23:00:00 --seconds 2 --data-dir "$data"
check late-date-again 0 "" "${game[@]}" --seconds 1 --data-dir "$data"
grep -q "damaged" "$work/late-date-again.err" && fail "late-date-again: $(cat "$work/late-date-again.err")"

echo "data check: $cases cases, $([[ $failed == 0 ]] && echo passed || echo FAILED) ($work)"
exit "$failed"
