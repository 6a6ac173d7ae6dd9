#!/usr/bin/env python3
"""Check every WAV clip in a directory: print duration and levels, fail on bad clips.

A clip fails when it cannot be read as PCM WAV, is empty, is silent (peak below
-30 dBFS) or is too long (over 3 s for effects, over 20 s for music; a clip
counts as music when its name starts with "music"). A music clip also fails
when the jump from its last sample back to its first is larger than any jump
inside it, because it would click at the loop point.

Usage: python3 tools/check_sounds.py [dir]    (default: data/sounds)
Exit status: 0 when all clips pass, 1 otherwise (also when no clip is found).
"""

import array
import math
import os
import sys
import wave

SILENT_DB = -30.0
MAX_EFFECT_S = 3.0
MAX_MUSIC_S = 20.0


def db(v):
    return 20.0 * math.log10(v) if v > 0 else -math.inf


def read_samples(path):
    """Return (rate, samples of the first channel scaled to [-1, 1))."""
    with wave.open(path, "rb") as w:
        ch, width, rate, frames = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        raw = w.readframes(frames)
    if width == 2:
        a = array.array("h")
        a.frombytes(raw[: len(raw) // 2 * 2])
        if sys.byteorder == "big":
            a.byteswap()
        scale = 32768.0
    elif width == 1:
        a = array.array("h", (b - 128 for b in raw))
        scale = 128.0
    else:
        raise wave.Error("unsupported sample width %d bytes" % width)
    if ch > 1:
        a = a[::ch]
    return rate, a, scale


def check(path):
    """Return (duration, peak dBFS, rms dBFS, list of problems)."""
    name = os.path.basename(path)
    rate, a, scale = read_samples(path)
    if rate <= 0 or len(a) == 0:
        return 0.0, -math.inf, -math.inf, ["empty"]
    dur = len(a) / rate
    peak_i = max(max(a), -min(a))
    peak = db(peak_i / scale)
    rms = db(math.sqrt(sum(v * v for v in a) / len(a)) / scale)
    problems = []
    if peak < SILENT_DB:
        problems.append("silent (peak %.1f dBFS < %.0f)" % (peak, SILENT_DB))
    is_music = name.startswith("music")
    limit = MAX_MUSIC_S if is_music else MAX_EFFECT_S
    if dur > limit:
        problems.append("too long (%.2f s > %.0f s)" % (dur, limit))
    if is_music and len(a) > 1:
        inner = max(abs(a[i + 1] - a[i]) for i in range(len(a) - 1))
        wrap = abs(a[0] - a[-1])
        if wrap > inner:
            problems.append("loop point jumps by %d, more than any inner step (%d)" % (wrap, inner))
    return dur, peak, rms, problems


def main(argv):
    d = argv[1] if len(argv) > 1 else "data/sounds"
    try:
        names = sorted(n for n in os.listdir(d) if n.lower().endswith(".wav"))
    except OSError as e:
        print("cannot list %s: %s" % (d, e))
        return 1
    if not names:
        print("no WAV files in %s" % d)
        return 1
    bad = 0
    for n in names:
        try:
            dur, peak, rms, problems = check(os.path.join(d, n))
        except Exception as e:  # any parse failure means the runtime could not load it either
            dur, peak, rms, problems = 0.0, -math.inf, -math.inf, ["unreadable: %s" % e]
        status = "FAIL " + "; ".join(problems) if problems else "ok"
        print("%-20s %7.3f s  peak %6.1f dBFS  rms %6.1f dBFS  %s" % (n, dur, peak, rms, status))
        bad += bool(problems)
    print("%d clip(s), %d failed" % (len(names), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
