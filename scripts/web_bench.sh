#!/usr/bin/env bash
# Frame-time figure of the game page: headless Chromium (SwiftShader WebGL 2) plays the page
# with the autopilot (?autoplay=1, a fresh data folder, seed 7) for SECONDS of a run at SCREEN,
# driven by scripts/web_page_check.js. The game's end-of-run lines give the running frames' time
# on the page's thread (events, game, drawing handed to WebGL) and the browser's animation
# frames: how often the page was shown a new frame, in the run and in the clear-and-swap frames
# that follow it on the same page (the floor), with the ratio of their p99s.
# With CPUS set (a taskset list such as 0,1) the browser, its server and the driver run on those
# cores only: every thread of the browser is pinned again twice a second (its software GL
# workers pin themselves to other cores), and the browser runs where the system shows that many
# processors (a mount namespace over /sys/devices/system/cpu), so that its software GL starts as
# many workers as such a machine would. The script says how long the browser's threads ran on
# other cores and how much other processes took on the pinned ones. RUNS=N plays N times and
# prints the medians. QUERY adds to the page's address (e.g. render-scale=0.5).
#   bash scripts/web_bench.sh [PAGE_BUILD_DIR]          default build/web
#   CPUS=0,1 RUNS=5 SCREEN=540x960 RUN_SECONDS=40 bash scripts/web_bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."

page="${1:-build/web}"
screen="${SCREEN:-540x960}"
runs="${RUNS:-1}"
seconds="${RUN_SECONDS:-40}"
[[ -f "$page/index.html" ]] || { echo "web_bench: $page/index.html missing: bash scripts/web.sh build page" >&2; exit 1; }
chromium="$(command -v chromium || true)"
[[ -n "$chromium" ]] || { echo "web_bench: chromium not found (bash scripts/web.sh install)" >&2; exit 1; }

out="${OUT:-out/web-bench}"
rm -rf "$out"
mkdir -p "$out"
pin=()
cores="$(nproc)"
if [[ -n "${CPUS:-}" ]]; then
  pin=(taskset -c "$CPUS")
  cores="$(taskset -c "$CPUS" nproc) (pinned to $CPUS of $(nproc))"
fi
echo "web_bench: $screen, $cores cores, load $(cut -d' ' -f1-3 /proc/loadavg), $runs run(s) of $seconds s"

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
WEB_SERVER_QUIET=1 "${pin[@]}" python3 scripts/web_server.py --root "$page" --port "$port" >"$out/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q "serving" "$out/server.log" 2>/dev/null && break
  sleep 0.1
done

python3 - "$runs" "$screen" "$seconds" "${QUERY:-}" >"$out/plan.json" <<'PY'
import json, sys
runs, screen, seconds, extra = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
query = f"seed=7&screen={screen}&scene=game&autoplay=1&seconds={seconds}&trace=1"
if extra:
    query += "&" + extra
print(json.dumps([{"kind": "play", "fresh": True, "query": query} for _ in range(runs)]))
PY

driver=(env NODE_PATH=/usr/share/nodejs node scripts/web_page_check.js "$chromium"
        "http://127.0.0.1:$port/" "$out" "$out/plan.json")
if [[ -n "${CPUS:-}" ]]; then
  count="$(taskset -c "$CPUS" nproc)"
  echo "0-$((count - 1))" >"$out/online"
  if unshare -m true 2>/dev/null; then
    # The browser sees COUNT processors; its threads are still pinned to CPUS.
    driver=(unshare -m sh -c 'for f in online present possible; do
      mount --bind "$0" "/sys/devices/system/cpu/$f" || exit 1; done; exec "$@"' "$out/online"
      "${driver[@]}")
  else
    echo "web_bench: no mount namespace here: the browser sees all $(nproc) processors"
  fi
fi

# The browser's threads pinned again twice a second; their time counted by the core they last
# ran on (an estimate: a thread may move within half a second).
"${pin[@]}" "${driver[@]}" >"$out/driver.log" 2>&1 &
node=$!
python3 - "$node" "${CPUS:-}" "$out/threads.json" <<'PY' &
import json, os, subprocess, sys, time
root, pinned, path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
allowed = set()
for part in pinned.split(",") if pinned else []:
    a, _, b = part.partition("-")
    allowed.update(range(int(a), int(b or a) + 1))
ticks, spent = {}, {"pinned": 0, "elsewhere": 0}
def children():
    kids = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                ppid = int(open(f"/proc/{name}/stat").read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError):
                continue
            kids.setdefault(ppid, []).append(int(name))
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo += kids.get(pid, [])
    return tree
while os.path.exists(f"/proc/{root}"):
    for pid in children():
        try:
            tids = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in tids:
            try:
                fields = open(f"/proc/{pid}/task/{tid}/stat").read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            now, cpu = int(fields[11]) + int(fields[12]), int(fields[36])
            spent["pinned" if not allowed or cpu in allowed else "elsewhere"] += now - ticks.get(tid, 0)
            ticks[tid] = now
        if allowed:
            subprocess.run(["taskset", "-a", "-p", "-c", pinned, str(pid)], capture_output=True)
    time.sleep(0.5)
hz = os.sysconf("SC_CLK_TCK")
json.dump({k: v / hz for k, v in spent.items()}, open(path, "w"))
PY
poller=$!
busy() {
  [[ -n "${CPUS:-}" ]] || { echo 0; return; }
  python3 - "$CPUS" <<'PY'
import os, sys
want = set()
for part in sys.argv[1].split(","):
    a, _, b = part.partition("-")
    want.update(f"cpu{c}" for c in range(int(a), int(b or a) + 1))
t = sum(sum(int(v) for i, v in enumerate(line.split()[1:]) if i in (0, 1, 2, 5, 6, 7))
        for line in open("/proc/stat") if line.split()[0] in want)
print(t / os.sysconf("SC_CLK_TCK"))
PY
}
before="$(busy)"
status=0
wait "$node" || status=$?
wait "$poller" || true
echo "$before $(busy)" >"$out/busy.txt"
cat "$out/driver.log"
((status == 0)) || { echo "web_bench: FAILED: the driver failed (above)" >&2; exit 1; }

python3 - "$out" "$runs" "${CPUS:-}" <<'PY'
import json, re, statistics, sys

out, runs, pinned = sys.argv[1], int(sys.argv[2]), sys.argv[3]
n = r"([0-9.]+)"
rows = []
for i in range(runs):
    path = f"{out}/{i}/trace.jsonl"
    logs = [r["text"] for r in map(json.loads, filter(str.strip, open(path))) if r["kind"] == "log"]
    frame = next((t for t in logs if t.startswith("frame times over")), None)
    shown = next((t for t in logs if t.startswith("animation frames")), None)
    ran = frame and re.search(r"running (\d+) frames: p50 " + n + " ms, p99 " + n + " ms, max " + n +
                              r" ms; triangles a running frame p50 (\d+)", frame)
    if not ran:
        sys.exit(f"web_bench: FAILED: run {i + 1}: no running frames in {path}: {frame}")
    if not shown:
        # A build from before the page was paced by the browser's animation frames.
        print(f"web_bench: run {i + 1}: {ran.group(1)} running frames: on the page's thread p50 "
              f"{ran.group(2)} ms, p99 {ran.group(3)} ms, max {ran.group(4)} ms (no animation "
              f"frames line in this build)")
        continue
    a = re.search(r"(\d+) intervals, p50 " + n + " ms, p99 " + n + " ms, max " + n + " ms, " + n +
                  r" frames a second; clear and swap: (\d+) intervals, p50 " + n + " ms, p99 " + n +
                  r" ms; run / floor p99 " + n, shown)
    scale = re.search(r"render scale p50 " + n, frame)
    row = {"running": int(ran.group(1)), "p50": float(ran.group(2)), "p99": float(ran.group(3)),
           "max": float(ran.group(4)), "triangles": int(ran.group(5)),
           "scale": float(scale.group(1)) if scale else 1.0,
           "shown50": float(a.group(2)), "shown99": float(a.group(3)), "fps": float(a.group(5)),
           "floor50": float(a.group(7)), "floor99": float(a.group(8)), "ratio": float(a.group(9))}
    rows.append(row)
    print(f"web_bench: run {i + 1}: {row['running']} running frames: on the page's thread p50 "
          f"{row['p50']:.2f} ms, p99 {row['p99']:.2f} ms, max {row['max']:.2f} ms; shown every "
          f"p50 {row['shown50']:.1f} ms, p99 {row['shown99']:.1f} ms ({row['fps']:.1f} frames a "
          f"second); floor (clear, swap) shown every p50 {row['floor50']:.1f} ms, p99 "
          f"{row['floor99']:.1f} ms; p99 / floor p99 {row['ratio']:.2f}; {row['triangles']} "
          f"triangles, render scale p50 {row['scale']:g}")
    for t in logs:
        if t.startswith("running frames on average") or t.startswith("slow running frames"):
            print(f"web_bench:   {t}")
if len(rows) > 1:
    med = {k: statistics.median(r[k] for r in rows) for k in rows[0]}
    work = ", ".join("%.1f" % r["p99"] for r in rows)
    shown = ", ".join("%.1f" % r["shown99"] for r in rows)
    print(f"web_bench: median of {len(rows)}: page's thread p50 {med['p50']:.2f} ms, p99 {med['p99']:.2f} ms "
          f"(each run: {work}); shown every p50 "
          f"{med['shown50']:.1f} ms, p99 {med['shown99']:.1f} ms (each run: "
          f"{shown}), {med['fps']:.1f} frames a second; "
          f"floor p99 {med['floor99']:.1f} ms; p99 / floor p99 {med['ratio']:.2f}")
if pinned:
    start, end = map(float, open(f"{out}/busy.txt").read().split())
    threads = json.load(open(f"{out}/threads.json"))
    others = max(0.0, end - start - threads["pinned"])
    print(f"web_bench: cores {pinned} busy {end - start:.1f} s; the browser and the driver "
          f"{threads['pinned']:.1f} s on them and {threads['elsewhere']:.1f} s on other cores; "
          f"other processes about {others:.1f} s on them (all runs together)")
PY
