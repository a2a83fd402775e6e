#!/usr/bin/env bash
# The desktop figures, under Xvfb with SDL's software renderer: start to the
# first frame shown, peak memory over a game of several levels, a drawn frame
# of the busiest screen against a bare clear-and-present frame, and text
# textures made in a steady frame. Prints lines "figure|measured|budget|ok"
# for the benchmark table.
set -euo pipefail
build="${1:-build}"
bin="$build/velkaro"
bench="$build/tests/velkaro_sdl_bench"
[ -x "$bin" ] && [ -x "$bench" ] || exit 0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy
x() { xvfb-run -a -s '-screen 0 720x1280x24' "$@"; }

# Start to the first frame shown: the median of five starts.
printf 'frames 1\n' >"$work/one.script"
for i in 1 2 3 4 5; do
  x env VELKARO_TIMING=1 "$bin" --script "$work/one.script" --data-dir "$work/d$i" 2>&1 |
    sed -n 's/.*first frame shown after \([0-9.]*\) ms.*/\1/p'
done | sort -n | sed -n 3p >"$work/first"
first=$(cat "$work/first")

# Peak memory from start to exit, over the menu, the map and five levels.
"$bin" --levels-json | python3 -c '
import json, sys
levels = json.load(sys.stdin)
out = ["frames 91", "tap olinkmap", "frames 20", "tap OLV1", "frames 20", "tap orm1", "frames 10"]
for lv in levels[:5]:
    word = lv["tile_answer"]
    used = {}
    for c in word:
        out.append("tap O%s %d" % (c, used.get(c, 0)))
        used[c] = used.get(c, 0) + 1
    out += ["tap op1a", "tap oEnter1", "frames 80", "tap oQuote", "frames 5", "tap oNext0", "frames 10"]
print("\n".join(out))' >"$work/game.script"
x /usr/bin/time -f '%M' -o "$work/rss" "$bin" --script "$work/game.script" --data-dir "$work/game" >/dev/null 2>&1
rss_mb=$(awk '{printf "%.1f", $1 / 1024}' "$work/rss")

# The frame ratio and steady text textures, in one run of the same renderer.
x "$bench" --benchmark_filter='BM_LevelFrame|BM_BareFrame' --benchmark_format=json >"$work/b.json" 2>/dev/null
python3 - "$work/b.json" "$first" "$rss_mb" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
level, bare = runs["BM_LevelFrame"], runs["BM_BareFrame"]
ratio = level["real_time"] / bare["real_time"]
first, rss = float(sys.argv[2]), float(sys.argv[3])
made = level.get("texts_made", 0)
rows = [
    ("start to the first frame shown, desktop, software renderer", "%.0f ms" % first, "< 150 ms", first < 150),
    ("peak memory, desktop, software renderer, five levels", "%.1f MB" % rss, "< 60 MB", rss < 60),
    ("busiest screen frame / bare clear-and-present frame (%.0f us / %.0f us)" % (level["real_time"], bare["real_time"]),
     "%.2f" % ratio, "<= 1.5", ratio <= 1.5),
    ("text textures made again in a steady frame", "%d" % made, "0", made == 0),
]
for name, measured, budget, ok in rows:
    print("%s|%s|%s|%d" % (name, measured, budget, 1 if ok else 0))
PY
