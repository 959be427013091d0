#!/usr/bin/env python3
"""Makes every sound of the game: eight effects and five background tracks.

Plain Python for the synthesis, sox for reverb and oggenc for the final files.
Run it from anywhere; it writes the OGG files next to itself. The game only
needs the OGG files, so this is kept for whoever wants to change a sound.

Background tracks are rendered on a circular buffer: a note that rings past
the end of the loop carries on at its start, and the reverb is run over three
copies with the middle one kept, so the loop point is seamless.
"""

import array
import math
import os
import random
import subprocess
import sys
import tempfile
import wave
import zlib
from concurrent.futures import ProcessPoolExecutor

SR = 44100
HERE = os.path.dirname(os.path.abspath(__file__))
TAU = 2.0 * math.pi

# Loudness of every music track as heard, that is file level times the volume
# the game registers it with; the catalogue's volumes differ a lot (0.3 to
# 1.8), so each file carries the inverse.
MUSIC_HEARD_RMS = 0.03
MUSIC_VOLUME = {"MainBGM": 1.2, "BGM1": 0.3, "BGM2": 1.2, "BGM3": 1.8, "BGM4": 0.3}
# Every effect is heard 4.5 dB above the music (3 to 6 dB is the aim), whatever
# track plays under it. An effect's loudness is the RMS of its loudest 400 ms
# (all of it when shorter), at the volume the catalogue registers it with; the
# effects play at 0.2 to 0.9, so the quiet ones are compressed to get there.
EFFECT_HEARD_LOUDNESS = MUSIC_HEARD_RMS * 10 ** (4.5 / 20)
EFFECT_VOLUME = {"EnterSE": 0.3, "PiSE": 0.3, "ClearSE": 0.3, "WrongSE": 0.3, "ChikachikaSE": 0.3,
                 "ZuruSE": 0.9, "DoorOpenSE": 0.2, "DoorCloseSE": 0.2}
LOUDNESS_WINDOW = int(0.4 * SR)
PEAK_CEILING = 0.93
# Vorbis rings a little around steep waveforms; the decoded files stay below this.
DECODED_PEAK_LIMIT = 0.95


# ---------------------------------------------------------------- basics

def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name):
    """'C4', 'F#3', 'Bb5' -> midi number."""
    base = NOTE_INDEX[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        base += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return base + 12 * (int(rest) + 1)


def wavetable(partials, size=4096):
    table = [0.0] * size
    for k, a in partials:
        for i in range(size):
            table[i] += a * math.sin(TAU * k * i / size)
    peak = max(abs(v) for v in table) or 1.0
    return [v / peak for v in table]


TABLE_SIZE = 4096
T_SINE = wavetable([(1, 1.0)])
T_SOFT = wavetable([(k, 1.0 / k ** 1.6) for k in range(1, 10)])
T_HOLLOW = wavetable([(1, 1.0), (3, 0.33), (5, 0.14), (7, 0.06), (9, 0.03)])
T_BASS = wavetable([(1, 1.0), (2, 0.45), (3, 0.15), (4, 0.05)])
T_BUZZ = wavetable([(k, 1.0 / k) for k in range(1, 30)])
T_REED = wavetable([(k, (1.0 / k) if k % 2 else 0.25 / k) for k in range(1, 12)])


class Buffer:
    """Mono mix bus; circular ones wrap writes past the end to the start."""

    def __init__(self, n, circular):
        self.n = n
        self.data = [0.0] * n
        self.circular = circular

    def add(self, start, samples, gain=1.0):
        d = self.data
        n = self.n
        j = start % n if self.circular else start
        for v in samples:
            if j >= n:
                if not self.circular:
                    break
                j = 0
            d[j] += v * gain
            j += 1

    def mix(self, other, gain=1.0):
        d = self.data
        for i, v in enumerate(other.data):
            d[i] += v * gain


def adsr(n, sr, a, d, s, r, hold):
    """Envelope of n samples: attack a, decay d to sustain s, released over r after hold seconds."""
    na = max(1, int(a * sr))
    nd = max(1, int(d * sr))
    nh = int(hold * sr)
    nr = max(1, int(r * sr))
    env = [0.0] * n
    for i in range(n):
        if i < na:
            level = i / na
        elif i < na + nd:
            level = 1.0 - (1.0 - s) * (i - na) / nd
        else:
            level = s
        if i >= nh:
            level *= max(0.0, 1.0 - (i - nh) / nr)
        env[i] = level
    return env


def osc(table, freq, n, phase=0.0, vib_rate=0.0, vib_depth=0.0, glide_to=None):
    out = [0.0] * n
    inc = freq * TABLE_SIZE / SR
    mask = TABLE_SIZE - 1
    p = phase * TABLE_SIZE
    if vib_depth or glide_to:
        for i in range(n):
            f = inc
            if glide_to:
                f = inc + (glide_to * TABLE_SIZE / SR - inc) * i / n
            if vib_depth:
                f *= 1.0 + vib_depth * math.sin(TAU * vib_rate * i / SR)
            out[i] = table[int(p) & mask]
            p += f
    else:
        for i in range(n):
            out[i] = table[int(p) & mask]
            p += inc
    return out


def fm(freq, n, ratio, index0, index1, decay, phase_mod=0.0):
    """Two-operator FM; the index glides from index0 to index1 with time constant decay."""
    out = [0.0] * n
    w = TAU * freq / SR
    wm = w * ratio
    k = math.exp(-1.0 / (decay * SR))
    idx = index0 - index1
    for i in range(n):
        out[i] = math.sin(w * i + (index1 + idx) * math.sin(wm * i + phase_mod))
        idx *= k
    return out


def exp_env(n, attack, decay):
    out = [0.0] * n
    na = max(1, int(attack * SR))
    k = math.exp(-1.0 / (decay * SR))
    lvl = 1.0
    for i in range(n):
        if i < na:
            out[i] = i / na
        else:
            out[i] = lvl
            lvl *= k
    return out


def tail_fade(samples, seconds):
    n = min(len(samples), int(seconds * SR))
    L = len(samples)
    for i in range(n):
        samples[L - n + i] *= 1.0 - i / n
    return samples


def one_pole_lowpass(samples, cutoff):
    a = 1.0 - math.exp(-TAU * cutoff / SR)
    y = 0.0
    out = [0.0] * len(samples)
    for i, x in enumerate(samples):
        y += a * (x - y)
        out[i] = y
    return out


def highpass(samples, cutoff):
    low = one_pole_lowpass(samples, cutoff)
    return [x - y for x, y in zip(samples, low)]


def resonator(samples, freq, q):
    """Two-pole band resonance (a body, a metal plate)."""
    r = math.exp(-math.pi * freq / (q * SR))
    c1 = 2.0 * r * math.cos(TAU * freq / SR)
    c2 = -r * r
    g = 1.0 - r
    y1 = y2 = 0.0
    out = [0.0] * len(samples)
    for i, x in enumerate(samples):
        y = g * x + c1 * y1 + c2 * y2
        out[i] = y
        y2, y1 = y1, y
    return out


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


# ---------------------------------------------------------------- instruments
# Each returns the samples of one note; dur is the held length in seconds.

def inst_epiano(freq, dur, vel):
    n = int((dur + 1.2) * SR)
    tone = fm(freq, n, 1.0, 1.6, 0.25, 0.35)
    bell = fm(freq * 2.0, n, 3.5, 1.2, 0.0, 0.15)
    env = exp_env(n, 0.004, 0.9 + 120.0 / freq)
    rel = adsr(n, SR, 0.001, 0.01, 1.0, 0.25, dur)
    return [vel * e * r * (t + 0.18 * b) for t, b, e, r in zip(tone, bell, env, rel)]


def inst_bell(freq, dur, vel):
    n = int((dur + 1.6) * SR)
    a = fm(freq, n, 3.5, 2.2, 0.3, 0.4)
    b = osc(T_SINE, freq * 2.0, n)
    env = exp_env(n, 0.002, 0.7)
    envb = exp_env(n, 0.002, 0.25)
    return [vel * (0.8 * x * e + 0.25 * y * f) for x, y, e, f in zip(a, b, env, envb)]


def inst_musicbox(freq, dur, vel):
    n = int((dur + 1.4) * SR)
    a = osc(T_SINE, freq, n)
    b = osc(T_SINE, freq * 4.0, n)
    c = osc(T_SINE, freq * 6.8, n)
    e1 = exp_env(n, 0.002, 0.9)
    e2 = exp_env(n, 0.001, 0.12)
    e3 = exp_env(n, 0.001, 0.05)
    return [vel * (x * p + 0.3 * y * q + 0.12 * z * r)
            for x, y, z, p, q, r in zip(a, b, c, e1, e2, e3)]


def inst_marimba(freq, dur, vel):
    n = int((min(dur, 0.6) + 0.5) * SR)
    a = osc(T_SINE, freq, n)
    b = osc(T_SINE, freq * 3.93, n)
    c = osc(T_SINE, freq * 9.2, n)
    e1 = exp_env(n, 0.002, 0.28)
    e2 = exp_env(n, 0.001, 0.05)
    e3 = exp_env(n, 0.0005, 0.012)
    return [vel * (x * p + 0.35 * y * q + 0.1 * z * r)
            for x, y, z, p, q, r in zip(a, b, c, e1, e2, e3)]


PLUCK_NOISE = random.Random(7)


def inst_pluck(freq, dur, vel):
    """Karplus-Strong string, a soft pizzicato."""
    rng = PLUCK_NOISE
    n = int((min(dur, 0.8) + 0.6) * SR)
    period = max(2, int(SR / freq))
    line = one_pole_lowpass([rng.uniform(-1, 1) for _ in range(period)], 3000.0)
    out = [0.0] * n
    idx = 0
    damp = 0.496
    prev = 0.0
    for i in range(n):
        v = line[idx]
        out[i] = v
        nxt = damp * (v + prev)
        prev = v
        line[idx] = nxt
        idx += 1
        if idx == period:
            idx = 0
    rel = adsr(n, SR, 0.001, 0.01, 1.0, 0.12, min(dur, 0.8))
    return [vel * 1.6 * x * r for x, r in zip(out, rel)]


def inst_pad(freq, dur, vel):
    n = int((dur + 1.0) * SR)
    a = osc(T_SOFT, freq * 0.997, n, phase=0.1)
    b = osc(T_SOFT, freq * 1.003, n, phase=0.6)
    c = osc(T_SINE, freq * 2.0, n, vib_rate=4.5, vib_depth=0.002)
    env = adsr(n, SR, 0.45, 0.4, 0.8, 0.9, dur)
    return [vel * 0.5 * (x + y + 0.3 * z) * e for x, y, z, e in zip(a, b, c, env)]


def inst_strings(freq, dur, vel):
    n = int((dur + 0.8) * SR)
    a = osc(T_REED, freq, n, vib_rate=5.2, vib_depth=0.003)
    b = osc(T_REED, freq * 1.004, n, phase=0.3, vib_rate=4.7, vib_depth=0.003)
    env = adsr(n, SR, 0.3, 0.3, 0.85, 0.7, dur)
    return one_pole_lowpass([vel * 0.5 * (x + y) * e for x, y, e in zip(a, b, env)], 2200.0)


def inst_bass(freq, dur, vel):
    n = int((dur + 0.25) * SR)
    a = osc(T_BASS, freq, n)
    env = adsr(n, SR, 0.006, 0.25, 0.7, 0.12, dur)
    return [vel * x * e for x, e in zip(a, env)]


def inst_round_bass(freq, dur, vel):
    n = int((min(dur, 0.5) + 0.2) * SR)
    a = osc(T_BASS, freq, n)
    env = exp_env(n, 0.004, 0.22)
    rel = adsr(n, SR, 0.001, 0.01, 1.0, 0.08, min(dur, 0.5))
    return [vel * x * e * r for x, e, r in zip(a, env, rel)]


def inst_flute(freq, dur, vel):
    n = int((dur + 0.3) * SR)
    a = osc(T_HOLLOW, freq, n, vib_rate=5.0, vib_depth=0.004)
    env = adsr(n, SR, 0.06, 0.1, 0.85, 0.2, dur)
    breath = one_pole_lowpass(noise(n, random.Random(int(freq))), 2500.0)
    return [vel * (0.9 * x + 0.12 * b) * e for x, b, e in zip(a, breath, env)]


def drum_kick(vel):
    n = int(0.3 * SR)
    out = [0.0] * n
    p = 0.0
    for i in range(n):
        t = i / SR
        f = 48.0 + 90.0 * math.exp(-t / 0.03)
        p += TAU * f / SR
        out[i] = math.sin(p) * math.exp(-t / 0.09)
    return [vel * v for v in out]


def drum_hat(vel, rng, length=0.05):
    n = int(length * 2.5 * SR)
    hp = highpass(noise(n, rng), 7000.0)
    env = exp_env(n, 0.0005, length / 2.5)
    return [vel * 2.2 * x * e for x, e in zip(hp, env)]


def drum_shaker(vel, rng):
    n = int(0.09 * SR)
    hp = highpass(noise(n, rng), 4500.0)
    env = adsr(n, SR, 0.02, 0.02, 0.4, 0.04, 0.04)
    return [vel * 1.6 * x * e for x, e in zip(hp, env)]


def drum_clap(vel, rng):
    n = int(0.25 * SR)
    body = resonator(noise(n, rng), 1200.0, 2.0)
    out = [0.0] * n
    for i in range(n):
        t = i / SR
        burst = sum(math.exp(-(t - o) / 0.006) for o in (0.0, 0.011, 0.022) if t >= o)
        out[i] = body[i] * (0.6 * burst + math.exp(-t / 0.06)) * 4.0
    return [vel * v for v in out]


def drum_rim(vel, rng):
    n = int(0.08 * SR)
    click = resonator(noise(n, rng), 1900.0, 9.0)
    env = exp_env(n, 0.0003, 0.012)
    return [vel * 6.0 * x * e for x, e in zip(click, env)]


# ---------------------------------------------------------------- scores

class Song:
    """Notes placed on beats; chords are lists of note names, one per bar."""

    def __init__(self, bpm, bars, beats_per_bar=4):
        self.spb = 60.0 / bpm
        self.bars = bars
        self.beats_per_bar = beats_per_bar
        self.beats = bars * beats_per_bar
        self.n = int(round(self.beats * self.spb * SR))
        self.buses = {}

    def bus(self, name):
        if name not in self.buses:
            self.buses[name] = Buffer(self.n, circular=True)
        return self.buses[name]

    def at(self, beat):
        return int(round(beat * self.spb * SR)) % self.n

    def play(self, bus, inst, beat, beats, pitch, vel, humanise=0.0):
        m = note(pitch) if isinstance(pitch, str) else pitch
        samples = inst(midi_hz(m), beats * self.spb, vel)
        self.bus(bus).add(self.at(beat + humanise), samples)

    def line(self, bus, inst, start_beat, text, vel):
        """'E5/1 D5/.5 -/.5 C5/2': note/length in beats, '-' a rest, '~' ties onto the previous."""
        beat = start_beat
        for tok in text.split():
            name, length = tok.split("/")
            length = float(length)
            if name != "-":
                accent = 1.0 if abs(beat - round(beat)) < 1e-6 else 0.85
                self.play(bus, inst, beat, length * 0.95, name, vel * accent)
            beat += length
        return beat

    def tune(self, bus, inst, bars, vel, start_beat=0.0):
        """Bars of line() text one after another."""
        beat = start_beat
        for bar in bars:
            beat = self.line(bus, inst, beat, bar, vel)

    def hit(self, bus, samples, beat):
        self.bus(bus).add(self.at(beat), samples)


def chord_notes(text):
    return [note(t) for t in text.split()]


def calm_song():
    """BGM1: calm. F major, slow, electric piano over a soft pad."""
    s = Song(bpm=76, bars=16)
    prog = ["F3 A3 C4 E4", "A2 C4 E4 G4", "Bb2 D4 F4 A4", "C3 E4 G4 Bb4",
            "D3 F4 A4 C5", "A2 C4 E4 G4", "Bb2 D4 F4 A4", "C3 E4 G4 Bb4",
            "F3 A3 C4 E4", "D3 F3 A3 C4", "G2 Bb3 D4 F4", "C3 E3 G3 Bb3",
            "Bb2 D4 F4 A4", "A2 C4 E4 G4", "G2 Bb3 D4 F4", "C3 E4 G4 Bb4"]
    for bar, ch in enumerate(prog):
        notes = chord_notes(ch)
        b0 = bar * 4
        for m in notes[1:]:
            s.play("pad", inst_pad, b0, 3.9, m, 0.10)
        s.play("bass", inst_bass, b0, 2.8, notes[0], 0.55)
        s.play("bass", inst_bass, b0 + 3, 0.9, notes[0] + 7, 0.35)
        # broken chord in quavers, the harmony moving under the tune
        pattern = [notes[1], notes[2], notes[3], notes[2] + 12, notes[3], notes[2], notes[1] + 12, notes[2]]
        for i, m in enumerate(pattern):
            s.play("keys", inst_epiano, b0 + i * 0.5, 0.45, m, 0.16 if i % 2 == 0 else 0.12)
    melody = [
        "A5/1.5 G5/.5 F5/1 C5/1", "E5/1.5 D5/.5 C5/2", "D5/1 F5/1 A5/1 G5/1", "G5/3 -/1",
        "A5/1.5 Bb5/.5 C6/1 A5/1", "G5/1.5 F5/.5 E5/2", "D5/1 E5/1 F5/1 D5/1", "E5/2 G5/2",
        "A5/1.5 G5/.5 F5/1 E5/1", "F5/1 D5/1 A4/2", "Bb4/1 D5/1 F5/1 E5/1", "E5/3 -/1",
        "D5/1.5 F5/.5 A5/1 G5/1", "E5/1.5 C5/.5 E5/1 G5/1", "F5/1 D5/1 Bb4/1 D5/1", "C5/2 E5/1 G5/1",
    ]
    s.tune("lead", inst_epiano, melody, 0.30)
    s.mix_plan = {"pad": 1.0, "bass": 0.55, "keys": 0.9, "lead": 1.1}
    s.reverb = "reverb 55 40 80 100 15"
    return s


def curious_song():
    """BGM2: curious. D dorian, pizzicato strings and a marimba asking questions."""
    s = Song(bpm=104, bars=20)
    rng = random.Random(21)
    prog = ["D3 F3 A3 C4", "G2 B3 D4 F4", "D3 F3 A3 C4", "G2 B3 D4 F4",
            "Bb2 D4 F4 A4", "C3 E4 G4 Bb4", "A2 C#4 E4 G4", "A2 C#4 E4 G4",
            "D3 F3 A3 C4", "E3 G3 B3 D4", "F3 A3 C4 E4", "G2 B3 D4 F4",
            "Bb2 D4 F4 A4", "A2 C4 E4 G4", "G2 Bb3 D4 F4", "A2 C#4 E4 G4",
            "D3 F3 A3 C4", "G2 B3 D4 F4", "Bb2 D4 F4 A4", "A2 C#4 E4 G4"]
    for bar, ch in enumerate(prog):
        notes = chord_notes(ch)
        b0 = bar * 4
        # walking pizzicato bass
        walk = [notes[0], notes[0] + 7, notes[0] + 12, notes[0] + 10]
        for i, m in enumerate(walk):
            s.play("bass", inst_pluck, b0 + i, 0.6, m, 0.55 if i == 0 else 0.42)
        # off-beat plucked chords
        for off in (0.5, 1.5, 2.5, 3.5):
            for m in notes[1:]:
                s.play("chords", inst_pluck, b0 + off, 0.3, m, 0.11)
        s.play("pad", inst_strings, b0, 3.9, notes[1], 0.06)
        s.play("pad", inst_strings, b0, 3.9, notes[3], 0.05)
        for q in range(8):
            s.hit("drums", drum_shaker(0.10 if q % 2 else 0.06, rng), b0 + q * 0.5)
        s.hit("drums", drum_rim(0.14, rng), b0 + 1)
        s.hit("drums", drum_rim(0.14, rng), b0 + 3)
        s.hit("drums", drum_kick(0.35), b0)
    melody = [
        "D5/.5 F5/.5 A5/1 G5/.5 F5/.5 E5/1", "F5/.5 G5/.5 A5/.5 B5/.5 A5/2", "D5/.5 F5/.5 A5/1 C6/.5 B5/.5 A5/1", "G5/1.5 F5/.5 G5/2",
        "F5/.5 A5/.5 D6/1 C6/.5 A5/.5 F5/1", "E5/.5 G5/.5 C6/1 Bb5/.5 G5/.5 E5/1", "C#5/.5 E5/.5 A5/1 G5/.5 E5/.5 C#5/1", "E5/3 -/1",
        "A5/.5 -/.5 A5/.5 C6/.5 A5/1 F5/1", "G5/.5 -/.5 G5/.5 B5/.5 G5/1 E5/1", "F5/.5 G5/.5 A5/.5 C6/.5 E6/1 C6/1", "B5/2 D6/2",
        "D6/.5 C6/.5 A5/1 F5/1 A5/1", "G5/.5 E5/.5 C5/1 E5/1 G5/1", "F5/.5 D5/.5 Bb4/1 D5/1 F5/1", "E5/1 G5/1 A5/1 C#6/1",
        "D6/1.5 A5/.5 F5/1 D5/1", "B4/.5 D5/.5 G5/1 F5/.5 D5/.5 B4/1", "D5/.5 F5/.5 A5/.5 D6/.5 C6/1 Bb5/1", "A5/2 C#5/2",
    ]
    s.tune("lead", inst_marimba, melody, 0.34)
    s.mix_plan = {"bass": 1.0, "chords": 1.0, "pad": 1.0, "drums": 0.8, "lead": 1.0}
    s.reverb = "reverb 35 50 60 100 8"
    return s


def wistful_song():
    """BGM3: wistful. A minor, a music box over strings and a slow bass."""
    s = Song(bpm=66, bars=12)
    prog = ["A2 C4 E4 A4", "F2 C4 F4 A4", "C3 E4 G4 C5", "G2 D4 G4 B4",
            "A2 C4 E4 A4", "D3 F4 A4 D5", "E2 B3 E4 G#4", "A2 C4 E4 A4",
            "F2 A3 C4 F4", "G2 B3 D4 G4", "E2 G3 B3 E4", "E2 B3 D4 G#4"]
    for bar, ch in enumerate(prog):
        notes = chord_notes(ch)
        b0 = bar * 4
        for m in notes[1:]:
            s.play("strings", inst_strings, b0, 3.95, m, 0.09)
        s.play("bass", inst_bass, b0, 3.8, notes[0], 0.5)
        arp = [notes[1], notes[2], notes[3], notes[2]]
        for i in range(8):
            s.play("piano", inst_epiano, b0 + i * 0.5, 0.5, arp[i % 4] + (12 if i >= 4 else 0), 0.10)
    melody = [
        "E5/1.5 D5/.5 C5/1 B4/1", "A4/1 C5/1 F5/2", "E5/1.5 D5/.5 E5/1 G5/1", "D5/3 -/1",
        "E5/1.5 F5/.5 E5/1 C5/1", "D5/1 F5/1 A5/2", "G#5/1.5 F5/.5 E5/1 D5/1", "C5/2 B4/1 A4/1",
        "A4/1 C5/1 F5/1.5 E5/.5", "D5/1 B4/1 G5/2", "G5/1.5 F5/.5 E5/1 B4/1", "B4/3 -/1",
    ]
    s.tune("lead", inst_musicbox, melody, 0.34)
    # a flute answers in the second half, an octave lower
    answer = ["-/4", "-/4", "-/4", "-/2 A4/1 B4/1", "C5/4", "A4/4", "B4/4", "E4/4",
              "-/4", "-/4", "-/4", "-/2 G#4/2"]
    s.tune("flute", inst_flute, answer, 0.12)
    s.mix_plan = {"strings": 0.9, "bass": 0.5, "piano": 0.9, "lead": 1.2, "flute": 1.0}
    s.reverb = "reverb 70 50 100 100 25"
    return s


def playful_song():
    """BGM4: playful. C major, bouncing bass, marimba tune, claps."""
    s = Song(bpm=124, bars=24)
    rng = random.Random(44)
    prog = ["C3", "A2", "F2", "G2"] * 6
    qual = {"C3": "C4 E4 G4", "A2": "C4 E4 A4", "F2": "C4 F4 A4", "G2": "B3 D4 G4"}
    for bar, root in enumerate(prog):
        b0 = bar * 4
        r = note(root)
        for i, off in enumerate((0, 1, 1.5, 2, 3, 3.5)):
            m = r + (12 if i in (1, 4) else (7 if i == 5 else 0))
            s.play("bass", inst_round_bass, b0 + off, 0.4, m, 0.5)
        for off in (0.5, 1.5, 2.5, 3.5):
            for m in chord_notes(qual[root]):
                s.play("chords", inst_epiano, b0 + off, 0.25, m, 0.09)
        s.hit("drums", drum_kick(0.55), b0)
        s.hit("drums", drum_kick(0.45), b0 + 2)
        s.hit("drums", drum_clap(0.20, rng), b0 + 1)
        s.hit("drums", drum_clap(0.20, rng), b0 + 3)
        for q in range(8):
            s.hit("drums", drum_hat(0.09 if q % 2 else 0.05, rng), b0 + q * 0.5)
    theme_a = ["G5/.5 E5/.5 G5/.5 C6/.5 B5/.5 G5/.5 E5/1", "A5/.5 C6/.5 E6/.5 C6/.5 A5/1 -/1",
               "F5/.5 A5/.5 C6/.5 A5/.5 F5/.5 G5/.5 A5/1", "G5/.5 F5/.5 E5/.5 D5/.5 B4/1 G4/1"]
    theme_b = ["E5/.5 -/.5 E5/.5 G5/.5 C6/1 E6/1", "D6/.5 C6/.5 A5/.5 E5/.5 A5/2",
               "F5/.5 -/.5 F5/.5 A5/.5 C6/.5 D6/.5 C6/1", "B5/.5 C6/.5 D6/.5 B5/.5 G5/2"]
    theme_c = ["C6/1 G5/1 E5/1 G5/1", "A5/.5 G5/.5 A5/.5 C6/.5 E6/2",
               "D6/.5 C6/.5 A5/.5 F5/.5 A5/1 C6/1", "B5/.5 A5/.5 G5/.5 F5/.5 D5/1 G5/1"]
    s.tune("lead", inst_marimba, theme_a + theme_b + theme_a + theme_c + theme_b + theme_a, 0.32)
    # a high bell doubling on the middle choruses
    s.tune("bell", inst_bell, theme_b + theme_a, 0.07, start_beat=32.0)
    s.mix_plan = {"bass": 0.7, "chords": 1.0, "drums": 0.9, "lead": 1.0, "bell": 1.0}
    s.reverb = "reverb 25 50 50 100 5"
    return s


def main_theme_song():
    """MainBGM: the main theme. G major, a warm tune that opens the building."""
    s = Song(bpm=96, bars=20)
    rng = random.Random(96)
    prog = ["G2 B3 D4 G4", "E2 B3 E4 G4", "C3 E4 G4 C5", "D3 F#4 A4 D5",
            "G2 B3 D4 G4", "B2 B3 D#4 F#4", "E2 B3 E4 G4", "D3 F#4 A4 C5",
            "C3 E4 G4 C5", "D3 F#4 A4 D5", "B2 D4 F#4 B4", "E2 B3 E4 G4",
            "A2 C4 E4 A4", "D3 F#4 A4 C5", "G2 B3 D4 G4", "G2 B3 D4 G4",
            "C3 E4 G4 B4", "D3 F#4 A4 C5", "E2 B3 E4 G4", "D3 F#4 A4 C5"]
    for bar, ch in enumerate(prog):
        notes = chord_notes(ch)
        b0 = bar * 4
        for m in notes[1:]:
            s.play("pad", inst_pad, b0, 3.9, m, 0.08)
        s.play("bass", inst_bass, b0, 1.4, notes[0], 0.55)
        s.play("bass", inst_bass, b0 + 1.5, 0.4, notes[0], 0.40)
        s.play("bass", inst_bass, b0 + 2, 1.4, notes[0] + 7, 0.45)
        s.play("bass", inst_bass, b0 + 3.5, 0.4, notes[0] + 12, 0.35)
        for i in range(8):
            m = notes[1 + (i % 3)] + (12 if i in (3, 7) else 0)
            s.play("keys", inst_pluck, b0 + i * 0.5, 0.4, m, 0.10)
        s.hit("drums", drum_kick(0.45), b0)
        s.hit("drums", drum_kick(0.35), b0 + 2.5)
        s.hit("drums", drum_rim(0.16, rng), b0 + 1)
        s.hit("drums", drum_rim(0.16, rng), b0 + 3)
        for q in range(8):
            s.hit("drums", drum_shaker(0.08 if q % 2 else 0.05, rng), b0 + q * 0.5)
    melody = [
        "D5/1 G5/1 A5/.5 B5/1.5", "B5/1 A5/.5 G5/.5 E5/2", "E5/1 G5/1 C6/1 B5/1", "A5/3 -/1",
        "D5/1 G5/1 A5/.5 B5/1.5", "D6/1 C6/.5 B5/.5 F#5/2", "G5/1 E5/1 B5/1 A5/1", "A5/3 -/1",
        "G5/1 E5/1 C6/1.5 B5/.5", "A5/1 F#5/1 D6/2", "D6/1 C#6/.5 B5/.5 A#5/1 B5/1", "B5/3 -/1",
        "C6/1 B5/.5 A5/.5 E5/1 A5/1", "F#5/1 A5/1 D6/1 C6/1", "B5/1.5 A5/.5 G5/1 D5/1", "G5/3 -/1",
        "E5/1 G5/1 B5/1 C6/1", "A5/1 F#5/1 D5/1 A5/1", "G5/1.5 F#5/.5 E5/1 B4/1", "D5/2 F#5/1 A5/1",
    ]
    s.tune("lead", inst_bell, melody, 0.22)
    s.tune("lead2", inst_flute, melody, 0.09)
    s.mix_plan = {"pad": 1.0, "bass": 0.5, "keys": 1.4, "drums": 0.85, "lead": 1.5, "lead2": 1.2}
    s.reverb = "reverb 45 50 70 100 12"
    return s


SONGS = {"BGM1": calm_song, "BGM2": curious_song, "BGM3": wistful_song,
         "BGM4": playful_song, "MainBGM": main_theme_song}


# ---------------------------------------------------------------- effects

def se_enter():
    """A soft click for the general press."""
    n = int(0.09 * SR)
    rng = random.Random(1)
    body = [math.sin(TAU * (620.0 * i / SR - 140.0 * (i / SR) ** 2)) for i in range(n)]
    tick = resonator(noise(n, rng), 2400.0, 6.0)
    e1 = exp_env(n, 0.0015, 0.018)
    e2 = exp_env(n, 0.0003, 0.004)
    out = [0.8 * b * p + 2.5 * t * q for b, t, p, q in zip(body, tick, e1, e2)]
    return tail_fade(out, 0.02)


def se_pi():
    """A gentle blip for popups."""
    n = int(0.16 * SR)
    out = [0.0] * n
    p = 0.0
    for i in range(n):
        t = i / SR
        f = 1320.0 + 440.0 * (1.0 - math.exp(-t / 0.012))
        p += TAU * f / SR
        out[i] = (math.sin(p) + 0.15 * math.sin(2 * p)) * (min(1.0, t / 0.004)) * math.exp(-t / 0.045)
    return tail_fade(out, 0.03)


def se_clear():
    """A bright chime for a correct answer: a rising major arpeggio of bells."""
    buf = Buffer(int(2.0 * SR), circular=False)
    for k, m in enumerate((note("C6"), note("E6"), note("G6"), note("C7"))):
        buf.add(int(k * 0.075 * SR), inst_bell(midi_hz(m), 0.3, 0.35 + 0.05 * k))
    shimmer = inst_musicbox(midi_hz(note("G7")), 0.2, 0.12)
    buf.add(int(0.30 * SR), shimmer)
    # bright, but not a whistle: the bells' highest partials are softened
    return tail_fade(one_pole_lowpass(buf.data, 7000.0), 0.4)


def se_wrong():
    """A low short buzz for a miss: two dull 'bu-bu'."""
    buf = Buffer(int(0.55 * SR), circular=False)
    for start, f in ((0.0, 110.0), (0.22, 98.0)):
        n = int(0.19 * SR)
        a = osc(T_BUZZ, f, n)
        b = osc(T_BUZZ, f * 1.012, n, phase=0.3)
        env = adsr(n, SR, 0.006, 0.03, 0.8, 0.05, 0.14)
        tone = one_pole_lowpass([0.5 * (x + y) * e for x, y, e in zip(a, b, env)], 900.0)
        buf.add(int(start * SR), tone)
    return tail_fade(buf.data, 0.05)


def se_chikachika():
    """Room lights coming on: a fluorescent tube flickering, then humming."""
    rng = random.Random(5)
    total = 1.5
    n = int(total * SR)
    hum = [0.0] * n
    for i in range(n):
        t = i / SR
        hum[i] = (math.sin(TAU * 100 * t) * 0.5 + math.sin(TAU * 200 * t) * 0.3
                  + math.sin(TAU * 300 * t) * 0.15)
    buzz = one_pole_lowpass(osc(T_BUZZ, 100.0, n), 3500.0)
    crackle = highpass(noise(n, rng), 3000.0)
    # on/off pattern of the tube: (start, length) in seconds
    flickers = [(0.00, 0.035), (0.11, 0.03), (0.19, 0.06), (0.33, 0.025), (0.40, 0.05),
                (0.52, 0.03), (0.58, 0.09), (0.74, 0.76)]
    gate = [0.0] * n
    for start, length in flickers:
        a = int(start * SR)
        b = min(n, int((start + length) * SR))
        for i in range(a, b):
            edge = min(1.0, (i - a) / (0.002 * SR), (b - i) / (0.003 * SR))
            gate[i] = max(gate[i], edge)
    out = [0.0] * n
    tail = int(0.35 * SR)
    for i in range(n):
        fade = 1.0 if i < n - tail else (n - i) / tail
        out[i] = gate[i] * fade * (0.45 * hum[i] + 0.35 * buzz[i])
    # a sharp tick whenever the tube strikes
    buf = Buffer(n, circular=False)
    buf.data = out
    for start, _ in flickers:
        m = int(0.03 * SR)
        tick = resonator(noise(m, rng), 4200.0, 5.0)
        env = exp_env(m, 0.0002, 0.004)
        buf.add(int(start * SR), [4.0 * x * e for x, e in zip(tick, env)])
        buf.add(int(start * SR), [0.05 * x for x in crackle[:int(0.02 * SR)]])
    return buf.data


def se_zuru():
    """Something heavy dragged across the floor: two scraping strokes."""
    rng = random.Random(9)
    buf = Buffer(int(1.25 * SR), circular=False)
    for start in (0.0, 0.55):
        n = int(0.6 * SR)
        grit = noise(n, rng)
        body = resonator(grit, 420.0, 1.5)
        scrape = resonator(grit, 1300.0, 3.0)
        out = [0.0] * n
        for i in range(n):
            t = i / SR
            # bites at once, then eases off as the push runs out
            stroke = min(1.0, t / 0.012) * math.sin(math.pi * (0.2 + 0.8 * min(1.0, t / 0.55))) ** 1.2
            chatter = 0.65 + 0.35 * math.sin(TAU * 23.0 * t + 2.0 * math.sin(TAU * 3.0 * t))
            out[i] = stroke * chatter * (2.2 * body[i] + 0.9 * scrape[i])
        buf.add(int(start * SR), out)
    return tail_fade(buf.data, 0.1)


def latch(rng, pitch=1.0):
    """The metal latch: a click and a short ring of the bolt."""
    n = int(0.12 * SR)
    hit = noise(n, rng)
    e0 = exp_env(n, 0.0002, 0.003)
    exc = [x * e for x, e in zip(hit, e0)]
    ring = resonator(exc, 2900.0 * pitch, 40.0)
    ring2 = resonator(exc, 4700.0 * pitch, 30.0)
    thump = resonator(exc, 380.0 * pitch, 4.0)
    return [10.0 * a + 6.0 * b + 6.0 * c + 0.6 * x for a, b, c, x in zip(ring, ring2, thump, exc)]


def creak(seconds, rate_from, rate_to, rng):
    """Hinge creak: a stick-slip pulse train through the wooden body of the door."""
    n = int(seconds * SR)
    pulses = [0.0] * n
    t = 0.0
    while t < seconds:
        u = t / seconds
        rate = rate_from + (rate_to - rate_from) * u + 0.2 * rate_from * math.sin(TAU * 2.3 * t)
        i = int(t * SR)
        if i < n:
            pulses[i] = 1.0 * (0.7 + 0.3 * rng.random())
        t += 1.0 / max(10.0, rate) * (0.9 + 0.2 * rng.random())
    bodies = [resonator(pulses, f, q) for f, q in ((640.0, 12.0), (1180.0, 14.0), (1900.0, 10.0))]
    out = [0.0] * n
    for i in range(n):
        u = i / n
        swell = math.sin(math.pi * u) ** 0.7
        out[i] = swell * (bodies[0][i] * 1.0 + bodies[1][i] * 0.7 + bodies[2][i] * 0.4) * 9.0
    return out


def se_door_open():
    """The door opening: the latch lets go, then the hinge creaks."""
    rng = random.Random(11)
    buf = Buffer(int(1.35 * SR), circular=False)
    buf.add(0, latch(rng, 1.0), 0.35)
    buf.add(int(0.12 * SR), creak(1.05, 150.0, 70.0, rng))
    return tail_fade(buf.data, 0.15)


def se_door_close():
    """The door closing: a short creak, the wood meeting the frame, the latch."""
    rng = random.Random(12)
    buf = Buffer(int(0.9 * SR), circular=False)
    buf.add(0, creak(0.3, 90.0, 170.0, rng), 0.5)
    t0 = int(0.30 * SR)
    n = int(0.3 * SR)
    thud = [math.sin(TAU * (85.0 * i / SR)) * math.exp(-i / (0.05 * SR)) for i in range(n)]
    knock = resonator(noise(n, rng), 240.0, 3.0)
    ke = exp_env(n, 0.0005, 0.03)
    buf.add(t0, [0.9 * a + 2.5 * b * e for a, b, e in zip(thud, knock, ke)])
    buf.add(t0 + int(0.015 * SR), latch(rng, 1.1), 0.8)
    buf.add(t0 + int(0.055 * SR), latch(rng, 0.95), 0.45)
    return tail_fade(buf.data, 0.15)


EFFECTS = {
    "EnterSE": se_enter,
    "PiSE": se_pi,
    "ClearSE": se_clear,
    "WrongSE": se_wrong,
    "ChikachikaSE": se_chikachika,
    "ZuruSE": se_zuru,
    "DoorOpenSE": se_door_open,
    "DoorCloseSE": se_door_close,
}


# ---------------------------------------------------------------- files

def write_wav(path, samples):
    data = array.array("h", (max(-32767, min(32767, int(round(v * 32767.0)))) for v in samples))
    if sys.byteorder == "big":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(data.tobytes())


def read_wav(path):
    with wave.open(path, "rb") as w:
        data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        data.byteswap()
    return [v / 32767.0 for v in data]


def scale_to_peak(samples, peak):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


def decoded_peak(ogg_path):
    stat = subprocess.run(["sox", "-V1", ogg_path, "-n", "stat"], check=True, capture_output=True, text=True).stderr
    values = [float(line.split(":")[1]) for line in stat.splitlines()
              if line.startswith(("Maximum amplitude", "Minimum amplitude"))]
    return max(abs(v) for v in values)


def encode(samples, name, tmp):
    """Writes the OGG; lowers the level when the codec's ringing would reach full scale."""
    out = os.path.join(HERE, name + ".ogg")
    wav_path = os.path.join(tmp, name + "_final.wav")
    # a fixed stream serial keeps the files the same from one run to the next
    serial = str(zlib.crc32(name.encode()) & 0x7FFFFFFF)
    for _ in range(8):
        write_wav(wav_path, samples)
        subprocess.run(["oggenc", "-Q", "-q", "3", "-s", serial, "-o", out, wav_path], check=True)
        if decoded_peak(out) < DECODED_PEAK_LIMIT:
            break
        samples = [v * 0.95 for v in samples]
    return samples


def soft_limit(samples, ceiling):
    """Gentle saturation above 60 % of the ceiling; keeps the peaks under it without a pump."""
    knee = 0.6 * ceiling
    span = ceiling - knee
    out = [0.0] * len(samples)
    for i, v in enumerate(samples):
        a = abs(v)
        if a > knee:
            a = knee + span * math.tanh((a - knee) / span)
            v = a if v > 0 else -a
        out[i] = v
    return out


def rms(samples):
    return math.sqrt(sum(v * v for v in samples) / len(samples))


def loudness(samples):
    """RMS of the loudest LOUDNESS_WINDOW samples (all of them when shorter)."""
    w = min(LOUDNESS_WINDOW, len(samples))
    energy = sum(v * v for v in samples[:w])
    best = energy
    for i in range(w, len(samples)):
        energy += samples[i] * samples[i] - samples[i - w] * samples[i - w]
        best = max(best, energy)
    return math.sqrt(max(best, 0.0) / w)


def fit_loudness(samples, target, ceiling):
    """Gain, then soft limiting under the ceiling, so that the loudness is the target."""
    def shaped(gain):
        return soft_limit([v * gain for v in samples], ceiling)
    low, high = 0.0, 1.0
    while loudness(shaped(high)) < target:
        high *= 2.0
        if high > 1e4:
            raise ValueError("the loudness cannot reach its target under the ceiling")
    for _ in range(40):
        mid = 0.5 * (low + high)
        if loudness(shaped(mid)) < target:
            low = mid
        else:
            high = mid
    return shaped(high)


def build_song(name):
    # the same strings for a song whichever worker builds it, and whatever it built before
    PLUCK_NOISE.seed(zlib.crc32(name.encode()))
    song = SONGS[name]()
    mix = Buffer(song.n, circular=True)
    for bus, gain in song.mix_plan.items():
        mix.mix(song.bus(bus), gain)
    dry = scale_to_peak(mix.data, 0.5)
    with tempfile.TemporaryDirectory() as tmp:
        dry_path = os.path.join(tmp, "dry.wav")
        wet_path = os.path.join(tmp, "wet.wav")
        write_wav(dry_path, dry)
        # three copies through the reverb, the middle one kept: its tail wraps round
        n = song.n
        cmd = ["sox", "-V1", "-D", dry_path, dry_path, dry_path, wet_path] + song.reverb.split() + \
              ["highpass", "35", "trim", f"{n}s", f"{n}s"]
        subprocess.run(cmd, check=True)
        wet = read_wav(wet_path)
        target = MUSIC_HEARD_RMS / MUSIC_VOLUME[name]
        gain = target / rms(wet)
        final = soft_limit([v * gain for v in wet], PEAK_CEILING)
        level = rms(final)
        final = [v * target / level for v in final]
        if max(abs(v) for v in final) > PEAK_CEILING:
            final = soft_limit(final, PEAK_CEILING)
        final = encode(final, name, tmp)
    return name, len(final) / SR, rms(final), max(abs(v) for v in final)


def build_effect(name):
    peak = 0.9
    samples = scale_to_peak(EFFECTS[name](), peak)
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, name + ".wav")
        write_wav(path, samples)
        if name in ("ClearSE", "PiSE", "DoorOpenSE", "DoorCloseSE"):
            # a small room around them; pad so the tail is kept, then back to the peak
            roomy = os.path.join(tmp, name + "_r.wav")
            subprocess.run(["sox", "-D", path, roomy, "pad", "0", "0.3",
                            "reverb", "30", "50", "40", "100", "0", "-3"], check=True)
            samples = tail_fade(scale_to_peak(read_wav(roomy), peak), 0.05)
        samples = fit_loudness(samples, EFFECT_HEARD_LOUDNESS / EFFECT_VOLUME[name], PEAK_CEILING)
        samples = encode(samples, name, tmp)
    return name, len(samples) / SR, loudness(samples), max(abs(v) for v in samples)


def main(argv):
    names = argv[1:] or list(EFFECTS) + list(SONGS)
    jobs = [(build_effect if n in EFFECTS else build_song, n) for n in names]
    with ProcessPoolExecutor(max_workers=min(4, len(jobs))) as pool:
        futures = [pool.submit(fn, n) for fn, n in jobs]
        for f in futures:
            name, seconds, level, peak = f.result()
            print(f"{name:14s} {seconds:7.2f} s  level {level:.3f}  peak {peak:.3f}")


if __name__ == "__main__":
    main(sys.argv)
