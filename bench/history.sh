#!/usr/bin/env bash
# Speed of the history read-back: `ostravue --report` over the full range of a
# generated log, side by side with `wc -l` (reading the file) and an awk pass
# that sums the time-taken field (the floor for anything that parses lines),
# and the history window opened on the same log (ostravue_guibench, when built).
#
#   bench/history.sh [LINES]        default 1,000,000 lines; e.g. 2000 for a smoke run
#
# The program is $OSTRAVUE_BINARY (or $OSTRAVUE), else build/src/ostravue. Build it without
# sanitizers for real figures (RelWithDebInfo). Each step runs RUNS times
# (default 3; 1 for small logs) and the best time is shown, with the peak
# resident memory of that process.
set -euo pipefail

lines=${1:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
binary=${OSTRAVUE_BINARY:-${OSTRAVUE:-$here/../build/src/ostravue}}
runs=${RUNS:-$([ "$lines" -ge 100000 ] && echo 3 || echo 1)}
python=/usr/bin/python3

if [ ! -x "$binary" ]; then
  echo "history.sh: no program at $binary (build it, or set OSTRAVUE_BINARY)" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/ostravue-bench-history-XXXXXX")
trap 'rm -rf "$work"' EXIT
data="$work/Ostravue"
mkdir -p "$data/logs"
printf '[Bench Web]\r\nServiceType=0\r\nHost=http://127.0.0.1/health\r\nInterval=30\r\n' \
  >"$data/MonitorItems.txt"
log="$data/logs/Bench Web.txt"

# A year-long log of a web check every 30 seconds: mostly quick successes,
# some slow ones, about 2% failures (a few with " -- " in the description).
read -r first last < <("$python" - "$lines" "$log" <<'PY'
import datetime, random, sys
n, path = int(sys.argv[1]), sys.argv[2]
rnd = random.Random(42)
step = datetime.timedelta(seconds=30)
# Ending a day ago: the history window's first view runs up to now.
t0 = (datetime.datetime.now() - step * n - datetime.timedelta(days=1)).replace(second=0, microsecond=0)
errors = ["Read timed out", "Connection refused", "HTTP/1.1 503 Service Unavailable",
          "Keyword \"Welcome\" not found -- page changed?"]
with open(path, "w", newline="") as out:
    t = t0
    for i in range(n):
        stamp = t.strftime("%Y-%m-%d %H:%M:%S") if (t.hour or t.minute or t.second) else t.strftime("%Y-%m-%d")
        r = rnd.random()
        if r < 0.02:
            out.write(f"Error -- {stamp} -- {rnd.choice([10000, rnd.randint(1, 900)])} -- {rnd.choice(errors)}\r\n")
        else:
            ms = int(rnd.lognormvariate(4.4, 0.5)) if r < 0.97 else rnd.randint(800, 4000)
            out.write(f"OK -- {stamp} -- {ms} -- HTTP/1.1 200 OK\r\n")
        t += step
    last = t - step
fmt = "%Y-%m-%d %H:%M:%S"
print(t0.strftime(fmt).replace(" ", "T"), last.strftime(fmt).replace(" ", "T"))
PY
)
first=${first/T/ }
last=${last/T/ }

# Runs a command RUNS times under /usr/bin/time; prints "best-seconds
# peak-rss-kib" of the best run (wall time measured around it, the memory by
# time(1), which sees only the command's own process).
measure() {
  "$python" - "$runs" "$work/time.out" "$@" <<'PY'
import subprocess, sys, time
runs, out, argv = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
best = None
for _ in range(runs):
    start = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out] + argv, stdout=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"failed ({done.returncode}): {' '.join(argv)}")
    rss = int(open(out).read().split()[-1])
    if best is None or elapsed < best[0]:
        best = (elapsed, rss)
print(f"{best[0]:.3f} {best[1]}")
PY
}

read -r wc_s wc_kib < <(measure wc -l "$log")
read -r awk_s awk_kib < <(measure awk -F ' -- ' '{ s += $3 } END { print s }' "$log")
read -r rep_s rep_kib < <(measure "$binary" --data-dir "$work" --report "Bench Web" \
  --from "$first" --to "$last" --out "$work/report.htm")

# The history window (offscreen) on the same log, when the widget bench is
# built: from opening until its panel shows the full range, its peak memory,
# and the longest time its window thread went without running its events.
guibench=${OSTRAVUE_GUIBENCH:-$(dirname "$binary")/../bench/gui/ostravue_guibench}
win_s=""
if [ -x "$guibench" ]; then
  for _ in $(seq "$runs"); do
    read -r _ s kib gap shown < <(QT_QPA_PLATFORM=offscreen "$guibench" --history-window "$work" \
      "Bench Web" | grep '^history-window ') ||
      { echo "history.sh: the history window bench failed" >&2; exit 1; }
    if [ -z "$win_s" ] || awk -v a="$s" -v b="$win_s" 'BEGIN { exit !(a < b) }'; then
      win_s=$s win_kib=$kib win_gap=$gap win_shown=$shown
    fi
  done
  [ "$win_shown" = "$lines" ] ||
    { echo "history.sh: the history window shows $win_shown of $lines checks" >&2; exit 1; }
fi

size_mb=$(awk -v b="$(stat -c %s "$log")" 'BEGIN { printf "%.1f", b / 1048576 }')
awk_name=$(readlink -f "$(command -v awk)" | xargs basename)

echo "history read-back: $lines log lines ($size_mb MiB), best of $runs run(s)"
printf '%-34s %10s %14s\n' "step" "time (s)" "peak RSS (MiB)"
row() { printf '%-34s %10s %14.1f\n' "$1" "$2" "$(awk -v k="$3" 'BEGIN { print k / 1024 }')"; }
row "wc -l" "$wc_s" "$wc_kib"
row "$awk_name: sum of time taken" "$awk_s" "$awk_kib"
row "ostravue --report (full range)" "$rep_s" "$rep_kib"
note="goal: at most 2x"
[ "$lines" -ge 100000 ] || note="start-up dominates a log this small"
awk -v r="$rep_s" -v a="$awk_s" -v n="$note" 'BEGIN { printf "report / awk: %.2fx (%s)\n", r / a, n }'
if [ -n "$win_s" ]; then
  row "history window, full range" "$win_s" "$win_kib"
  win_note="goal: at most 3x"
  [ "$lines" -ge 100000 ] || win_note="the window's own set-up dominates a log this small"
  awk -v w="$win_s" -v a="$awk_s" -v g="$win_gap" -v n="$win_note" 'BEGIN {
    printf "history window / awk: %.2fx (%s)\n", w / a, n
    printf "history window: longest wait of the window thread %.0f ms (goal: at most 100 ms)\n", g }'
else
  echo "history window: not measured (no $guibench; build ostravue_guibench)"
fi
grep -q "<th>Monitoring times</th><td>$lines</td>" "$work/report.htm" ||
  { echo "history.sh: the report does not count $lines checks" >&2; exit 1; }
