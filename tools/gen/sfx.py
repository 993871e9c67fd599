"""The sound effects, made with the same chip voices as the music."""
import numpy as np

import synth
from synth import SR, adsr, decay_env, midi_hz, noise, pulse, sine, triangle


def _len(seconds):
    return int(seconds * SR)


def shot():
    """The ship's shot: a quick falling zap, short enough to repeat rapidly."""
    n = _len(0.13)
    t = np.arange(n) / SR
    f = 300 + 1500 * np.exp(-t / 0.025)
    x = pulse(f, 0.25) * decay_env(n, 0.045, attack=0.0005)
    x += 0.15 * noise(n, 18000) * decay_env(n, 0.01)
    return 0.55 * x


def upgrade():
    """An item taking effect: a bright rising arpeggio with a sparkle."""
    notes = [72, 76, 79, 84, 88, 91, 96]
    step = _len(0.045)
    n = step * len(notes) + _len(0.35)
    out = np.zeros(n)
    for i, note in enumerate(notes):
        m = n - i * step
        f = np.full(m, midi_hz(note))
        out[i * step:] += pulse(f, 0.125) * adsr(m, step, attack=0.001, decay=0.04, sustain=0.5,
                                                 release=0.05) * 0.5
        out[i * step:] += pulse(f * 2.003, 0.5) * decay_env(m, 0.03) * 0.12
    tail = np.arange(n) / SR
    out += 0.15 * pulse(np.full(n, midi_hz(96)) * (1 + 0.004 * np.sin(2 * np.pi * 30 * tail)),
                        0.25) * decay_env(n, 0.12) * (tail > 0.3)
    return 0.6 * out


def hit():
    """Armor struck: a metallic clank over a falling buzz."""
    n = _len(0.22)
    t = np.arange(n) / SR
    clank = noise(n, 9000, metallic=True) * decay_env(n, 0.05)
    buzz = pulse(220 * np.exp(-t / 0.12) + 60, 0.5) * decay_env(n, 0.08)
    ping = pulse(np.full(n, 1760.0), 0.5) * decay_env(n, 0.02)
    return 0.5 * clank + 0.35 * buzz + 0.12 * ping


def explosion(seconds=0.6, low=1200.0, high=9000.0, body=80.0, seed=0):
    """A chip explosion: noise whose clock falls, over a sinking thump."""
    n = _len(seconds)
    t = np.arange(n) / SR
    rate = low + (high - low) * np.exp(-t / (seconds * 0.25))
    crackle = noise(n, rate, offset=seed) * decay_env(n, seconds * 0.3, attack=0.001)
    thump = sine(body + 120 * np.exp(-t / 0.04)) * decay_env(n, seconds * 0.22)
    return 0.7 * crackle + 0.5 * thump


def final_blast():
    """The boss's end: three booms rolling into a long rumble."""
    n = _len(2.6)
    out = np.zeros(n)
    for i, (at, size) in enumerate([(0.0, 1.0), (0.16, 0.8), (0.38, 1.1)]):
        e = explosion(2.6 - at, low=500.0, high=12000.0, body=45.0, seed=1000 * i) * size
        start = _len(at)
        out[start:start + len(e)] += e[:n - start]
    t = np.arange(n) / SR
    rumble = noise(n, 700 + 300 * np.exp(-t / 0.8), offset=77) * decay_env(n, 0.9, attack=0.05)
    sub = sine(38 + 20 * np.exp(-t / 0.5)) * decay_env(n, 1.0, attack=0.01)
    out += 0.5 * rumble + 0.6 * sub
    return out


def clear_jingle():
    """Stage clear: a short major fanfare ending on a held chord."""
    sps = _len(0.075)
    lead = [(0, 2, 72), (2, 2, 76), (4, 2, 79), (6, 4, 84), (10, 2, 79), (12, 2, 84),
            (14, 14, 88)]
    bass = [(0, 6, 48), (6, 4, 53), (10, 4, 55), (14, 14, 48)]
    chord = [(14, 14, 79), (14, 14, 76)]
    n = sps * 28 + _len(0.6)
    left = np.zeros(n)
    right = np.zeros(n)

    def put(events, fn, gl, gr):
        for start, length, note in events:
            m = n - start * sps
            gate = length * sps - sps // 4
            x = fn(m, gate, note)
            left[start * sps:] += x * gl
            right[start * sps:] += x * gr

    def lead_voice(m, gate, note):
        t = np.arange(m) / SR
        f = midi_hz(note) * 2 ** (0.15 * np.clip((t - 0.15) / 0.1, 0, 1)
                                  * np.sin(2 * np.pi * 6 * t) / 12)
        return pulse(f, 0.25) * adsr(m, gate, attack=0.002, decay=0.1, sustain=0.7, release=0.12)

    def pad_voice(m, gate, note):
        return pulse(np.full(m, midi_hz(note)), 0.5) * adsr(m, gate, 0.01, 0.2, 0.5, 0.15)

    def bass_voice(m, gate, note):
        return triangle(np.full(m, midi_hz(note))) * adsr(m, gate, 0.002, 0.2, 0.8, 0.05)

    put(lead, lead_voice, 0.34, 0.26)
    put(chord, pad_voice, 0.08, 0.12)
    put(bass, bass_voice, 0.5, 0.5)
    for k in range(0, 14, 2):
        m = _len(0.05)
        hat = np.diff(np.concatenate([[0.0], noise(m, 44100, offset=k * 31)])) * decay_env(m, 0.015)
        left[k * sps:k * sps + m] += hat * 0.05
        right[k * sps:k * sps + m] += hat * 0.07
    return np.stack([left, right])


def finish(x, peak=0.85):
    """Fades the last few milliseconds to silence and sets a fixed peak."""
    x = np.atleast_2d(np.asarray(x, float))
    fade = min(x.shape[1], _len(0.01))
    x[:, -fade:] *= np.linspace(1, 0, fade)
    return x * (peak / max(1e-9, np.abs(x).max()))


EFFECTS = {
    'tama1.wav': (shot, 0.6),
    'upgrade.wav': (upgrade, 0.7),
    'hit62.wav': (hit, 0.75),
    'bom25.wav': (explosion, 0.85),
    'bom_last.wav': (final_blast, 0.9),
}
