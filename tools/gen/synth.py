"""A small chiptune synth: band-limited pulse voices, a stepped triangle, LFSR noise,
envelopes and a loop renderer whose note tails wrap around, so a loop repeats seamlessly."""
import numpy as np

SR = 44100


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def _blep(t, dt):
    """PolyBLEP residual that rounds off a unit step at phase 0."""
    out = np.zeros_like(t)
    a = t < dt
    x = t[a] / dt[a]
    out[a] = x + x - x * x - 1.0
    b = t > 1.0 - dt
    x = (t[b] - 1.0) / dt[b]
    out[b] = x * x + x + x + 1.0
    return out


def phase_of(freq):
    """Running phase (in cycles, 0..1) of a frequency curve, starting at 0."""
    inc = np.asarray(freq, float) / SR
    ph = np.concatenate([[0.0], np.cumsum(inc)[:-1]])
    return ph % 1.0, inc


def pulse(freq, duty):
    ph, dt = phase_of(freq)
    dt = np.clip(dt, 1e-6, 0.5)
    duty = np.broadcast_to(np.asarray(duty, float), ph.shape)
    out = np.where(ph < duty, 1.0, -1.0)
    out += _blep(ph, dt)
    out -= _blep((ph - duty) % 1.0, dt)
    return out - (2.0 * duty - 1.0)  # no offset whatever the duty


def triangle(freq, steps=16):
    """The stepped triangle of old sound chips: 2 x steps levels per cycle."""
    ph, _ = phase_of(freq)
    tri = 1.0 - 4.0 * np.abs(ph - 0.5)
    return np.round(tri * (steps - 0.5)) / (steps - 0.5)


def sine(freq):
    ph, _ = phase_of(freq)
    return np.sin(2 * np.pi * ph)


def _lfsr(tap):
    reg, out = 1, np.empty(32767, np.float64)
    for i in range(32767):
        bit = (reg ^ (reg >> tap)) & 1
        reg = (reg >> 1) | (bit << 14)
        out[i] = 1.0 if reg & 1 else -1.0
    return out


_NOISE = {}


def noise(n, rate, metallic=False, offset=0):
    """LFSR noise clocked at `rate` Hz; metallic picks the short, tonal sequence."""
    key = 6 if metallic else 1
    if key not in _NOISE:
        _NOISE[key] = _lfsr(key)
    seq = _NOISE[key]
    rate = np.broadcast_to(np.asarray(rate, float), (n,))
    idx = (np.cumsum(rate / SR).astype(np.int64) + offset) % len(seq)
    return seq[idx]


def adsr(n, gate, attack=0.004, decay=0.08, sustain=0.7, release=0.05):
    """Envelope over n samples; the note is held for `gate` samples then released."""
    t = np.arange(n) / SR
    a = max(attack, 1e-4)
    env = np.where(t < a, t / a, sustain + (1 - sustain) * np.exp(-(t - a) / max(decay, 1e-4)))
    gt = gate / SR
    at_gate = env[min(gate, n - 1)] if n else 0.0
    rel = at_gate * np.exp(-(t - gt) / max(release, 1e-4))
    env = np.where(t < gt, env, rel)
    # A short fade to exact silence at the very end keeps notes click-free.
    tail = min(n, 64)
    if tail:
        env[-tail:] *= np.linspace(1, 0, tail)
    return env


def decay_env(n, time, attack=0.001):
    t = np.arange(n) / SR
    env = np.exp(-t / time) * np.clip(t / attack, 0, 1)
    tail = min(n, 64)
    env[-tail:] *= np.linspace(1, 0, tail)
    return env


class Loop:
    """A stereo loop of n samples; anything written past its end wraps to its start."""

    def __init__(self, n):
        self.n = n
        self.buf = np.zeros((2, n))

    def add(self, start, mono, pan=0.0, gain=1.0):
        left = gain * np.cos((pan + 1) * np.pi / 4) * np.sqrt(2)
        right = gain * np.sin((pan + 1) * np.pi / 4) * np.sqrt(2)
        pos = start % self.n
        k = 0
        while k < len(mono):
            take = min(len(mono) - k, self.n - pos)
            self.buf[0, pos:pos + take] += mono[k:k + take] * left
            self.buf[1, pos:pos + take] += mono[k:k + take] * right
            k += take
            pos = 0

    def add_stereo(self, other, gain=1.0):
        self.buf += other.buf * gain


def circular_echo(buf, delay, feedback, wet, cross=True):
    """Echo computed around the loop, so its repeats wrap seamlessly."""
    out = buf.copy()
    tap = buf.copy()
    level = wet
    for _ in range(6):
        tap = np.roll(tap, delay, axis=1)
        if cross:
            tap = tap[::-1]
        out += tap * level
        level *= feedback
    return out


def circular_filter(buf, highpass=30.0, lowpass=None):
    """Zero-phase filtering in the frequency domain; the loop is treated as periodic."""
    n = buf.shape[1]
    freq_bins = np.fft.rfft(buf, axis=1)
    f = np.fft.rfftfreq(n, 1.0 / SR)
    gain = np.ones_like(f)
    if highpass:
        gain *= 1.0 / np.sqrt(1.0 + (highpass / np.maximum(f, 1e-3)) ** 4)
        gain[0] = 0.0
    if lowpass:
        gain *= 1.0 / np.sqrt(1.0 + (f / lowpass) ** 4)
    return np.fft.irfft(freq_bins * gain, n=n, axis=1)


def master(buf, peak=0.89):
    """Soft limit and scale to a fixed peak level."""
    x = buf / max(1e-9, np.percentile(np.abs(buf), 99.95)) * 0.9
    x = np.tanh(x * 1.1) / np.tanh(1.1)
    return x * (peak / max(1e-9, np.abs(x).max()))


def to_pcm16(x):
    return np.clip(np.rint(x * 32767), -32768, 32767).astype('<i2')
