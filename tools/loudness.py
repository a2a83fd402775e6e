#!/usr/bin/env python3
"""Loudness of sound files as a listener hears them: integrated loudness (LUFS, the
ITU-R BS.1770 K-weighted, gated measure), sample peak and true peak (dBFS, 4x oversampled),
and the plain RMS level over the sound's own length (dBFS, a sine at full scale reads -3.01).

    python3 tools/loudness.py assets/sounds/*.wav   # a table, one line a file
    python3 tools/loudness.py --selftest            # checks the meter on signals of known loudness

A sound shorter than one 400 ms gating block is measured as one block: the sound followed
by silence up to 400 ms, which is what a 400 ms meter reads while the sound passes.
Standard library only; tools/gen_sounds.py uses it to balance the game's sounds.
"""
import math
import struct
import sys
import wave

BLOCK = 0.4  # seconds
STEP = 0.1   # blocks overlap by 75 %
ABSOLUTE_GATE = -70.0
RELATIVE_GATE = -10.0
OVERSAMPLE = 4
TAPS_PER_PHASE = 48


def _biquads(rate):
    """The two stages of the K-weighting filter at `rate`, as (b0, b1, b2, a1, a2)."""
    # stage 1: a high shelf of about +4 dB above 1.7 kHz (the head's effect)
    f0, gain_db, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (gain_db / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = ((vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    # stage 2: a high pass at 38 Hz
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    high = (1.0, -2.0, 1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    return shelf, high


def _filter(x, coeffs):
    b0, b1, b2, a1, a2 = coeffs
    y = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x):
        out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, out
        y[i] = out
    return y


def integrated(channels, rate):
    """Integrated loudness in LUFS of channels (lists of floats in -1..1) at `rate`."""
    shelf, high = _biquads(rate)
    block, step = int(round(BLOCK * rate)), int(round(STEP * rate))
    n = max(len(c) for c in channels)
    n = max(n, block)
    powers = None
    for c in channels:
        z = _filter(_filter(list(c) + [0.0] * (n - len(c)), shelf), high)
        # running sum of squares, for the mean over each block
        acc = [0.0] * (n + 1)
        s = 0.0
        for i, v in enumerate(z):
            s += v * v
            acc[i + 1] = s
        starts = range(0, n - block + 1, step)
        p = [(acc[j + block] - acc[j]) / block for j in starts]
        powers = p if powers is None else [a + b for a, b in zip(powers, p)]

    def lufs(power):
        return -0.691 + 10 * math.log10(power) if power > 0 else -math.inf

    kept = [p for p in powers if lufs(p) > ABSOLUTE_GATE]
    if not kept:
        return -math.inf
    gate = lufs(sum(kept) / len(kept)) + RELATIVE_GATE
    kept = [p for p in kept if lufs(p) > gate]
    return lufs(sum(kept) / len(kept)) if kept else -math.inf


def _interpolator():
    """Polyphase windowed-sinc taps: phase k gives the value k/OVERSAMPLE past a sample."""
    half = TAPS_PER_PHASE // 2
    phases = []
    for k in range(OVERSAMPLE):
        frac = k / OVERSAMPLE
        taps = []
        for j in range(-half + 1, half + 1):
            t = j - frac
            sinc = 1.0 if t == 0 else math.sin(math.pi * t) / (math.pi * t)
            w = 0.5 + 0.5 * math.cos(math.pi * t / (half + 0.5))  # Hann window
            taps.append(sinc * w)
        norm = sum(taps)
        phases.append([v / norm for v in taps])
    return phases, half


def peaks(channels):
    """(sample peak, true peak) in dBFS."""
    phases, half = _interpolator()
    reach = max(sum(abs(t) for t in taps) for taps in phases)  # how far past its samples a value can go
    sample = true = 0.0
    for c in channels:
        sample = max(sample, max((abs(v) for v in c), default=0.0))
        true = max(true, sample)
        pad = [0.0] * half + [abs(v) for v in c] + [0.0] * half
        signed = [0.0] * half + list(c) + [0.0] * half
        for i in range(len(c) + 1):
            if i + TAPS_PER_PHASE > len(pad):
                break
            # only where the samples around could reach above the highest value found so far
            if max(pad[i:i + TAPS_PER_PHASE]) * reach <= true:
                continue
            window = signed[i:i + TAPS_PER_PHASE]
            for taps in phases:
                v = abs(sum(a * b for a, b in zip(taps, window)))
                if v > true:
                    true = v
    true = max(true, sample)

    def db(v):
        return 20 * math.log10(v) if v > 0 else -math.inf

    return db(sample), db(true)


def read_wav(path):
    """(channels, rate) of a 16-bit PCM WAV file."""
    with wave.open(path, "rb") as w:
        nch, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        data = w.readframes(w.getnframes())
    if width != 2:
        raise ValueError("%s: %d-bit samples, only 16-bit is read" % (path, 8 * width))
    s = struct.unpack("<%dh" % (len(data) // 2), data)
    return [[v / 32768.0 for v in s[c::nch]] for c in range(nch)], rate


def rms(channels):
    """The RMS level of all the samples, in dBFS."""
    n = sum(len(c) for c in channels)
    power = sum(v * v for c in channels for v in c) / max(1, n)
    return 10 * math.log10(power) if power > 0 else -math.inf


def measure(channels, rate):
    """{'lufs', 'rms', 'sample_peak', 'true_peak', 'seconds'} of the given samples."""
    sp, tp = peaks(channels)
    return {"lufs": integrated(channels, rate), "rms": rms(channels), "sample_peak": sp, "true_peak": tp,
            "seconds": max(len(c) for c in channels) / rate}


def _selftest():
    """The meter against signals whose loudness is known without it."""
    problems = []
    rate = 48000

    def sine(freq, amp, seconds, phase=0.0, sr=rate):
        return [amp * math.sin(2 * math.pi * freq * i / sr + phase) for i in range(int(seconds * sr))]

    # A 997 Hz sine at full scale in one channel reads -3.01 LUFS; loudness follows level.
    for amp, sr in ((1.0, 48000), (0.1, 48000), (0.5, 44100)):
        want = -3.01 + 20 * math.log10(amp)
        got = integrated([sine(997, amp, 2.0, sr=sr)], sr)
        if abs(got - want) > 0.05:
            problems.append("997 Hz at %.2f, %d Hz: %.2f LUFS, want %.2f" % (amp, sr, got, want))
    # Two channels of it add 3 dB.
    s = sine(997, 0.25, 2.0)
    if abs(rms([s]) - (20 * math.log10(0.25) - 3.01)) > 0.02:
        problems.append("RMS of a sine at 0.25: %.2f dBFS, want %.2f" % (rms([s]), 20 * math.log10(0.25) - 3.01))
    one, two = integrated([s], rate), integrated([s, s], rate)
    if abs(two - one - 3.01) > 0.05:
        problems.append("stereo adds %.2f dB, want 3.01" % (two - one))
    # The relative gate leaves out a stretch 20 dB down (ungated it would read 3 dB lower),
    # and silence below the absolute gate does not count at all (else 2.4 dB lower).
    loud = integrated([sine(997, 0.5, 4.0)], rate)
    for name, tail in (("a quiet stretch", sine(997, 0.05, 4.0)), ("silence", [0.0] * rate * 3)):
        got = integrated([sine(997, 0.5, 4.0) + tail], rate)
        if abs(got - loud) > 0.4:
            problems.append("%s counted: %.2f LUFS, want about %.2f" % (name, got, loud))
    # A quarter-rate sine sampled 45 degrees off its crests: samples reach 0.707, the wave 1.0.
    s = sine(rate / 4, 0.5, 0.1, phase=math.pi / 4)
    sp, tp = peaks([s])
    if abs(sp - 20 * math.log10(0.5 * math.sqrt(0.5))) > 0.05 or abs(tp - 20 * math.log10(0.5)) > 0.2:
        problems.append("peaks of the offset sine: sample %.2f, true %.2f dBFS, want -9.03 and -6.02" % (sp, tp))
    for p in problems:
        print("loudness: " + p, file=sys.stderr)
    print("loudness: self-test %s" % ("failed" if problems else "passed"))
    return not problems


def main(argv):
    if argv[1:] == ["--selftest"]:
        return 0 if _selftest() else 1
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    print("%-14s %7s %9s %9s %12s %10s" % ("file", "seconds", "LUFS", "RMS dBFS", "sample peak", "true peak"))
    for path in argv[1:]:
        ch, rate = read_wav(path)
        m = measure(ch, rate)
        print("%-14s %7.3f %9.1f %9.1f %12.2f %10.2f" % (path.rsplit("/", 1)[-1], m["seconds"], m["lufs"], m["rms"],
                                                         m["sample_peak"], m["true_peak"]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
