#!/usr/bin/env python3
"""Presses keys in the game's window through the X server's XTEST extension,
as a keyboard would, and tells how long each took to reach the screen.

  desktop_input.py press PRESSES OUT   (under the game's display, the game
      running): waits for the menu, then presses a letter key PRESSES times,
      at moments spread across the frames' step, and writes each press's
      time (the monotonic clock the game's frame log uses, microseconds)
  desktop_input.py report PRESSES_FILE FRAME_LOG   prints "p50|p95|max|n": from
      each press to the end of the present of the first frame that took a key
      after it, in milliseconds
"""
import ctypes
import ctypes.util
import random
import statistics
import sys
import time


def now_us():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW) / 1000.0


def press(count, out):
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    dpy = x11.XOpenDisplay(None)
    if not dpy:
        sys.exit("desktop_input: no display")
    dpy = ctypes.c_void_p(dpy)
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
    x11.XDisplayWidth.argtypes = x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    screen = x11.XDefaultScreen(dpy)
    # The pointer over the window (in the middle of the display): the keys go to the window under it.
    xtst.XTestFakeMotionEvent(dpy, screen, x11.XDisplayWidth(dpy, screen) // 2, x11.XDisplayHeight(dpy, screen) // 2, 0)
    x11.XFlush(dpy)
    time.sleep(5.0)  # the splash and the logo, then the menu
    code = x11.XKeysymToKeycode(dpy, 0x0071)  # the letter q
    rnd = random.Random(7)
    times = []
    for _ in range(count):
        time.sleep(0.12 + rnd.random() * 0.05)
        times.append(now_us())
        xtst.XTestFakeKeyEvent(dpy, code, 1, 0)
        x11.XFlush(dpy)
        time.sleep(0.03)
        xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
        x11.XFlush(dpy)
    time.sleep(0.3)
    with open(out, "w") as f:
        f.write("\n".join("%.0f" % t for t in times) + "\n")


def report(presses_file, frame_log):
    presses = [float(l) for l in open(presses_file) if l.strip()]
    frames = []
    for line in open(frame_log):
        f = line.split()
        if len(f) >= 10:
            frames.append((float(f[8]), int(f[9])))
    waits = []
    for t in presses:
        took = [shown for shown, keys in frames if keys and shown > t]
        if took:
            waits.append((min(took) - t) / 1000.0)
    if not waits:
        sys.exit("desktop_input: no frame took a key")
    waits.sort()
    p95 = waits[min(len(waits) - 1, int(round(0.95 * (len(waits) - 1))))]
    print("%.1f|%.1f|%.1f|%d" % (statistics.median(waits), p95, waits[-1], len(waits)))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "press":
        press(int(sys.argv[2]), sys.argv[3])
    elif len(sys.argv) == 4 and sys.argv[1] == "report":
        report(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
