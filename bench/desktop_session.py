#!/usr/bin/env python3
"""The real-window session of the desktop benchmarks.

  desktop_session.py script LEVELS_JSON [N]   prints the session's script: the start,
      levels 1 to 30 (or N) from the level map, then a tour of every kind of screen
  desktop_session.py report LOG...        reads the frame logs of several runs of it
      (VELKARO_FRAME_LOG) and prints, per scenario, the median over the runs of
      each run's p50, p99 and max frame time, as lines "scenario|p50|p99|max|frames"

A frame log line: ms screen presses writes drawn rasters render_ms present_ms.
"""
import json
import statistics
import sys

LEVELS = 30


def taps_for(word):
    used, out = {}, []
    for c in word:
        out.append("tap O%s %d" % (c, used.get(c, 0)))
        used[c] = used.get(c, 0) + 1
    return out


def script(levels_json, count=LEVELS):
    levels = {lv["level"]: lv for lv in json.load(open(levels_json))}
    out = ["online 1", "frames 91", "tap olinkmap", "frames 45", "tap OLV1", "frames 20", "tap orm1", "frames 10"]
    for L in range(1, count + 1):
        lv = levels[L]
        out += taps_for(lv["tile_answer"])
        # The interlude: the house-ad card comes up; a while later the back key closes it.
        out += ["tap oEnter1", "frames 80", "frames 30", "back", "frames 10", "tap oNext0", "frames 10"]
    # The tour: every kind of screen, some twice, with a locked group's message.
    out += ["back", "frames 20", "goto rmmain", "frames 40", "goto rmain", "frames 90", "tap olv5", "dismiss",
            "frames 5", "goto rmlevel4", "frames 20", "goto rmLevel2", "frames 20", "goto rmshare",
            "frames 30", "goto rmmore", "frames 30", "goto rmteaser", "frames 30", "goto rmmain", "frames 30",
            "goto r1_oNext1", "frames 30", "goto rmain", "frames 60", "level 7", "frames 20", "tap op1a",
            "frames 20", "goto rmpromo", "frames 30", "goto rmmain", "frames 20"]
    print("\n".join(out))


def is_level(screen):
    return screen.startswith("rm") and screen[2:3].isdigit()


def is_group(screen):
    return screen.lower().startswith("rmlevel")


def classify(lines):
    """Frame times per scenario for one run."""
    got = {k: [] for k in ("screen change, first visit", "screen change, revisit", "right answer", "verdict",
                           "typing", "pulsing map", "interlude", "every frame")}
    seen, prev, verdict = set(), None, False
    for line in lines:
        f = line.split()
        if len(f) < 6:
            continue
        ms, screen, presses, writes = float(f[0]), f[1], int(f[2]), int(f[3])
        got["every frame"].append(ms)
        changed = screen != prev
        if changed:
            verdict = False
            if prev is not None:
                got["screen change, revisit" if screen in seen else "screen change, first visit"].append(ms)
        seen.add(screen)
        prev = screen
        if screen.startswith("r1"):
            got["interlude"].append(ms)
        if changed:
            continue
        if is_level(screen):
            if writes:
                got["right answer"].append(ms)
                verdict = True
            elif verdict:
                got["verdict"].append(ms)
            elif presses:
                got["typing"].append(ms)
        elif screen == "rmain":
            got["pulsing map"].append(ms)
    return got


def pct(v, p):
    v = sorted(v)
    return v[min(len(v) - 1, int(round(p / 100 * (len(v) - 1))))]


def late(lines):
    """Pictures rasterised inside a frame, after the first."""
    return sum(int(l.split()[5]) for l in lines[1:] if len(l.split()) >= 6)


def report(logs):
    texts = [open(p).read().splitlines() for p in logs]
    runs = [classify(t) for t in texts]
    print("pictures rasterised inside a frame after the first|%d" % statistics.median(late(t) for t in texts))
    for name in runs[0]:
        per = [r[name] for r in runs if r[name]]
        if not per:
            continue
        p50 = statistics.median(pct(v, 50) for v in per)
        p99 = statistics.median(pct(v, 99) for v in per)
        top = statistics.median(max(v) for v in per)
        print("%s|%.1f|%.1f|%.1f|%d" % (name, p50, p99, top, len(per[0])))


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "script":
        script(sys.argv[2], *(int(n) for n in sys.argv[3:4]))
    elif len(sys.argv) >= 3 and sys.argv[1] == "report":
        report(sys.argv[2:])
    else:
        sys.exit(__doc__)
