"""The sound effects, made with the same chip voices as the music."""
import numpy as np

import synth
from synth import SR, adsr, decay_env, midi_hz, noise, pulse, sine, triangle


# Every effect rises from exact silence over its first 3 ms: the game starts an effect
# again from its beginning whenever it is played, often in frame after frame, and a soft
# onset keeps each restart from clicking.
ONSET = 0.003
# The shot's zap holds this long before it falls; the hit's tink swells from here.
ZAP_HOLD = 0.008


def _len(seconds):
    return int(seconds * SR)


def lowpass(x, cutoff, poles=2):
    """Rounds off the chip voices' edges: a causal low-pass of one-pole stages."""
    a = 1.0 - np.exp(-2 * np.pi * cutoff / SR)
    y = np.asarray(x, float)
    for _ in range(poles):
        out = np.empty_like(y)
        acc = 0.0
        for i, v in enumerate(y):
            acc += a * (v - acc)
            out[i] = acc
        y = out
    return y


def shot():
    """The ship's shot: a quick falling zap. A fully charged laser starts it again in every
    frame, so its first frame is most of what is heard: a soft onset, a round square tone
    held briefly and a fast fall, so that a restart cuts off little; the hit's tink
    follows in the same frame rather than on top of it."""
    n = _len(0.12)
    t = np.arange(n) / SR
    f = 330 + 1150 * np.exp(-t / 0.022)
    held = np.exp(-np.clip(t - ZAP_HOLD, 0, None) / 0.006)
    zap = pulse(f, 0.5) * held
    tail = pulse(f * 0.5, 0.5) * decay_env(n, 0.05, attack=ONSET)
    return lowpass(zap + 0.25 * tail, 5000.0)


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
    """Armor struck, or the boss taking a shot: a bright two-note tink over a soft knock.
    The boss is hit in frame after frame, together with the shot, so it swells as the
    shot's zap falls and the two share the frame rather than pile up."""
    n = _len(0.2)
    t = np.arange(n) / SR
    swell = np.clip((t - ZAP_HOLD) / 0.004, 0, 1) ** 2
    tink = (pulse(np.full(n, midi_hz(88)), 0.5) * decay_env(n, 0.03) +
            0.6 * pulse(np.full(n, midi_hz(95) * 1.004), 0.5) * decay_env(n, 0.02)) * swell
    knock = triangle(90 + 160 * np.exp(-t / 0.03)) * decay_env(n, 0.05, attack=ONSET)
    tick = noise(n, 11000) * decay_env(n, 0.005, attack=ONSET)
    return lowpass(0.5 * tink + 0.3 * knock + 0.05 * tick, 7000.0)


def explosion(seconds=0.6, low=1200.0, high=9000.0, body=80.0, seed=0):
    """A chip explosion: noise whose clock falls, over a sinking thump."""
    n = _len(seconds)
    t = np.arange(n) / SR
    rate = low + (high - low) * np.exp(-t / (seconds * 0.25))
    crackle = noise(n, rate, offset=seed) * decay_env(n, seconds * 0.3, attack=0.001)
    thump = sine(body + 120 * np.exp(-t / 0.04)) * decay_env(n, seconds * 0.22)
    # Turned over: a blast mostly starts in the same frame as a shot, both from the start of
    # one mixer buffer, and this way their first swings meet opposed rather than added.
    return -(0.7 * crackle + 0.3 * thump)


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


def finish(x, peak):
    """Rises from silence over the onset, fades the last few milliseconds to silence, takes
    out any offset from zero and sets a fixed peak."""
    x = np.atleast_2d(np.asarray(x, float)).copy()
    n = x.shape[1]
    rise = min(n, _len(ONSET))
    x[:, :rise] *= 0.5 - 0.5 * np.cos(np.pi * np.arange(rise) / rise)
    fade = min(n, _len(0.01))
    x[:, -fade:] *= np.linspace(1, 0, fade)
    # The offset goes out as a bump as long as the effect, far below hearing, which keeps
    # both ends at zero.
    bump = np.hanning(n + 2)[1:-1]
    x -= x.sum(axis=1, keepdims=True) / bump.sum() * bump
    return x * (peak / max(1e-9, np.abs(x).max()))


# Peak levels. The mixer adds every effect and the music (at most -6.5 dBFS, make_assets.py)
# at full volume and clips the sum, and the loudest scenes start a shot, a hit and a blast
# in one frame over the boss's music: the effects sit low enough that even then the sum
# keeps about 2 dB of room (tests/game/mix_test.cpp records it).
EFFECTS = {
    'tama1.wav': (shot, 0.21),
    'upgrade.wav': (upgrade, 0.29),
    'hit62.wav': (hit, 0.29),
    'bom25.wav': (explosion, 0.21),
    'bom_last.wav': (final_blast, 0.24),
}
CLEAR_PEAK = 0.27  # clear.mp3
