#!/usr/bin/env bash
# The desktop figures, under Xvfb with SDL's software renderer (the window at
# the largest 9:16 size a 720x1280 display holds):
# - start to the first frame shown, from exec, median of five starts;
# - a real-window session (bench/desktop_session.py: levels 1 to 30, then a
#   tour of every kind of screen), played through --script at 30 frames a
#   second, RUNS runs at once (default 3): p50, p99 and max frame time per
#   scenario, each the median over the runs, and the peak memory of a run;
# - changing frames (typing, the pulsing map) against a bare clear-and-present
#   frame, in one run of the same renderer, medians of three repetitions.
# Prints lines "figure|measured|budget|ok" for the benchmark table.
# Usage: tools/bench_desktop.sh [BUILD] [RUNS]
set -euo pipefail
build="${1:-build}"
runs="${2:-3}"
bin="$build/velkaro"
bench="$build/tests/velkaro_sdl_bench"
root="$(cd "$(dirname "$0")/.." && pwd)"
[ -x "$bin" ] && [ -x "$bench" ] || exit 0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy VELKARO_HOUSE_ADS=unpaced  # the session closes a card at each interlude
x() { xvfb-run -a -s '-screen 0 720x1280x24' "$@"; }

# Start to the first frame shown: the wall clock just before exec, against
# the one the game prints when its first frame is on the screen.
printf 'frames 1\n' >"$work/one.script"
for i in 1 2 3 4 5; do
  x env VELKARO_TIMING=1 python3 -c '
import os, sys, time
sys.stdout.write("%d\n" % (time.time_ns() // 1000)); sys.stdout.flush()
os.execv(sys.argv[1], sys.argv[1:])' "$bin" --root "$root" --script "$work/one.script" --data-dir "$work/s$i" \
    >"$work/exec$i" 2>"$work/first$i" </dev/null || true
  python3 - "$work/exec$i" "$work/first$i" <<'PY'
import re, sys
t0 = int(open(sys.argv[1]).readline())
m = re.search(r"first frame shown after [0-9.]+ ms, at ([0-9]+) us", open(sys.argv[2]).read())
print("%.1f" % ((int(m.group(1)) - t0) / 1000.0) if m else "nan")
PY
done | sort -n | sed -n 3p >"$work/first"

# The session, RUNS runs side by side, each on its own display.
"$bin" --root "$root" --levels-json >"$work/levels.json"
python3 "$root/bench/desktop_session.py" script "$work/levels.json" >"$work/session.script"
for i in $(seq "$runs"); do
  x env VELKARO_FRAME_LOG="$work/frames$i.log" /usr/bin/time -f '%M' -o "$work/rss$i" \
    "$bin" --root "$root" --script "$work/session.script" --data-dir "$work/g$i" >/dev/null 2>"$work/err$i" &
done
wait
for i in $(seq "$runs"); do
  [ -s "$work/frames$i.log" ] || { echo "bench_desktop: session run $i failed: $(cat "$work/err$i")" >&2; exit 1; }
done
python3 "$root/bench/desktop_session.py" report "$work"/frames*.log >"$work/session"
rss_mb=$(sort -n "$work"/rss* | tail -1 | awk '{printf "%.1f", $1 / 1024}')

# Changing frames and the bare frame, in one run of the same renderer.
x "$bench" --benchmark_filter='BM_TypingFrame|BM_PulsingMapFrame|BM_BareFrame' --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/b.json" 2>/dev/null
python3 - "$work/b.json" "$work/first" "$rss_mb" "$work/session" "$runs" <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
first = float(open(sys.argv[2]).read() or "nan")
rss, n = float(sys.argv[3]), sys.argv[5]
rows = [
    ("start to the first frame shown, from exec, desktop, software renderer", "%.0f ms" % first, "< 150 ms", first < 150),
    ("peak memory, desktop session (levels 1 to 30 and every screen; MiB)", "%.1f MB" % rss, "< 80 MB", rss < 80),
]
for line in open(sys.argv[4]):
    f = line.strip().split("|")
    if len(f) == 2:
        rows.append(("desktop session, %s (median of %s runs)" % (f[0], n), f[1], "0", int(f[1]) == 0))
        continue
    name, p50, p99, top, frames = f
    p50, p99, top = float(p50), float(p99), float(top)
    if name == "every frame":
        continue
    rows.append(("desktop session, %s (%s frames, median of %s runs): p50 / p99 / max" % (name, frames, n),
                 "%.1f / %.1f / %.1f ms" % (p50, p99, top), "p99 <= 10 ms, max <= 33 ms", p99 <= 10 and top <= 33))
bare = runs["BM_BareFrame"]["real_time"]
for key, what in (("BM_TypingFrame", "typing"), ("BM_PulsingMapFrame", "the pulsing map")):
    b = runs[key]
    rows.append(("changing frame, %s / bare clear-and-present frame (%.0f us / %.0f us)" % (what, b["real_time"], bare),
                 "%.2f" % (b["real_time"] / bare), "<= 3", b["real_time"] / bare <= 3))
for name, measured, budget, ok in rows:
    print("%s|%s|%s|%d" % (name, measured, budget, 1 if ok else 0))
PY
