"""The game's music: nine looping chiptune tunes written as chord progressions, motifs
sequenced over the chords, bass and drum patterns, rendered with synth.py."""
import numpy as np

import synth
from synth import SR, Loop, adsr, decay_env, midi_hz, noise, pulse, sine, triangle

SCALES = {
    'major': [0, 2, 4, 5, 7, 9, 11],
    'minor': [0, 2, 3, 5, 7, 8, 10],
    'harmonic': [0, 2, 3, 5, 7, 8, 11],
    'dorian': [0, 2, 3, 5, 7, 9, 10],
    'phrygian': [0, 1, 3, 5, 7, 8, 10],
}
NOTE_NAMES = {'C': 0, 'C#': 1, 'D': 2, 'Eb': 3, 'E': 4, 'F': 5, 'F#': 6, 'G': 7, 'Ab': 8,
              'A': 9, 'Bb': 10, 'B': 11}

# Bass patterns, one character per sixteenth: R root, O octave, 5 fifth, 3 third,
# L root an octave down, '.' holds the note before, '-' rests.
BASS = {
    'drive':  "R-O-R-O-R-O-R-O-",
    'pump':   "R-R-R-R-R-R-R-O-",
    'synco':  "R--R--R-O--O--5-",
    'funk':   "R--RO-R-5--RO-3-",
    'gallop': "R-RRR-RRR-RRR-OR",
    'walk':   "R...5...O...5...",
    'boss':   "RRO-RRO-RR5-RRO-",
    'half':   "R.......5.......",
}

# Drum patterns: kick, snare, closed hat, open hat; 'x' hits, '.' nothing.
DRUMS = {
    'rock':  ("x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "................"),
    'disco': ("x...x...x...x...", "....x.......x...", "x.x.x.x.x.x.x.x.", "..x...x...x...x."),
    'break': ("x.....x...x.....", "....x.......x..x", "xxxxxxxxxxxxxxxx", "................"),
    'drive': ("x...x...x...x...", "....x.......x...", "xxxxxxxxxxxxxxxx", "..x.......x....."),
    'double': ("x.x.x.x.x.x.x.x.", "....x.......x...", "xxxxxxxxxxxxxxxx", "..............x."),
    'soft':  ("x.........x.....", "............x...", "..x...x...x...x.", "................"),
}
FILL = "....x...x.x.xxxx"

TUNES = {
    # Stages 1 to 5: the launch, heroic and driving.
    'bgm1': dict(
        bpm=144, key='E', scale='minor', lead_duty=0.25, echo=0.28,
        motifs=dict(
            a="0:2 2:2 4:3 2:1 4:2 7:4 4:2", b="7:3 6:1 4:2 2:2 4:4 r:2 2:2",
            c="4:2 5:2 4:2 2:2 0:6 r:2", d="0:2 2:2 4:2 7:2 9:4 7:2 4:2",
            e="4:4 2:2 1:2 2:8", f="2:4 0:2 2:2 4:4 2:2 0:2", g="4:2 4:2 5:2 7:2 5:4 4:4",
            h="7:4 4:4 2:4 4:4"),
        sections=[
            dict(chords="0 5 2 6 0 5 3 4^", melody="a b a c a b d e", bass='drive',
                 drums='rock', harm='arp'),
            dict(chords="3 4 2 5 3 4 5 4^", melody="f g f h f g d e", bass='pump',
                 drums='rock', harm='broken', third=True),
        ]),
    # Stages 6 to 10: a funky groove.
    'bgm2': dict(
        bpm=128, key='A', scale='dorian', lead_duty=0.5, echo=0.32,
        motifs=dict(
            a="r:2 4:2 r:1 4:1 2:2 4:2 7:2 6:1 4:3", b="2:3 0:3 2:2 r:2 -1:2 0:4",
            c="4:1 5:1 7:2 9:2 7:2 4:4 2:2 4:2", d="0:8 r:4 2:2 4:2",
            e="7:2 7:2 6:2 4:2 6:4 4:2 2:2", f="4:4 2:2 0:2 2:8"),
        sections=[
            dict(chords="0 3 0 3 0 3 6 4", melody="a b a b a b c d", bass='funk',
                 drums='disco', harm='stab'),
            dict(chords="2 3 6 0 2 3 4 4", melody="e f e f c b c d", bass='funk',
                 drums='disco', harm='pad', third=True),
        ]),
    # Stages 11 to 15: falling chords under a singing line.
    'bgm3': dict(
        bpm=150, key='D', scale='minor', lead_duty=0.25, echo=0.3,
        motifs=dict(
            a="4:3 2:1 0:2 2:2 4:4 7:4", b="7:2 6:2 4:2 2:2 4:8",
            c="2:2 4:2 2:2 0:2 -1:4 0:4", d="4:2 2:2 4:2 7:2 6:2 4:2 2:4",
            e="0:4 2:4 4:6 2:2", f="7:2 4:2 2:2 4:2 5:4 4:4"),
        sections=[
            dict(chords="0 6 5 4^ 0 6 5 4^", melody="a b a c a b d c", bass='drive',
                 drums='drive', harm='broken'),
            dict(chords="3 0 6 2 3 0 5 4^", melody="e f e d e f d c", bass='walk',
                 drums='rock', harm='arp', third=True),
        ]),
    # Stages 16 to 20: tension, a galloping bass.
    'bgm4': dict(
        bpm=160, key='G', scale='harmonic', lead_duty=0.125, echo=0.25,
        motifs=dict(
            a="0:2 0:1 2:1 4:2 0:2 7:4 6:2 4:2", b="7:2 6:2 7:2 9:2 7:4 4:4",
            c="4:2 2:2 1:2 2:2 4:4 r:4", d="0:1 1:1 2:1 3:1 4:4 3:2 2:2 1:2 0:2",
            e="4:4 7:4 6:2 4:2 2:4"),
        sections=[
            dict(chords="0 0 5 5 3 3 4 4", melody="a b a c a b d c", bass='gallop',
                 drums='drive', harm='arp'),
            dict(chords="5 3 0 4 5 3 4 4", melody="e e b c e e d c", bass='gallop',
                 drums='rock', harm='stab', third=True),
        ]),
    # Stages 21 to 25: dark and syncopated.
    'bgm5': dict(
        bpm=168, key='C', scale='minor', lead_duty=0.25, echo=0.3,
        motifs=dict(
            a="0:3 2:3 4:2 r:2 4:2 2:2 0:2", b="7:3 6:3 4:2 r:4 2:2 4:2",
            c="4:2 4:2 5:2 4:2 2:4 0:4", d="7:1 6:1 4:1 2:1 0:4 r:2 -1:2 0:4"),
        sections=[
            dict(chords="0 0 6 6 5 5 4^ 4^", melody="a b a c a b c d", bass='synco',
                 drums='break', harm='stab'),
            dict(chords="3 5 0 6 3 5 4^ 4^", melody="c a c b c a d d", bass='synco',
                 drums='break', harm='arp', third=True),
        ]),
    # Stages 26 and 27: menace.
    'bgm6': dict(
        bpm=176, key='F#', scale='phrygian', lead_duty=0.125, echo=0.22,
        motifs=dict(
            a="0:2 1:2 0:2 4:2 3:2 1:2 0:4", b="7:4 8:2 7:2 4:4 3:2 1:2",
            c="0:4 r:2 0:1 0:1 -1:2 0:2 4:4", d="4:2 7:2 4:2 3:2 4:8"),
        sections=[
            dict(chords="0 1 0 1 0 1 6 1", melody="a b a b a b c c", bass='pump',
                 drums='drive', harm='pad'),
            dict(chords="5 6 0 0 5 6 1 1", melody="d b d b a c a c", bass='gallop',
                 drums='break', harm='arp', third=True),
        ]),
    # Stages 28 and 29: the last stretch, urgent.
    'bgm8': dict(
        bpm=184, key='B', scale='minor', lead_duty=0.25, echo=0.24,
        motifs=dict(
            a="0:1 2:1 4:1 7:1 4:2 2:2 4:2 7:2 9:4", b="7:2 4:2 2:2 0:2 2:2 4:2 2:4",
            c="0:4 2:4 4:4 6:4", d="2:4 4:4 7:6 4:2"),
        sections=[
            dict(chords="0 5 3 4^ 0 5 3 4^", melody="a b a c a b a c", bass='drive',
                 drums='double', harm='arp'),
            dict(chords="5 6 0 0 5 6 4^ 4^", melody="d b d c d b a c", bass='pump',
                 drums='double', harm='broken', third=True),
        ]),
    # The boss.
    'last': dict(
        bpm=196, key='D', scale='harmonic', lead_duty=0.125, echo=0.2, bars=24,
        motifs=dict(
            a="7:2 r:1 7:1 6:2 7:2 9:2 7:2 4:4", b="0:2 1:2 2:2 4:2 2:2 1:2 0:2 -1:2",
            c="4:4 3:2 2:2 1:4 -1:4", d="7:1 6:1 4:1 2:1 7:1 6:1 4:1 2:1 9:4 7:4"),
        sections=[
            dict(chords="0 0 5 5 0 0 4 4", melody="a b a b a b c d", bass='boss',
                 drums='double', harm='stab'),
            dict(chords="1 1 5 5 3 3 4 4", melody="a c a c d d c d", bass='boss',
                 drums='break', harm='arp', third=True),
            dict(chords="0 5 0 5 3 1 4 4", melody="b b d d b b c d", bass='gallop',
                 drums='double', harm='arp'),
        ]),
    # The ending and the credits: warm and bright.
    'end': dict(
        bpm=112, key='D', scale='major', lead_duty=0.5, echo=0.38,
        motifs=dict(
            a="4:4 2:2 4:2 7:6 4:2", b="5:2 4:2 2:2 4:2 0:8", c="2:4 4:4 7:4 9:4",
            d="7:8 4:4 2:4", e="0:12 r:4"),
        sections=[
            dict(chords="0 4 5 3 0 4 3 4", melody="a b a c a b a d", bass='walk',
                 drums='soft', harm='arp'),
            dict(chords="3 4 2 5 3 4 0 0", melody="c b c b a b d e", bass='walk',
                 drums='soft', harm='pad', third=True),
        ]),
}


class Song:
    def __init__(self, tune):
        self.tune = tune
        self.sps = int(round(SR * 60.0 / tune['bpm'] / 4))  # samples per sixteenth
        bars = sum(len(s['chords'].split()) for s in tune['sections'])
        self.steps = bars * 16
        self.n = self.sps * self.steps
        pc = NOTE_NAMES[tune['key']]
        self.tonic = 60 + pc if pc <= 6 else 48 + pc
        self.scale = SCALES[tune['scale']]
        self.parts = {name: Loop(self.n) for name in ('lead', 'harm', 'bass', 'drums')}

    # Degrees count scale steps from the tonic; a raised bar sharpens the seventh.
    def pitch(self, degree, raised=False, octave=0):
        scale = list(self.scale)
        if raised:
            scale[6] = 11
        return self.tonic + 12 * (degree // 7 + octave) + scale[degree % 7]

    def at(self, step):
        return step * self.sps


def lead_note(n, gate, f0, duty, vibrato=0.18, slide_from=None):
    t = np.arange(n) / SR
    semis = np.zeros(n)
    if slide_from is not None:
        semis += (slide_from - f0) * np.exp(-t / 0.018)
    depth = vibrato * np.clip((t - 0.14) / 0.15, 0, 1)
    semis += depth * np.sin(2 * np.pi * 5.6 * t)
    freq = midi_hz(f0) * 2 ** (semis / 12)
    # The duty sweeps a little: the classic animated pulse lead.
    d = duty + 0.06 * np.sin(2 * np.pi * 0.9 * t) if duty < 0.5 else duty
    return pulse(freq, d) * adsr(n, gate, attack=0.003, decay=0.12, sustain=0.62, release=0.07)


def render_lead(song, lane, events, duty, gain, pan, vibrato=0.18, shift=0):
    prev = None
    for start, length, note in events:
        gate = length * song.sps - song.sps // 5
        n = gate + int(0.25 * SR)
        wave = lead_note(n, gate, note + shift, duty, vibrato,
                         slide_from=prev if prev is not None and abs(prev - note) <= 2 else None)
        song.parts[lane].add(song.at(start), wave, pan=pan, gain=gain)
        prev = note


def melody_events(song, section, bar0):
    tune = song.tune
    chords = section['chords'].split()
    plan = section['melody'].split()
    events, step = [], bar0 * 16
    for bar, (chord, motif) in enumerate(zip(chords, plan)):
        raised = chord.endswith('^')
        root = int(chord.rstrip('^'))
        if root > 3:
            root -= 7  # keep the line near the tonic
        s = step + bar * 16
        for tok in tune['motifs'][motif].split():
            deg, length = tok.split(':')
            length = int(length)
            if deg != 'r':
                note = song.pitch(root + int(deg), raised, octave=1)
                while note > 91:
                    note -= 12
                events.append((s, length, note))
            s += length
    return events


def chord_notes(song, token, octave=0):
    raised = token.endswith('^')
    root = int(token.rstrip('^'))
    return [song.pitch(root + d, raised, octave) for d in (0, 2, 4)]


def render_bass(song, section, bar0):
    pattern = BASS[section['bass']]
    for bar, chord in enumerate(section['chords'].split()):
        raised = chord.endswith('^')
        root = int(chord.rstrip('^'))
        base = song.pitch(root, raised, octave=-2)
        if base < 36:
            base += 12
        notes = {'R': base, 'O': base + 12, 'L': base - 12,
                 '5': base + (song.pitch(root + 4, raised) - song.pitch(root, raised)),
                 '3': base + (song.pitch(root + 2, raised) - song.pitch(root, raised))}
        k = 0
        while k < 16:
            ch = pattern[k]
            if ch in notes:
                length = 1
                while k + length < 16 and pattern[k + length] == '.':
                    length += 1
                gate = int(length * song.sps * 0.82)
                n = gate + int(0.03 * SR)
                freq = np.full(n, midi_hz(notes[ch]))
                wave = triangle(freq) * adsr(n, gate, attack=0.002, decay=0.2, sustain=0.8,
                                             release=0.012)
                song.parts['bass'].add(song.at((bar0 + bar) * 16 + k), wave, gain=0.5)
                k += length
            else:
                k += 1


def render_harm(song, section, bar0):
    style = section['harm']
    lane = song.parts['harm']
    for bar, chord in enumerate(section['chords'].split()):
        notes = chord_notes(song, chord)
        s = (bar0 + bar) * 16
        if style == 'arp':
            # The chip-tune chord: one voice cycling through the chord every 1/50 s.
            for half in (0, 8):
                n = 8 * song.sps
                t = np.arange(n)
                which = (t // (SR // 50)) % 3
                freq = np.array([midi_hz(notes[0] + 12), midi_hz(notes[1] + 12),
                                 midi_hz(notes[2] + 12)])[which]
                wave = pulse(freq, 0.125) * adsr(n, n - song.sps, attack=0.002, decay=0.25,
                                                 sustain=0.45, release=0.03)
                lane.add(song.at(s + half), wave, pan=0.35, gain=0.11)
        elif style == 'broken':
            order = [0, 1, 2, 1, 0, 1, 2, 1, 0, 2, 1, 2, 0, 1, 2, 1]
            for k, idx in enumerate(order):
                n = int(song.sps * 0.9)
                f = np.full(n, midi_hz(notes[idx] + 12))
                wave = pulse(f, 0.5) * decay_env(n, 0.06)
                lane.add(song.at(s + k), wave, pan=0.4 if k % 2 else -0.1, gain=0.09)
        elif style == 'stab':
            for k in (2, 6, 10, 14):
                n = int(song.sps * 1.5)
                for note in notes:
                    f = np.full(n, midi_hz(note + 12))
                    wave = pulse(f, 0.25) * decay_env(n, 0.07)
                    lane.add(song.at(s + k), wave, pan=0.3, gain=0.06)
        elif style == 'pad':
            n = 16 * song.sps
            for i, note in enumerate(notes[1:]):
                f = midi_hz(note) * 2 ** (0.05 * np.sin(2 * np.pi * 4.2 * np.arange(n) / SR) / 12)
                wave = pulse(np.full(n, 1.0) * f, 0.5) * adsr(
                    n, n - song.sps, attack=0.05, decay=0.4, sustain=0.6, release=0.08)
                lane.add(song.at(s), wave, pan=0.45 if i else -0.35, gain=0.055)


def kick(n):
    t = np.arange(n) / SR
    f = 48 + 120 * np.exp(-t / 0.035)
    return sine(f) * decay_env(n, 0.12) + 0.3 * noise(n, 30000) * decay_env(n, 0.004)


def snare(n, offset):
    t = np.arange(n) / SR
    tone = triangle(np.full(n, 185.0) * (1 + 0.3 * np.exp(-t / 0.02))) * decay_env(n, 0.05)
    return 0.55 * tone + 0.75 * noise(n, 15000, offset=offset) * decay_env(n, 0.1)


def hat(n, length, offset):
    x = noise(n, 44100, metallic=False, offset=offset)
    x = np.diff(np.concatenate([[0.0], x]))  # brighter: keep the top end
    return 0.5 * x * decay_env(n, length)


def render_drums(song, section, bar0, last_section_bar):
    k_pat, s_pat, h_pat, o_pat = DRUMS[section['drums']]
    lane = song.parts['drums']
    bars = len(section['chords'].split())
    seed = 0
    for bar in range(bars):
        s = (bar0 + bar) * 16
        fill = bar == bars - 1
        snares = FILL if fill else s_pat
        for k in range(16):
            seed += 7919
            pos = song.at(s + k)
            if k_pat[k] == 'x':
                lane.add(pos, kick(int(0.3 * SR)), gain=0.62)
            if snares[k] == 'x':
                level = 0.33 if not fill else 0.22 + 0.02 * k
                lane.add(pos, snare(int(0.25 * SR), seed), gain=level)
            if h_pat[k] == 'x':
                accent = 0.11 if k % 4 == 0 else 0.075
                lane.add(pos, hat(int(0.06 * SR), 0.018, seed), pan=0.3, gain=accent)
            if o_pat[k] == 'x':
                lane.add(pos, hat(int(0.25 * SR), 0.09, seed), pan=0.3, gain=0.08)
        if bar == 0 and bar0 == 0:
            crash = noise(int(1.6 * SR), 32000, offset=seed) * decay_env(int(1.6 * SR), 0.5)
            lane.add(song.at(s), np.diff(np.concatenate([[0.0], crash])), pan=-0.3, gain=0.14)


def render(name):
    """Renders one tune; returns (stereo float samples, loop length in samples)."""
    tune = TUNES[name]
    song = Song(tune)
    bar0 = 0
    for section in tune['sections']:
        bars = len(section['chords'].split())
        events = melody_events(song, section, bar0)
        render_lead(song, 'lead', events, tune['lead_duty'], gain=0.24, pan=-0.15)
        if section.get('third'):
            # A second voice a diatonic third under the tune.
            lower = []
            for start, length, note in events:
                below = note - 3 if (note - 3 - song.tonic) % 12 in [
                    (x) % 12 for x in song.scale] else note - 4
                lower.append((start, length, below))
            render_lead(song, 'harm', lower, 0.5, gain=0.1, pan=0.45, vibrato=0.1)
        render_bass(song, section, bar0)
        render_harm(song, section, bar0)
        render_drums(song, section, bar0, bar0 + bars - 1)
        bar0 += bars
    lead = synth.circular_echo(song.parts['lead'].buf, int(song.sps * 3), 0.4, tune['echo'])
    harm = synth.circular_echo(song.parts['harm'].buf, int(song.sps * 2), 0.3, 0.2)
    mix = lead + harm + song.parts['bass'].buf + song.parts['drums'].buf
    mix = synth.circular_filter(mix, highpass=28.0, lowpass=15000.0)
    return synth.master(mix, peak=0.8), song.n
