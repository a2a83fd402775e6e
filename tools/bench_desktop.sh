#!/usr/bin/env bash
# The desktop figures, under Xvfb with SDL's software renderer, each beside
# its floor measured in the same run: the game's window at the largest 9:16
# size a 720x1280 display holds (693x1232) and a 1440x2560 one (1413x2512, a
# tablet); the floor is an empty SDL window of the same size
# (build/bench/velkaro_empty_window).
# - start to the first frame shown, from exec: STARTS starts of the game and
#   of the empty window in turn, the median of each and its range;
# - a real-window session (bench/desktop_session.py: levels 1 to 30, a house-ad
#   card at every interlude (VELKARO_HOUSE_ADS=unpaced), then a
#   tour of every kind of screen), played through --script at 30 frames a
#   second, RUNS runs at once at each size: p50, p99 and max frame time per
#   scenario (693x1232), each the median over the runs, the worst frame after
#   the first, and the peak memory of a run (MiB) against the empty window's;
# - key presses through XTEST (bench/desktop_input.py) into the game's menu
#   at each size: press to the present of the frame that took it;
# - changing frames (typing, the pulsing map), each frame followed in the same
#   run by a present of the same rectangles of the window with nothing drawn.
# Prints lines "figure|measured|floor|ratio|budget|ok" for the benchmark table.
# Usage: tools/bench_desktop.sh [BUILD] [RUNS] [STARTS]
set -euo pipefail
build="${1:-build}"
runs="${2:-3}"
starts="${3:-11}"
bin="$build/velkaro"
bench="$build/tests/velkaro_sdl_bench"
empty="$build/bench/velkaro_empty_window"
root="$(cd "$(dirname "$0")/.." && pwd)"
[ -x "$bin" ] && [ -x "$bench" ] && [ -x "$empty" ] || exit 0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy
phone=720x1280 tablet=1440x2560
x() { local size="$1"; shift; xvfb-run -a -s "-screen 0 ${size}x24 +extension XTEST" "$@"; }

# Start to the first frame shown: the wall clock just before exec, against the
# one the program prints when its first frame is on the screen.
cat >"$work/exec.py" <<'PY'
import os, sys, time
sys.stdout.write("%d\n" % (time.time_ns() // 1000)); sys.stdout.flush()
os.execv(sys.argv[1], sys.argv[1:])
PY
since() {
  python3 - "$1" "$2" <<'PY'
import re, sys
t0 = int(open(sys.argv[1]).readline())
m = re.search(r"first frame shown .*at ([0-9]+) us", open(sys.argv[2]).read())
print("%.1f" % ((int(m.group(1)) - t0) / 1000.0) if m else "nan")
PY
}
printf 'frames 1\n' >"$work/one.script"
for i in $(seq "$starts"); do
  x "$phone" env VELKARO_TIMING=1 python3 "$work/exec.py" "$bin" --root "$root" \
    --script "$work/one.script" --data-dir "$work/s$i" >"$work/exec$i" 2>"$work/first$i" </dev/null || true
  since "$work/exec$i" "$work/first$i" >>"$work/start.game"
  x "$phone" python3 "$work/exec.py" "$empty" >"$work/eexec$i" 2>"$work/efirst$i" </dev/null || true
  since "$work/eexec$i" "$work/efirst$i" >>"$work/start.empty"
done

# The empty window's peak memory at each size (a second of frames).
for size in "$phone" "$tablet"; do
  x "$size" /usr/bin/time -f '%M' -o "$work/empty.rss.$size" "$empty" 30 2>/dev/null || true
done

# The session, RUNS runs side by side at each size, each on its own display.
"$bin" --root "$root" --levels-json >"$work/levels.json"
python3 "$root/bench/desktop_session.py" script "$work/levels.json" >"$work/session.script"
for size in "$phone" "$tablet"; do
  mkdir -p "$work/$size"
  for i in $(seq "$runs"); do
    x "$size" env VELKARO_HOUSE_ADS=unpaced VELKARO_FRAME_LOG="$work/$size/frames$i.log" /usr/bin/time -f '%M' -o "$work/$size/rss$i" \
      "$bin" --root "$root" --script "$work/session.script" --data-dir "$work/$size/g$i" >/dev/null 2>"$work/$size/err$i" &
  done
  wait
  for i in $(seq "$runs"); do
    [ -s "$work/$size/frames$i.log" ] || { echo "bench_desktop: session run $i at $size failed: $(cat "$work/$size/err$i")" >&2; exit 1; }
  done
  python3 "$root/bench/desktop_session.py" report "$work/$size"/frames*.log >"$work/$size/session"
done

# Key presses into the menu, at each size.
for size in "$phone" "$tablet"; do
  x "$size" bash -c '
    VELKARO_FRAME_LOG="$1/keys.log" "$2" --root "$3" --data-dir "$1/k" >/dev/null 2>&1 </dev/null & g=$!
    python3 "$3/bench/desktop_input.py" press 40 "$1/presses"
    kill -TERM $g; wait $g' _ "$work/$size" "$bin" "$root" || true
  python3 "$root/bench/desktop_input.py" report "$work/$size/presses" "$work/$size/keys.log" >"$work/$size/keys" || echo "nan|nan|nan|0" >"$work/$size/keys"
done

# Changing frames, each against a present of the same rectangles.
x "$phone" "$bench" --benchmark_filter='BM_TypingFrame|BM_PulsingMapFrame' --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/b.json" 2>/dev/null
python3 - "$work" "$runs" "$phone" "$tablet" <<'PY'
import json, os, statistics, sys
work, n, phone, tablet = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
window = {phone: "693x1232", tablet: "1413x2512"}
rows = []
def row(name, measured, floor, ratio, budget, ok):
    rows.append((name, measured, floor, ratio, budget, ok))
def nums(path):
    return sorted(float(l) for l in open(path) if l.strip() and l.strip() != "nan")
game, empty = nums(os.path.join(work, "start.game")), nums(os.path.join(work, "start.empty"))
g, e = statistics.median(game), statistics.median(empty)
row("start to the first frame shown, from exec, 693x1232 (median of %d, range)" % len(game),
    "%.0f ms (%.0f to %.0f)" % (g, game[0], game[-1]), "%.0f ms (%.0f to %.0f)" % (e, empty[0], empty[-1]),
    "%.2f" % (g / e), "< 150 ms", g < 150)
for size, most in ((phone, 60), (tablet, 100)):
    rss = max(float(open(os.path.join(work, size, f)).read()) for f in os.listdir(os.path.join(work, size)) if f.startswith("rss")) / 1024
    floor = float(open(os.path.join(work, "empty.rss." + size)).read()) / 1024
    row("peak memory, desktop session, %s window (most of %s runs; MiB)" % (window[size], n), "%.1f MiB" % rss,
        "%.1f MiB" % floor, "%.2f" % (rss / floor), "<= %d MiB" % most, rss <= most)
for size in (phone, tablet):
    worst = []
    for f in sorted(os.listdir(os.path.join(work, size))):
        if f.startswith("frames"):
            ms = [float(l.split()[0]) for l in open(os.path.join(work, size, f)) if l.split()]
            worst.append(max(ms[1:]))
    row("worst frame after the first, desktop session, %s window (median of %s runs)" % (window[size], n),
        "%.1f ms" % statistics.median(worst), "", "", "<= 16.7 ms", statistics.median(worst) <= 16.7)
for size in (phone, tablet):
    p50, p95, top, count = open(os.path.join(work, size, "keys")).read().strip().split("|")
    ok = count != "0" and float(p50) <= 5 and float(p95) <= 10 and float(top) <= 16
    row("key press to present, %s window, menu (%s presses through XTEST): p50 / p95 / max" % (window[size], count),
        "%s / %s / %s ms" % (p50, p95, top), "", "", "<= 5 / 10 / 16 ms", ok)
for line in open(os.path.join(work, phone, "session")):
    f = line.strip().split("|")
    if len(f) == 2:
        row("desktop session, %s (median of %s runs)" % (f[0], n), f[1], "", "", "0", int(f[1]) == 0)
        continue
    name, p50, p99, top, frames = f
    p50, p99, top = float(p50), float(p99), float(top)
    if name == "every frame":
        continue
    row("desktop session, %s (%s frames, median of %s runs): p50 / p99 / max" % (name, frames, n),
        "%.1f / %.1f / %.1f ms" % (p50, p99, top), "", "", "p99 <= 10 ms, max <= 33 ms", p99 <= 10 and top <= 33)
bench = {b["run_name"]: b for b in json.load(open(os.path.join(work, "b.json")))["benchmarks"] if b.get("aggregate_name") == "median"}
for key, what in (("BM_TypingFrame", "typing"), ("BM_PulsingMapFrame", "the pulsing map")):
    b = bench[key]
    row("changing frame, %s, against a present of the same rectangles (in turn, one run)" % what,
        "%.0f us" % b["frame_us"], "%.0f us" % b["floor_us"], "%.2f" % b["ratio"], "ratio <= 3", b["ratio"] <= 3)
for r in rows:
    print("%s|%s|%s|%s|%s|%d" % (r[0], r[1], r[2], r[3], r[4], 1 if r[5] else 0))
PY
