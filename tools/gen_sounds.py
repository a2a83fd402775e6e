#!/usr/bin/env python3
"""Synthesises Velkaro's sound effects and menu tune into assets/sounds/ (16-bit mono, 44100 Hz).

    python3 tools/gen_sounds.py              # writes the WAV files, then checks them
    python3 tools/gen_sounds.py --check      # only checks the files already there
    python3 tools/gen_sounds.py --out DIR    # writes (and checks) into DIR instead

Everything is made from sines and filtered noise with attack/decay envelopes, so nothing
clicks. Each sound is then brought to its loudness (tools/loudness.py measures it), in an
order a player hears: the right answer is the loudest moment of a level, the wrong answer
clear below it, the tile taps and the clear well under both (heard many times a level); the
start-up stings and the quiz's ta-da between; the menu tune below the effects that sound over
it. A soft limiter keeps every peak, between the samples too, under -1 dBFS. The splash's
jingle, started 10 frames before the logo, rings on into the logo's first moment and is over
before the logo's sting, which opens on a breath of silence, sounds. The menu tune
is rendered on a circle: note tails that run past the end are folded back onto the start,
so the loop is seamless. Standard library only.
"""
import math
import os
import random
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import loudness  # noqa: E402

SR = 44100
OUT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "assets", "sounds")

# Loudness (LUFS) of each kind of sound, and of the menu tune; the peak ceiling.
REWARD_LUFS = -14.0   # the right answer
STING_LUFS = -17.0    # the splash, the logo, the quiz's ta-da
PROMO_LUFS = -19.0
WRONG_LUFS = -20.0    # the wrong answer: clear, not a punishment
CLEAR_LUFS = -24.0    # HAPUS
TICK_LUFS = -26.0     # a tile tap
TUNE_LUFS = -23.0
LOUDNESS_SLACK = 1.0  # each sound within this of its aim
CEILING_DBFS = -1.5   # what the limiter aims under; the check allows up to -1.0
# The splash plays its jingle 10 frames (at 30 a second) before the logo plays its sting;
# the sting opens on this much silence.
JINGLE_ROOM = 10 / 30.0
STING_LEAD = 0.1

# The menu tune's tempo: 100 beats a minute, four bars of four beats.
BPM = 100
BEAT = 60.0 / BPM
BARS = 4
LOOP_SECONDS = BARS * 4 * BEAT


def midi(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


N = {name: i for i, name in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def note(name):
    """'C5' -> frequency (C4 is middle C)."""
    pitch, octave = name[:-1], int(name[-1])
    return midi(12 * (octave + 1) + N[pitch])


# ---------------------------------------------------------------------------------------
# Voices. Each partial is (frequency ratio, amplitude, how much faster it decays).

MARIMBA = [(1, 1.0, 1.0), (2, 0.12, 2.0), (4, 0.16, 4.0), (9.9, 0.025, 8.0)]
BELL = [(1, 1.0, 1.0), (2.005, 0.32, 1.6), (3.0, 0.16, 2.2), (4.18, 0.10, 3.0), (5.43, 0.05, 4.0)]
SOFT = [(1, 1.0, 1.0), (2, 0.10, 1.5), (3, 0.18, 1.3), (5, 0.05, 1.6)]
BRASS = [(1, 1.0, 1.0), (2, 0.62, 1.0), (3, 0.42, 1.1), (4, 0.26, 1.2), (5, 0.15, 1.3), (6, 0.08, 1.4)]
BASS = [(1, 1.0, 1.0), (2, 0.28, 1.3), (3, 0.06, 1.6)]
# the tune's bass carries more overtones, so it is still heard on a phone's small speaker
WARM_BASS = [(1, 1.0, 1.0), (2, 0.5, 1.2), (3, 0.25, 1.5), (4, 0.1, 1.8)]


def tone(freq, dur, partials, amp=1.0, attack=0.004, tau=0.25, sustain=0.0, release=0.03,
         glide=0.0, vibrato=0.0, vib_rate=5.5, tail=None):
    """One note as a list of samples.

    The level rises over `attack` (a smooth quarter sine), then falls with time constant
    `tau` towards `sustain`; after `dur` it fades out over `release` to exactly zero.
    `glide` bends the pitch by that fraction over the note; `tail` is extra ringing time
    kept after `dur` before the release (decaying voices ring on).
    """
    ring = dur + (tail if tail is not None else 0.0)
    n = int((ring + release) * SR)
    out = [0.0] * n
    na = max(1, int(attack * SR))
    nrel = max(1, int(release * SR))
    start_rel = n - nrel
    for ratio, pamp, dk in partials:
        f0 = freq * ratio
        if f0 >= SR * 0.45:
            continue
        ptau = tau / dk
        phase = 0.0
        two_pi = 2 * math.pi
        for i in range(n):
            t = i / SR
            f = f0 * (1 + glide * min(t / max(dur, 1e-6), 1.0))
            if vibrato:
                f *= 1 + vibrato * math.sin(two_pi * vib_rate * t) * min(t / 0.15, 1.0)
            phase += two_pi * f / SR
            e = sustain + (1 - sustain) * math.exp(-t / ptau)
            if i < na:
                e *= math.sin(0.5 * math.pi * i / na)
            if i >= start_rel:
                e *= 0.5 + 0.5 * math.cos(math.pi * (i - start_rel) / nrel)
            out[i] += amp * pamp * e * math.sin(phase)
    return out


def noise(dur, seed, lo_from, lo_to, amp=1.0, attack=0.02, shape=1.0, highpass=None):
    """Noise through a one-pole low-pass whose corner slides from lo_from to lo_to Hz."""
    rnd = random.Random(seed)
    n = int(dur * SR)
    out = [0.0] * n
    y = 0.0
    slow = 0.0
    na = max(1, int(attack * SR))
    for i in range(n):
        t = i / n
        fc = lo_from * (lo_to / lo_from) ** t
        a = 1 - math.exp(-2 * math.pi * fc / SR)
        y += a * (rnd.uniform(-1, 1) - y)
        v = y
        if highpass:
            slow += (1 - math.exp(-2 * math.pi * highpass / SR)) * (y - slow)
            v = y - slow
        e = (1 - t) ** shape
        if i < na:
            e *= math.sin(0.5 * math.pi * i / na)
        out[i] = amp * e * v
    return out


def thump(dur, f_from, f_to, amp=1.0, tau=0.06):
    """A soft low knock: a sine dropping in pitch."""
    n = int(dur * SR)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / SR
        f = f_to + (f_from - f_to) * math.exp(-t / 0.03)
        phase += 2 * math.pi * f / SR
        e = math.exp(-t / tau) * min(1.0, i / (0.003 * SR))
        e *= 0.5 + 0.5 * math.cos(math.pi * i / n) if i > n * 0.7 else 1
        out.append(amp * e * math.sin(phase))
    return out


class Track:
    """A sample buffer of fixed length; `loop` folds anything past the end onto the start."""

    def __init__(self, seconds, loop=False):
        self.buf = [0.0] * int(round(seconds * SR))
        self.loop = loop

    def put(self, at, samples, gain=1.0):
        n = len(self.buf)
        i0 = int(round(at * SR))
        for k, v in enumerate(samples):
            j = i0 + k
            if self.loop:
                j %= n
            elif j >= n:
                break
            self.buf[j] += gain * v


def finish(samples, fade_in=0.002, fade_out=0.012):
    """Short safety fades at both ends of a one-shot; the last sample is exactly zero."""
    n = len(samples)
    a, b = int(fade_in * SR), int(fade_out * SR)
    for i in range(a):
        samples[i] *= i / a
    for i in range(b):
        samples[n - 1 - i] *= i / b
    return samples


def limit(samples, ceiling):
    """A soft limiter without memory: untouched below 70 % of the ceiling, bent smoothly
    towards the ceiling above it. Being a curve on each sample, it keeps a loop seamless."""
    knee = 0.7 * ceiling
    room = ceiling - knee
    out = []
    for v in samples:
        a = abs(v)
        if a > knee:
            a = knee + room * math.tanh((a - knee) / room)
            v = a if v > 0 else -a
        out.append(v)
    return out


def master(samples, lufs):
    """Brings a sound to `lufs` with its peaks under the ceiling."""
    mean = sum(samples) / len(samples)
    samples = [v - mean for v in samples]
    ceiling = 10 ** (CEILING_DBFS / 20)
    out = samples
    gain = 1.0
    for _ in range(4):  # the limiter takes a little loudness away: measure again
        got = loudness.integrated([out], SR)
        gain *= 10 ** ((lufs - got) / 20)
        out = limit([v * gain for v in samples], ceiling)
        if abs(loudness.integrated([out], SR) - lufs) < 0.05:
            break
    return out


def write_wav(name, samples, lufs, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    data = master(samples, lufs)
    frames = struct.pack("<%dh" % len(data), *(max(-32767, min(32767, int(round(v * 32767)))) for v in data))
    with wave.open(os.path.join(out_dir, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(frames)


# ---------------------------------------------------------------------------------------
# The sounds.

# A tile: the wooden bar's partials (1 : 3.93 : 9.2), each dying faster than the one below.
WOOD = [(1, 1.0, 1.0), (2, 0.06, 1.8), (3.93, 0.30, 2.6), (9.2, 0.06, 5.0)]


def tap(pitch):
    """A tile tap: a short wooden note at the tile's own pitch, a soft knock under it for
    the finger, and a breath of noise at the start."""
    f = note(pitch)
    tr = Track(0.15)
    tr.put(0, tone(f, 0.1, WOOD, attack=0.0015, tau=0.07, release=0.04, tail=0.0))
    tr.put(0, thump(0.06, f * 0.75, f * 0.5, amp=0.3, tau=0.018))
    tr.put(0, noise(0.01, sum(map(ord, pitch)), 4500, 1800, amp=0.1, attack=0.001, shape=2, highpass=900))
    return finish(tr.buf, fade_out=0.01)


def snclear():
    tr = Track(0.25)
    tr.put(0, noise(0.25, 7, 6000, 350, amp=1.0, attack=0.04, shape=1.3))
    tr.put(0, tone(720, 0.2, SOFT, amp=0.18, attack=0.03, tau=0.12, release=0.05, glide=-0.6, tail=0))
    return finish(tr.buf)


def sntrue():
    tr = Track(0.8)
    for i, p in enumerate(["C5", "E5", "G5", "C6"]):
        tr.put(i * 0.075, tone(note(p), 0.08, BELL, amp=0.55, attack=0.003, tau=0.22, release=0.05, tail=0.25))
        tr.put(i * 0.075, tone(note(p) / 2, 0.07, MARIMBA, amp=0.25, attack=0.003, tau=0.08, release=0.03))
    for p in ["C6", "E6", "G6"]:
        tr.put(0.31, tone(note(p), 0.1, BELL, amp=0.32, attack=0.004, tau=0.3, release=0.1, tail=0.35))
    tr.put(0.31, tone(note("C4"), 0.1, BASS, amp=0.35, attack=0.006, tau=0.25, release=0.1, tail=0.3))
    for i, p in enumerate(["G6", "C7", "E7"]):
        tr.put(0.42 + i * 0.06, tone(note(p), 0.04, BELL, amp=0.12, attack=0.002, tau=0.1, release=0.05, tail=0.1))
    return finish(tr.buf, fade_out=0.04)


def snfalse():
    """Two soft notes down a minor third: "not quite", with no thud."""
    tr = Track(0.5)
    for at, p, d in ((0.0, "A4", 0.14), (0.17, "F#4", 0.24)):
        tr.put(at, tone(note(p), d, MARIMBA, amp=0.5, attack=0.01, tau=0.2, release=0.08, tail=0.06))
        tr.put(at, tone(note(p), d, SOFT, amp=0.18, attack=0.02, tau=0.18, release=0.06, glide=-0.02, tail=0))
    return finish(tr.buf, fade_out=0.03)


def sn1():
    tr = Track(0.7)
    t0 = STING_LEAD
    tr.put(t0, tone(note("B5"), 0.05, BELL, amp=0.5, attack=0.003, tau=0.25, release=0.08, tail=0.35))
    tr.put(t0 + 0.07, tone(note("E6"), 0.05, BELL, amp=0.55, attack=0.003, tau=0.3, release=0.1, tail=0.38))
    tr.put(t0 + 0.07, tone(note("E5"), 0.05, MARIMBA, amp=0.2, attack=0.003, tau=0.15, release=0.05, tail=0.1))
    return finish(tr.buf, fade_out=0.05)


def snmain():
    """The splash's jingle: a quick rising chime, over before the logo's sting."""
    tr = Track(0.4)
    for i, p in enumerate(["G4", "C5", "E5", "G5"]):
        tr.put(i * 0.05, tone(note(p), 0.05, MARIMBA, amp=0.5, attack=0.003, tau=0.09, release=0.03, tail=0.04))
    for p in ["C5", "G5", "C6"]:
        tr.put(0.2, tone(note(p), 0.04, BELL, amp=0.26, attack=0.003, tau=0.07, release=0.04, tail=0.02))
    tr.put(0.2, tone(note("C3"), 0.05, BASS, amp=0.35, attack=0.005, tau=0.06, release=0.03))
    return finish(tr.buf, fade_out=0.08)


def snpromo():
    tr = Track(0.5)
    rnd = random.Random(5)
    pent = ["C6", "D6", "E6", "G6", "A6", "C7", "D7", "E7", "G7"]
    for i in range(9):
        p = pent[min(len(pent) - 1, i + rnd.randint(-1, 0))]
        level = math.sin(math.pi * (i + 0.5) / 9)
        tr.put(i * 0.04, tone(note(p), 0.03, BELL, amp=0.35 * level + 0.05, attack=0.002, tau=0.09, release=0.04,
                              tail=0.12))
    tr.put(0, noise(0.42, 11, 9000, 5000, amp=0.12, attack=0.08, shape=1.5, highpass=3000))
    return finish(tr.buf, fade_out=0.05)


def empat():
    """The quiz-show ta-da: three quick notes and a held fourth."""
    tr = Track(1.0)
    for i, p in enumerate(["G4", "C5", "E5"]):
        tr.put(i * 0.12, tone(note(p), 0.08, BRASS, amp=0.32, attack=0.012, tau=0.25, sustain=0.5, release=0.03))
    for p in ["C5", "E5", "G5"]:
        tr.put(0.38, tone(note(p), 0.44, BRASS, amp=0.16, attack=0.02, tau=0.5, sustain=0.55, release=0.15,
                          vibrato=0.004))
    tr.put(0.38, tone(note("C6"), 0.44, BRASS, amp=0.22, attack=0.02, tau=0.5, sustain=0.55, release=0.15,
                      vibrato=0.006))
    tr.put(0.38, tone(note("C3"), 0.44, BASS, amp=0.45, attack=0.01, tau=0.4, sustain=0.3, release=0.15))
    tr.put(0.38, noise(0.55, 3, 12000, 6000, amp=0.16, attack=0.005, shape=2.5, highpass=2500))
    return finish(tr.buf, fade_out=0.03)


# The menu tune: C, A minor, F, G; the G bar leads back into the C bar at the loop point.
CHORDS = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]]
BASS_LINE = [["C3", "C3", "G2", "C3"], ["A2", "A2", "E2", "A2"], ["F2", "F2", "C3", "F2"], ["G2", "G2", "D3", "B2"]]
MELODY = [
    [("E5", 0, 0.5), ("G5", 0.5, 0.5), ("C6", 1, 1), ("B5", 2, 0.5), ("A5", 2.5, 0.5), ("G5", 3, 1)],
    [("A5", 0, 0.5), ("C6", 0.5, 0.5), ("E6", 1, 1), ("D6", 2, 0.5), ("C6", 2.5, 0.5), ("A5", 3, 1)],
    [("F5", 0, 0.5), ("A5", 0.5, 0.5), ("C6", 1, 0.5), ("A5", 1.5, 0.5), ("G5", 2, 0.5), ("F5", 2.5, 0.5),
     ("A5", 3, 1)],
    [("G5", 0, 0.5), ("B5", 0.5, 0.5), ("D6", 1, 1), ("C6", 2, 0.5), ("B5", 2.5, 0.5), ("G5", 3, 0.5),
     ("B5", 3.5, 0.5)],
]


def snawal():
    tr = Track(LOOP_SECONDS, loop=True)
    cache = {}

    def voice(key, make):
        if key not in cache:
            cache[key] = make()
        return cache[key]

    for bar in range(BARS):
        t0 = bar * 4 * BEAT
        chord = CHORDS[bar]
        # bass on the beats
        for beat, p in enumerate(BASS_LINE[bar]):
            tr.put(t0 + beat * BEAT, voice(("b", p), lambda p=p: tone(
                note(p), 0.42 * BEAT, WARM_BASS, amp=0.3, attack=0.006, tau=0.3, sustain=0.2, release=0.08)))
        # soft chord stabs on the off-beats
        for beat in range(4):
            for p in chord:
                tr.put(t0 + (beat + 0.5) * BEAT, voice(("c", p), lambda p=p: tone(
                    note(p), 0.2 * BEAT, MARIMBA, amp=0.16, attack=0.004, tau=0.12, release=0.05, tail=0.05)))
        # the tune
        for p, at, d in MELODY[bar]:
            tr.put(t0 + at * BEAT, voice(("m", p, d), lambda p=p, d=d: [
                a + b for a, b in zip(
                    tone(note(p), d * BEAT * 0.9, MARIMBA, amp=0.42, attack=0.004, tau=0.32, release=0.08, tail=0.25),
                    tone(note(p), d * BEAT * 0.9, SOFT, amp=0.12, attack=0.02, tau=0.3, sustain=0.35,
                         release=0.08, tail=0.25))]))
        # a light shaker on every eighth, the off-beats a touch louder
        for k in range(8):
            tr.put(t0 + k * 0.5 * BEAT, voice(("h", k % 2), lambda k=k: noise(
                0.035, 20 + k % 2, 9000, 7000, amp=0.07 if k % 2 else 0.04, attack=0.002, shape=3, highpass=5000)))
        # a sparkle closing the last bar, leading into the first
        if bar == BARS - 1:
            for i, p in enumerate(["G6", "B6", "D7"]):
                tr.put(t0 + (3.5 + i * 0.12) * BEAT, tone(note(p), 0.03, BELL, amp=0.08, attack=0.002, tau=0.1,
                                                           release=0.04, tail=0.15))
    return tr.buf


# name, how it is made, its length in seconds, its loudness in LUFS
SOUNDS = [
    ("t1", lambda: tap("C5"), 0.15, TICK_LUFS),
    ("t2", lambda: tap("D5"), 0.15, TICK_LUFS),
    ("t3", lambda: tap("E5"), 0.15, TICK_LUFS),
    ("t4", lambda: tap("G5"), 0.15, TICK_LUFS),
    ("t5", lambda: tap("A5"), 0.15, TICK_LUFS),
    ("snclear", snclear, 0.25, CLEAR_LUFS),
    ("snTrue", sntrue, 0.8, REWARD_LUFS),
    ("snFalse", snfalse, 0.5, WRONG_LUFS),
    ("sn1", sn1, 0.7, STING_LUFS),
    ("snmain", snmain, 0.4, STING_LUFS),
    ("snpromo", snpromo, 0.5, PROMO_LUFS),
    ("empat", empat, 1.0, STING_LUFS),
    ("snawal", snawal, LOOP_SECONDS, TUNE_LUFS),
]
LOOPS = {"snawal"}
# What a level plays: the reward above all, the wrong answer clear under it, the ticks well under both.
LEVEL_TICKS = ["t1", "t2", "t3", "t4", "t5", "snclear"]
TICKS_UNDER_REWARD = 8.0  # LU
WRONG_OVER_TICKS = 3.0


# ---------------------------------------------------------------------------------------
# Checking what was written.

def read_wav(path):
    with wave.open(path, "rb") as w:
        fmt = (w.getnchannels(), w.getsampwidth(), w.getframerate())
        data = w.readframes(w.getnframes())
    return fmt, list(struct.unpack("<%dh" % (len(data) // 2), data))


def check(out_dir):
    problems = []
    measured = {}
    print("%-8s %7s %8s %9s %12s %10s" % ("sound", "seconds", "LUFS", "RMS dBFS", "sample peak", "true peak"))
    for name, _, seconds, lufs in SOUNDS:
        path = os.path.join(out_dir, name + ".wav")
        if not os.path.exists(path):
            problems.append("%s: missing" % name)
            continue
        fmt, s = read_wav(path)
        if fmt != (1, 2, SR):
            problems.append("%s: format %s, want mono 16-bit %d Hz" % (name, fmt, SR))
            continue
        dur = len(s) / SR
        if abs(dur - seconds) > 0.005:
            problems.append("%s: %.3f s long, want %.3f s" % (name, dur, seconds))
        m = loudness.measure([[v / 32768.0 for v in s]], SR)
        m["lead"] = next((i for i, v in enumerate(s) if abs(v) > 32), len(s)) / SR  # silence before it sounds
        measured[name] = m
        print("%-8s %7.3f %8.1f %9.1f %12.2f %10.2f" % (name, dur, m["lufs"], m["rms"], m["sample_peak"],
                                                      m["true_peak"]))
        if abs(m["lufs"] - lufs) > LOUDNESS_SLACK:
            problems.append("%s: %.1f LUFS, want %.1f" % (name, m["lufs"], lufs))
        if max(m["sample_peak"], m["true_peak"]) > -1.0:
            problems.append("%s: peaks at %.2f dBFS, over -1" % (name, max(m["sample_peak"], m["true_peak"])))
        jump = max(abs(s[i + 1] - s[i]) for i in range(len(s) - 1))
        if name in LOOPS:
            seam = abs(s[0] - s[-1])
            if seam > jump:
                problems.append("%s: the loop seam jumps by %d, more than anywhere inside (%d)" % (name, seam, jump))
            bars = dur / (4 * BEAT)
            if not 8 <= dur <= 12 or abs(bars - round(bars)) > 1e-3:
                problems.append("%s: %.3f s is not whole bars within 8..12 s" % (name, dur))
        else:
            edge = 0.01 * 32767
            if abs(s[0]) > edge or abs(s[-1]) > edge:
                problems.append("%s: does not start and end at silence (%d, %d)" % (name, s[0], s[-1]))
    if TUNE_LUFS > STING_LUFS - 3:
        problems.append("the menu tune is not at least 3 LU below the stings")
    problems += hierarchy(measured)
    for p in problems:
        print("gen_sounds: " + p, file=sys.stderr)
    return not problems


def hierarchy(m):
    """What is wrong with the order a player hears the sounds in (measured: name -> figures)."""
    out = []
    if not all(n in m for n in LEVEL_TICKS + ["snTrue", "snFalse", "snmain", "sn1"]):
        return out
    reward, wrong = m["snTrue"], m["snFalse"]
    for n in LEVEL_TICKS + ["snFalse"]:
        for fig in ("lufs", "rms"):
            if m[n][fig] >= reward[fig]:
                out.append("%s is as loud as the right answer (%s %.1f, snTrue %.1f)" % (n, fig, m[n][fig], reward[fig]))
    for n in LEVEL_TICKS:
        if reward["lufs"] - m[n]["lufs"] < TICKS_UNDER_REWARD:
            out.append("%s is only %.1f LU under the right answer, want %.0f" % (
                n, reward["lufs"] - m[n]["lufs"], TICKS_UNDER_REWARD))
        if wrong["lufs"] - m[n]["lufs"] < WRONG_OVER_TICKS:
            out.append("the wrong answer is only %.1f LU over %s, want %.0f" % (
                wrong["lufs"] - m[n]["lufs"], n, WRONG_OVER_TICKS))
    # The jingle is still heard on the logo's screen, and is over when the logo's sting sounds.
    sting = JINGLE_ROOM + m["sn1"]["lead"]
    if not JINGLE_ROOM < m["snmain"]["seconds"] <= sting:
        out.append("snmain lasts %.3f s: want past the screen change (%.3f s) and over before the logo's sting "
                   "sounds (%.3f s)" % (m["snmain"]["seconds"], JINGLE_ROOM, sting))
    return out


def main(argv):
    out_dir = OUT
    if "--out" in argv:
        out_dir = argv[argv.index("--out") + 1]
    if "--check" not in argv:
        for name, make, _, lufs in SOUNDS:
            write_wav(name, make(), lufs, out_dir)
    ok = check(out_dir)
    print("gen_sounds: %d sounds %s" % (len(SOUNDS), "fine" if ok else "with problems"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
