#!/usr/bin/env python3
"""Synthesise the game's sound clips into data/sounds/ (16-bit mono 22050 Hz WAV).

Standard library only. Every clip uses its own fixed random seed, so running
this again writes the same bytes.

Usage: python3 tools/gen_sounds.py [output_dir]
"""

import array
import math
import os
import random
import sys
import wave

SR = 22050
TWO_PI = 2.0 * math.pi


# ---------------------------------------------------------------- primitives

def nsamp(dur):
    return int(round(dur * SR))


def sweep_freq(f0, f1, n, curve="exp"):
    """Per-sample frequency going from f0 to f1 over n samples."""
    if f1 is None or f1 == f0 or n <= 1:
        return [f0] * n
    out = []
    for i in range(n):
        u = i / (n - 1)
        if curve == "exp":
            out.append(f0 * (f1 / f0) ** u)
        else:
            out.append(f0 + (f1 - f0) * u)
    return out


def osc(dur, f0, f1=None, shape="sine", duty=0.5, curve="exp", vib_hz=0.0, vib_depth=0.0):
    """Oscillator with an optional pitch sweep and vibrato (depth in semitones)."""
    n = nsamp(dur)
    freqs = sweep_freq(f0, f1, n, curve)
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        f = freqs[i]
        if vib_depth:
            f *= 2.0 ** (vib_depth * math.sin(TWO_PI * vib_hz * i / SR) / 12.0)
        if shape == "sine":
            v = math.sin(TWO_PI * ph)
        elif shape == "square":
            v = 1.0 if ph < duty else -1.0
        elif shape == "saw":
            v = 2.0 * ph - 1.0
        elif shape == "tri":
            v = 4.0 * ph - 1.0 if ph < 0.5 else 3.0 - 4.0 * ph
        else:
            raise ValueError(shape)
        out[i] = v
        ph += f / SR
        ph -= math.floor(ph)
    return out


def noise(dur, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(nsamp(dur))]


def env_exp(n, decay, attack=0.001):
    """Fast linear attack, then exponential decay with time constant `decay` s."""
    a = max(1, nsamp(attack))
    out = [0.0] * n
    for i in range(n):
        t = i / SR
        e = math.exp(-t / decay)
        if i < a:
            e *= i / a
        out[i] = e
    return out


def env_adsr(n, a, d, s, r, hold):
    """ADSR: attack a, decay d to level s, sustain until `hold` s, release r."""
    out = [0.0] * n
    for i in range(n):
        t = i / SR
        if t < a:
            e = t / a
        elif t < a + d:
            e = 1.0 - (1.0 - s) * (t - a) / d
        elif t < hold:
            e = s
        else:
            lvl = s if hold >= a + d else 1.0
            e = lvl * max(0.0, 1.0 - (t - hold) / r)
        out[i] = e
    return out


def mul(x, y):
    return [a * b for a, b in zip(x, y)]


def gain(x, g):
    return [a * g for a in x]


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff may be a number or a per-sample list."""
    out = [0.0] * len(x)
    y = 0.0
    const = not isinstance(cutoff, list)
    if const:
        k = 1.0 - math.exp(-TWO_PI * cutoff / SR)
    for i, v in enumerate(x):
        if not const:
            k = 1.0 - math.exp(-TWO_PI * cutoff[i] / SR)
        y += k * (v - y)
        out[i] = y
    return out


def highpass(x, cutoff):
    lp = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, lp)]


def bandpass(x, lo, hi):
    return lowpass(highpass(x, lo), hi)


def resonator(x, freq, q):
    """Two-pole resonant band-pass, for metallic and body tones."""
    w = TWO_PI * freq / SR
    r = math.exp(-w / (2.0 * q))
    a1 = 2.0 * r * math.cos(w)
    a2 = -r * r
    g = 1.0 - r
    out = [0.0] * len(x)
    y1 = y2 = 0.0
    for i, v in enumerate(x):
        y = g * v + a1 * y1 + a2 * y2
        out[i] = y
        y2, y1 = y1, y
    return out


def softclip(x, drive):
    t = math.tanh(drive)
    return [math.tanh(drive * v) / t for v in x]


def mix(*parts):
    """Mix (offset_seconds, signal, gain) triples into one buffer."""
    length = max(nsamp(off) + len(sig) for off, sig, _ in parts)
    out = [0.0] * length
    for off, sig, g in parts:
        o = nsamp(off)
        for i, v in enumerate(sig):
            out[o + i] += v * g
    return out


def pad(x, dur):
    n = nsamp(dur)
    return x + [0.0] * (n - len(x)) if len(x) < n else x[:n]


def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def note(dur, m, shape="square", duty=0.5, decay=None, a=0.004, r=0.03, vib=0.0):
    """A single synth note with envelope; length = dur plus release."""
    sig = osc(dur + r, midi_hz(m), shape=shape, duty=duty, vib_hz=5.5, vib_depth=vib)
    n = len(sig)
    if decay:
        e = env_exp(n, decay, attack=a)
        # release ramp at the end so the note never stops abruptly
        rr = nsamp(r)
        for i in range(rr):
            e[n - rr + i] *= 1.0 - i / rr
    else:
        e = env_adsr(n, a, 0.05, 0.7, r, dur)
    return mul(sig, e)


# ---------------------------------------------------------------- finishing

def finish(x, peak_db=-1.0, fade_in=0.002, fade_out=0.012):
    """Normalise to a peak level and apply short fades so edges do not click."""
    x = list(x)
    n = len(x)
    fi = min(n // 4, max(1, nsamp(fade_in)))
    fo = min(n // 4, max(1, nsamp(fade_out)))
    for i in range(fi):
        x[i] *= i / fi
    for i in range(fo):
        x[n - 1 - i] *= i / fo
    return normalise(x, peak_db)


def normalise(x, peak_db):
    m = max(abs(v) for v in x) or 1.0
    g = 10.0 ** (peak_db / 20.0) / m
    return [v * g for v in x]


def to_pcm(x):
    return array.array("h", (max(-32767, min(32767, int(round(v * 32767.0)))) for v in x))


def write_wav(path, x):
    """Write 16-bit mono; returns the samples in native order."""
    pcm = to_pcm(x)
    data = array.array("h", pcm)
    if sys.byteorder == "big":
        data.byteswap()  # WAV is little-endian
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(data.tobytes())
    return pcm


# ---------------------------------------------------------------- effects

def gunshot(rng, dur, crack_lp, body_decay, boom_f0, boom_f1, boom_decay, boom_gain, tail_decay, drive):
    n = nsamp(dur)
    nz = noise(dur, rng)
    # the filter closes during the shot so the tail is darker than the crack
    cut = [crack_lp * math.exp(-i / SR / 0.08) + 300.0 for i in range(n)]
    crack = mul(lowpass(highpass(nz, 120.0), cut), env_exp(n, body_decay, attack=0.0005))
    tail = mul(lowpass(nz, 900.0), env_exp(n, tail_decay, attack=0.004))
    boom = mul(osc(dur, boom_f0, boom_f1), env_exp(n, boom_decay, attack=0.001))
    click = mul(highpass(noise(0.004, rng), 3000.0), env_exp(nsamp(0.004), 0.001, attack=0.0001))
    sig = mix((0, crack, 1.0), (0, tail, 0.5), (0, boom, boom_gain), (0, click, 0.6))
    return softclip(normalise(sig, 0.0), drive)


def shot_pistol(rng):
    return finish(gunshot(rng, 0.35, 5000.0, 0.035, 220.0, 70.0, 0.05, 0.8, 0.09, 1.5), -1.0)


def shot_rifle(rng):
    sig = gunshot(rng, 0.45, 8000.0, 0.025, 320.0, 80.0, 0.04, 0.6, 0.12, 2.0)
    # a short metallic ring of the action
    ring = mul(resonator(noise(0.2, rng), 2600.0, 30.0), env_exp(nsamp(0.2), 0.05))
    return finish(mix((0, sig, 1.0), (0.01, normalise(ring, 0.0), 0.12)), -1.0)


def shot_shotgun(rng):
    sig = gunshot(rng, 0.7, 3500.0, 0.07, 150.0, 40.0, 0.09, 1.0, 0.2, 2.5)
    pump = mul(bandpass(noise(0.06, rng), 800.0, 3000.0), env_exp(nsamp(0.06), 0.015))
    return finish(mix((0, sig, 1.0), (0.45, pump, 0.35), (0.52, pump, 0.3)), -1.0)


def shot_heavy(rng):
    sig = gunshot(rng, 0.8, 2500.0, 0.09, 110.0, 32.0, 0.16, 1.4, 0.28, 3.0)
    return finish(sig, -1.0, fade_out=0.05)


def shot_turret(rng):
    n = nsamp(0.22)
    zap = mul(osc(0.22, 1400.0, 280.0, shape="square", duty=0.3), env_exp(n, 0.05))
    nz = mul(highpass(noise(0.22, rng), 1500.0), env_exp(n, 0.015))
    return finish(lowpass(mix((0, zap, 0.7), (0, nz, 0.5)), 6000.0), -2.0)


def enemy_shot(rng):
    n = nsamp(0.3)
    zap = mul(osc(0.3, 900.0, 180.0, shape="saw"), env_exp(n, 0.07))
    zap = lowpass(zap, 3000.0)
    nz = mul(lowpass(noise(0.3, rng), 2500.0), env_exp(n, 0.03))
    return finish(mix((0, zap, 0.8), (0, nz, 0.6)), -2.0)


def metal_click(rng, dur, freqs, decay):
    n = nsamp(dur)
    burst = mul(noise(dur, rng), env_exp(n, 0.003, attack=0.0002))
    out = [0.0] * n
    for f in freqs:
        r = resonator(burst, f, 25.0)
        out = [a + b for a, b in zip(out, r)]
    out = normalise(out, 0.0)
    body = mul(lowpass(burst, 1200.0), [1.0] * n)
    return mul(mix((0, out, 0.7), (0, normalise(body, 0.0), 0.5)), env_exp(n, decay, attack=0.0002))


def reload(rng):
    out_click = metal_click(rng, 0.14, [1800.0, 2900.0], 0.045)
    in_click = metal_click(rng, 0.18, [1200.0, 2300.0, 3400.0], 0.06)
    slide = mul(bandpass(noise(0.12, rng), 1500.0, 5000.0), env_adsr(nsamp(0.12), 0.04, 0.02, 0.6, 0.05, 0.07))
    snap = metal_click(rng, 0.12, [2500.0, 4100.0], 0.025)
    sig = mix((0.02, out_click, 0.8), (0.34, in_click, 1.0), (0.58, slide, 0.6), (0.7, snap, 0.9))
    return finish(pad(sig, 0.85), -2.0)


def hit_enemy(rng):
    n = nsamp(0.2)
    thud = mul(osc(0.2, 240.0, 80.0), env_exp(n, 0.04))
    squelch = mul(lowpass(noise(0.2, rng), 1400.0), env_exp(n, 0.03))
    return finish(softclip(mix((0, thud, 1.0), (0, squelch, 0.8)), 1.5), -2.0)


def hit_player(rng):
    n = nsamp(0.35)
    thud = mul(osc(0.35, 180.0, 60.0), env_exp(n, 0.06))
    buzz = mul(lowpass(osc(0.35, 320.0, 150.0, shape="square"), 2000.0), env_exp(n, 0.1, attack=0.01))
    nz = mul(lowpass(noise(0.35, rng), 1800.0), env_exp(n, 0.025))
    return finish(mix((0, thud, 1.0), (0, buzz, 0.4), (0, nz, 0.6)), -1.5)


def pickup(rng):
    notes = [72, 76, 79, 84]
    parts = [(i * 0.055, note(0.05, m, duty=0.25, decay=0.08, r=0.02), 0.6) for i, m in enumerate(notes)]
    parts.append((len(notes) * 0.055, note(0.1, 84 + 7, duty=0.25, decay=0.08, r=0.05), 0.4))
    return finish(lowpass(mix(*parts), 7000.0), -5.0)


def pickup_money(rng):
    a = note(0.07, 83, duty=0.5, decay=0.2, r=0.01)
    b = note(0.35, 88, duty=0.5, decay=0.12, r=0.06)
    shimmer = mul(osc(0.4, midi_hz(100)), env_exp(nsamp(0.4), 0.06))
    return finish(lowpass(mix((0, a, 0.6), (0.07, b, 0.6), (0.07, shimmer, 0.15)), 8000.0), -4.0)


def click(rng):
    n = nsamp(0.07)
    tone = mul(osc(0.07, 1600.0, 1100.0), env_exp(n, 0.012, attack=0.0005))
    tick = mul(highpass(noise(0.07, rng), 2000.0), env_exp(n, 0.003, attack=0.0002))
    return finish(mix((0, tone, 0.8), (0, tick, 0.5)), -3.0, fade_out=0.005)


def chord_voice(dur, m, decay):
    sq = note(dur, m, duty=0.25, decay=decay, r=0.08, vib=0.08)
    tr = note(dur, m - 12, shape="tri", decay=decay * 1.5, r=0.08)
    return mix((0, sq, 0.5), (0, tr, 0.6))


def victory(rng):
    seq = [(0.0, 67), (0.12, 72), (0.24, 76), (0.36, 79)]
    parts = [(t, chord_voice(0.11, m, 0.2), 0.5) for t, m in seq]
    parts += [(0.5, chord_voice(0.14, m, 0.25), 0.35) for m in (76, 79)]
    parts += [(0.68, chord_voice(1.5, m, 0.7), 0.3) for m in (72, 76, 79, 84)]
    snare = mul(bandpass(noise(0.2, rng), 800.0, 6000.0), env_exp(nsamp(0.2), 0.05))
    parts += [(0.68, snare, 0.4)]
    sig = lowpass(mix(*parts), 6000.0)
    return finish(pad(sig, 2.5), -1.5, fade_out=0.1)


def death(rng):
    seq = [(0.0, 67, 0.3), (0.32, 66, 0.3), (0.64, 65, 0.3)]
    parts = [(t, note(d, m, duty=0.5, decay=0.5, r=0.05, vib=0.15), 0.5) for t, m, d in seq]
    long_note = osc(1.5, midi_hz(64), midi_hz(52), shape="square", duty=0.5, vib_hz=5.0, vib_depth=0.3)
    long_note = mul(long_note, env_adsr(len(long_note), 0.01, 0.3, 0.6, 0.6, 0.9))
    parts.append((0.96, long_note, 0.5))
    bass = mul(osc(2.4, midi_hz(40), midi_hz(28), shape="tri"), env_exp(nsamp(2.4), 0.9, attack=0.02))
    parts.append((0.0, bass, 0.6))
    sig = lowpass(mix(*parts), 2500.0)
    return finish(pad(sig, 2.5), -1.5, fade_out=0.15)


def typing(rng):
    n = nsamp(0.06)
    tick = mul(bandpass(noise(0.06, rng), 1500.0, 7000.0), env_exp(n, 0.006, attack=0.0002))
    thunk = mul(osc(0.06, 500.0, 250.0), env_exp(n, 0.01, attack=0.0005))
    return finish(mix((0, tick, 1.0), (0, thunk, 0.5)), -4.0, fade_out=0.005)


def explosion(rng):
    dur = 1.4
    n = nsamp(dur)
    nz = noise(dur, rng)
    cut = [3500.0 * math.exp(-i / SR / 0.25) + 150.0 for i in range(n)]
    roar = mul(lowpass(lowpass(nz, cut), cut), env_exp(n, 0.35, attack=0.003))
    boom = mul(osc(dur, 90.0, 25.0), env_exp(n, 0.3, attack=0.002))
    crackle = [0.0] * n
    for _ in range(60):
        pos = int(rng.random() ** 2 * n * 0.8)
        amp = rng.uniform(0.3, 1.0) * math.exp(-pos / SR / 0.4)
        for k in range(40):
            if pos + k < n:
                crackle[pos + k] += amp * rng.uniform(-1.0, 1.0) * (1.0 - k / 40)
    sig = mix((0, normalise(roar, 0.0), 1.0), (0, boom, 0.9), (0, highpass(crackle, 1000.0), 0.4))
    return finish(softclip(sig, 1.8), -1.0, fade_out=0.1)


def mine_drop(rng):
    thud = mul(osc(0.15, 160.0, 70.0), env_exp(nsamp(0.15), 0.03))
    clank = metal_click(rng, 0.25, [900.0, 1370.0, 2210.0], 0.06)
    beep1 = note(0.04, 93, duty=0.5, decay=0.05, r=0.01)
    beep2 = note(0.04, 93, duty=0.5, decay=0.05, r=0.01)
    sig = mix((0, thud, 0.9), (0, clank, 0.7), (0.24, beep1, 0.3), (0.34, beep2, 0.3))
    return finish(lowpass(sig, 7000.0), -1.5)


def turret_deploy(rng):
    dur = 0.6
    n = nsamp(dur)
    whirr = osc(dur, 110.0, 420.0, shape="saw", vib_hz=30.0, vib_depth=0.3)
    whirr = mul(lowpass(whirr, 1500.0), env_adsr(n, 0.05, 0.1, 0.8, 0.1, 0.5))
    clack = metal_click(rng, 0.18, [700.0, 1900.0, 3100.0], 0.04)
    ready1 = note(0.05, 84, duty=0.25, decay=0.06, r=0.01)
    ready2 = note(0.08, 91, duty=0.25, decay=0.08, r=0.02)
    sig = mix((0, whirr, 0.7), (0.6, clack, 0.9), (0.8, ready1, 0.35), (0.87, ready2, 0.35))
    return finish(pad(sig, 1.05), -1.5)


def door_open(rng):
    dur = 0.9
    n = nsamp(dur)
    env = env_adsr(n, 0.1, 0.1, 0.8, 0.25, 0.65)
    cut = [400.0 + 2500.0 * math.sin(math.pi * i / n) for i in range(n)]
    swoosh = mul(lowpass(highpass(noise(dur, rng), 200.0), cut), env)
    hum = mul(lowpass(osc(dur, 75.0, 95.0, shape="saw"), 500.0), env)
    start = metal_click(rng, 0.12, [600.0, 1500.0], 0.03)
    stop = mix((0, mul(osc(0.2, 120.0, 50.0), env_exp(nsamp(0.2), 0.04)), 1.0),
               (0, metal_click(rng, 0.2, [500.0, 1100.0, 1700.0], 0.05), 0.7))
    sig = mix((0, start, 0.5), (0.02, normalise(swoosh, 0.0), 0.6), (0.02, hum, 0.4), (0.92, stop, 0.9))
    return finish(pad(sig, 1.25), -1.5)


# ---------------------------------------------------------------- music

BPM = 150
STEP = nsamp(60.0 / BPM / 4)          # one sixteenth: 2205 samples at 150 BPM
BARS = 8
LOOP = STEP * 16 * BARS                # 12.8 s

# A minor: Am F C G | Am F G E  (root midi, chord intervals)
CHORDS = [(45, (0, 3, 7)), (41, (0, 4, 7)), (48, (0, 4, 7)), (43, (0, 4, 7)),
          (45, (0, 3, 7)), (41, (0, 4, 7)), (43, (0, 4, 7)), (40, (0, 4, 7))]

# (bar, step, length in steps, midi)
MELODY = [
    (0, 0, 3, 69), (0, 3, 3, 72), (0, 6, 2, 76), (0, 8, 4, 74), (0, 12, 2, 72), (0, 14, 2, 71),
    (1, 0, 6, 69), (1, 6, 2, 72), (1, 8, 4, 77), (1, 12, 4, 76),
    (2, 0, 3, 76), (2, 3, 3, 79), (2, 6, 2, 76), (2, 8, 4, 74), (2, 12, 2, 72), (2, 14, 2, 74),
    (3, 0, 6, 71), (3, 6, 2, 74), (3, 8, 8, 67),
    (4, 0, 3, 69), (4, 3, 3, 72), (4, 6, 2, 76), (4, 8, 4, 74), (4, 12, 2, 72), (4, 14, 2, 71),
    (5, 0, 3, 69), (5, 3, 3, 72), (5, 6, 2, 77), (5, 8, 4, 81), (5, 12, 2, 79), (5, 14, 2, 77),
    (6, 0, 4, 79), (6, 4, 2, 77), (6, 6, 2, 76), (6, 8, 4, 74), (6, 12, 4, 71),
    (7, 0, 4, 68), (7, 4, 4, 71), (7, 8, 8, 76),
]


def place(buf, start, sig, g):
    """Add sig into the loop buffer, wrapping the tail round to the start."""
    n = len(buf)
    for i, v in enumerate(sig):
        buf[(start + i) % n] += v * g


def music_loop(rng):
    buf = [0.0] * LOOP
    sec = STEP / SR
    kick = mul(osc(0.18, 150.0, 45.0), env_exp(nsamp(0.18), 0.05, attack=0.001))
    snare_n = nsamp(0.16)
    hat_n = nsamp(0.05)
    for bar, (root, ivs) in enumerate(CHORDS):
        b0 = bar * 16 * STEP
        # bass: root and octave in eighths
        for k in range(8):
            m = root + (12 if k % 2 else 0)
            place(buf, b0 + 2 * k * STEP, lowpass(note(sec * 1.7, m, shape="tri", a=0.003, r=0.02), 3000.0), 0.55)
        # arpeggio: chord tones up and down in sixteenths
        arp = [ivs[0], ivs[1], ivs[2], 12, ivs[2], ivs[1]]
        for s in range(16):
            m = root + 24 + arp[s % len(arp)]
            place(buf, b0 + s * STEP, lowpass(note(sec * 0.6, m, duty=0.125, decay=0.05, r=0.02), 4000.0), 0.12)
        # drums
        for s in (0, 8) + ((10,) if bar % 2 else ()):
            place(buf, b0 + s * STEP, kick, 0.7)
        for s in (4, 12):
            snare = mul(bandpass(noise(0.16, rng), 500.0, 5000.0), env_exp(snare_n, 0.04, attack=0.001))
            snare = mix((0, snare, 1.0), (0, mul(osc(0.16, 220.0, 160.0, shape="tri"), env_exp(snare_n, 0.03)), 0.4))
            place(buf, b0 + s * STEP, snare, 0.35)
        for s in range(0, 16, 2):
            hat = mul(highpass(noise(0.05, rng), 6000.0), env_exp(hat_n, 0.012 if s % 4 else 0.006, attack=0.0005))
            place(buf, b0 + s * STEP, hat, 0.3)
    for bar, step, length, m in MELODY:
        lead = note(length * sec * 0.92, m, duty=0.5, a=0.006, r=0.04, vib=0.12)
        place(buf, (bar * 16 + step) * STEP, lowpass(lead, 3500.0), 0.28)
    # moderate level for background use; no fades, the buffer wraps seamlessly
    return normalise(buf, -6.0)


# ---------------------------------------------------------------- driver

CLIPS = [
    ("shot_pistol", shot_pistol), ("shot_rifle", shot_rifle), ("shot_shotgun", shot_shotgun),
    ("shot_heavy", shot_heavy), ("shot_turret", shot_turret), ("enemy_shot", enemy_shot),
    ("reload", reload), ("hit_enemy", hit_enemy), ("hit_player", hit_player),
    ("pickup", pickup), ("pickup_money", pickup_money), ("click", click),
    ("victory", victory), ("death", death), ("typing", typing), ("explosion", explosion),
    ("mine_drop", mine_drop), ("turret_deploy", turret_deploy), ("door_open", door_open),
    ("music_loop", music_loop),
]

LONG_CLIPS = {"victory", "death"}


def db(v):
    return 20.0 * math.log10(v) if v > 0 else -math.inf


def verify(name, pcm):
    """Hold every clip to the length and level rules before it is kept."""
    dur = len(pcm) / SR
    vals = pcm
    peak = max(abs(v) for v in vals) / 32768.0
    rms = math.sqrt(sum(v * v for v in vals) / len(vals)) / 32768.0
    if name == "music_loop":
        limit_lo, limit_hi = 8.0, 16.0
    else:
        limit_lo, limit_hi = 0.02, 3.0 if name in LONG_CLIPS else 1.5
    problems = []
    if not (limit_lo <= dur < limit_hi):
        problems.append("duration %.3f s outside [%.2f, %.2f)" % (dur, limit_lo, limit_hi))
    if db(peak) <= -12.0:
        problems.append("peak %.1f dBFS too quiet" % db(peak))
    if max(abs(v) for v in vals) >= 32767:
        problems.append("clipped")
    if db(rms) < -40.0:
        problems.append("rms %.1f dBFS too low" % db(rms))
    return dur, db(peak), db(rms), problems


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    failed = False
    for seed, (name, fn) in enumerate(CLIPS, start=1000):
        sig = fn(random.Random(seed))
        pcm = write_wav(os.path.join(out_dir, name + ".wav"), sig)
        dur, peak, rms, problems = verify(name, pcm)
        print("%-14s %6.3f s  peak %6.1f dBFS  rms %6.1f dBFS%s"
              % (name, dur, peak, rms, ("  FAIL: " + "; ".join(problems)) if problems else ""))
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
