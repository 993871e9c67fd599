"""The game's music: nine looping chiptune tunes, each with its own form (an intro, an A
and a B section, a bridge, in an order of its own), key, metre, lead voice, bass and drum
kit, rendered with synth.py into a loop that comes back round without a seam.

The stage tunes climb in tempo and density from stage 1 to stage 29; the boss's tune is in
7/8 over a phrygian-dominant scale with a distorted lead; the ending's is a slow waltz in a
major key with a bell-like lead."""
import numpy as np

import synth
from synth import SR, Loop, adsr, decay_env, midi_hz, noise, pulse, sine, triangle

SCALES = {
    'major': [0, 2, 4, 5, 7, 9, 11],
    'minor': [0, 2, 3, 5, 7, 8, 10],
    'harmonic': [0, 2, 3, 5, 7, 8, 11],
    'dorian': [0, 2, 3, 5, 7, 9, 10],
    'phrygian': [0, 1, 3, 5, 7, 8, 10],
    'phrygdom': [0, 1, 4, 5, 7, 8, 10],
}
NOTE_NAMES = {'C': 0, 'C#': 1, 'D': 2, 'Eb': 3, 'E': 4, 'F': 5, 'F#': 6, 'G': 7, 'Ab': 8,
              'A': 9, 'Bb': 10, 'B': 11}

# ---- The nine tunes -------------------------------------------------------------------
#
# A tune is a set of sections played in the order of its `form`; a form entry may add
# variations: +up (lead an octave higher), +third (a second voice a third below the lead),
# +oct (a second voice an octave below), +crash (a cymbal on its first beat).
#
# Chords: scale degrees of the tune's key, 0 the tonic; '^' sharpens the seventh (the
# dominant of a minor key); "a/b" splits the bar between two chords.
# Motifs: "degree:steps" tokens, the degree counted from the root of the chord under the
# note (0, 2 and 4 are chord tones), 'r' a rest; a motif fills one bar exactly. A melody
# token '~' holds the chord tone nearest the note before, for as long as the chord lasts.
# Bass: one character per step: R root, O octave, 5 fifth, 3 third, 7 seventh, L root an
# octave down, a the note a semitone under the next bar's root, '.' holds, '-' rests.
# Drums: per instrument one character per step: X accent, x hit, o ghost, '.' nothing.
# Kick k, snare s, clap c, closed hat h, open hat o, tom t (pitch falls along the bar).

TUNES = {
    # Stages 1 to 5: the launch. Bright, heroic, a straight rock beat, an animated pulse lead.
    'bgm1': dict(
        bpm=132, tonic='A3', scale='major', bar=16,
        lead=dict(voice='pwm', octave=1, gain=0.23, range=(64, 90), vibrato=0.2),
        counter=dict(voice='pulse', duty=0.5, gain=0.1),
        bass=dict(voice='tri', gain=0.55),
        echo=(3, 0.38, 0.3), lowpass=dict(lead=9000, harm=7000),
        kit=dict(kick=(150, 50, 0.11), snare=(190, 0.1), hat=0.02),
        motifs=dict(
            a="0:2 2:2 4:3 7:5 4:2 2:2", b="2:3 4:3 2:2 0:4 r:2 -1:2",
            c="4:2 2:2 0:2 2:2 4:4 2:4", d="0:6 2:2 4:4 5:4", e="4:4 2:4 4:4 6:4",
            f="7:8 4:4 r:4",
            g="0:1 0:1 2:2 4:2 2:2 4:2 5:2 4:4", h="4:2 2:2 0:2 2:2 -1:4 0:4",
            i="2:2 4:2 7:4 6:2 4:2 2:4", j="4:6 2:2 1:4 -1:4",
            k="0:8 2:4 4:4", l="4:12 2:4", m="0:4 2:4 4:4 6:4"),
        sections=dict(
            intro=dict(chords="0 0 3 4", melody=None, bass="R.R.R.R.R.R.R.O.",
                       drums=dict(k="x.......x.......", h="..x...x...x...x."),
                       fill=dict(s="........x.x.xxxx"), harm='arp'),
            A=dict(chords="0 4 5 3 0 4 3/4 0", melody="a b c d a b e f",
                   bass="R.O.R.O.R.O.R.O.", harm='arp',
                   drums=dict(k="x.......x.x.....", s="....x.......x...",
                              h="x.x.x.x.x.x.x.x."),
                   fill=dict(s="....x.......xxxx")),
            B=dict(chords="5 3 0 4 5 3 1 4", melody="g h i j g h i j",
                   bass="R.R.O.R.R.R.O.R.", harm='broken',
                   drums=dict(k="x.......x.x.....", s="....x.......x...",
                              h="x.x.x.x.x.x.x.x.", o="..............x."),
                   fill=dict(t="........x.x.x.x.")),
            bridge=dict(chords="5 2 3 4 5 2 3 4", melody="k l k l k l k m",
                        bass="R.......5.......", harm='pad', lead_voice='square',
                        drums=dict(k="x.........x.....", s="........x.......",
                                   h="x.x.x.x.x.x.x.x."),
                        fill=dict(s="........x.x.xxxx")),
        ),
        form=['intro', 'A+crash', 'B', 'bridge', 'A+third+crash']),

    # Stages 6 to 10: a swung funk groove over a slapped bass; short, sliding notes.
    'bgm2': dict(
        bpm=138, tonic='F3', scale='dorian', bar=16, swing=0.17,
        lead=dict(voice='square', octave=1, gain=0.2, range=(62, 86), vibrato=0.08,
                  staccato=0.55),
        counter=dict(voice='pulse', duty=0.25, gain=0.09),
        bass=dict(voice='fm', gain=0.5),
        echo=(2, 0.3, 0.26), lowpass=dict(lead=7000, harm=5000),
        kit=dict(kick=(120, 45, 0.09), snare=(220, 0.07), hat=0.012),
        motifs=dict(
            a="r:2 4:1 4:1 r:1 2:1 4:2 7:2 6:1 4:1 2:2 0:2", b="2:3 0:1 2:2 r:2 -1:2 0:2 r:4",
            c="7:1 r:1 7:1 6:1 4:2 2:2 4:1 r:1 2:1 0:1 2:4", d="0:4 r:2 2:2 4:4 2:4",
            e="0:2 2:2 4:2 5:2 4:2 2:2 0:4", f="4:3 2:3 0:2 r:4 0:1 2:1 4:2"),
        sections=dict(
            intro=dict(chords="0 3 0 3", melody=None, bass="R--RO-R-5--RO-3-",
                       drums=dict(k="x..x..x...x..x..", h="xoxoxoxoxoxoxoxo"),
                       harm=None),
            A=dict(chords="0 3 0 3 0 3 6 4", melody="a b a b a b c d",
                   bass="R--RO-R-5--RO-3-", harm='stab', stabs="..x...x...x..x..",
                   drums=dict(k="x..x..x...x..x..", s="....x..o.o..x..o",
                              h="xoxoxoxoxoxoxoxo", o="..............x.")),
            B=dict(chords="2 5 3 6 2 5 4 4", melody="e f e f e f c d",
                   bass="R-OR--R-O-R-5-a-", harm='stab', stabs="x.....x...x.....",
                   drums=dict(k="x.....x.x.....x.", c="....x.......x...",
                              h="xoxoxoxoxoxoxoxo", o="......x.......x."),
                   fill=dict(s="....x..o.o.xx.xx")),
            bridge=dict(chords="6 3 6 4", melody="~ ~ ~ ~", bass="R.......O.......",
                        harm='pad', lead_voice='pulse',
                        drums=dict(h="x.x.x.x.x.x.x.x."), fill=dict(s="........x.xxxxxx")),
        ),
        form=['intro', 'A', 'B+crash', 'bridge', 'A+oct+crash', 'B+third']),

    # Stages 11 to 15: flight. A singing, legato saw lead over broken chords, with vibrato.
    'bgm3': dict(
        bpm=146, tonic='C#4', scale='minor', bar=16,
        lead=dict(voice='saw', octave=0, gain=0.2, range=(61, 88), vibrato=0.28, legato=True),
        counter=dict(voice='pulse', duty=0.5, gain=0.09),
        bass=dict(voice='tri', gain=0.55),
        echo=(3, 0.42, 0.32), lowpass=dict(lead=4200, harm=8000),
        kit=dict(kick=(140, 50, 0.1), snare=(180, 0.11), hat=0.025),
        motifs=dict(
            a="4:6 2:2 0:4 2:4", b="2:6 0:2 -1:4 0:4", c="4:4 7:4 6:4 4:4", d="0:8 2:4 4:4",
            e="0:4 2:4 4:4 2:4", f="4:6 2:2 0:8", g="0:2 2:2 4:4 2:2 4:2 7:4",
            h="7:6 6:2 4:8"),
        sections=dict(
            intro=dict(chords="0 5 2 6", melody=None, bass="R...............",
                       harm='broken', drums=dict(k="x.......x.......", o="..x...x...x...x."),
                       fill=dict(s="........x.x.x.xx")),
            A=dict(chords="0 5 2 6 0 5 3 4^", melody="a b c d a b e f",
                   bass="R.R.O.R.R.R.O.R.", harm='broken',
                   drums=dict(k="x...x...x...x...", s="....x.......x...",
                              h="x...x...x...x...", o="..x...x...x...x.")),
            B=dict(chords="2 6 3 0 2 6 5 4^", melody="g h g h g h c f",
                   bass="R.O.R.O.R.O.R.O.", harm='arp',
                   drums=dict(k="x.......x.x.....", s="....x.......x...",
                              h="x.x.x.x.x.x.x.x.", o="..............x."),
                   fill=dict(t="........x.x.x.x.")),
            bridge=dict(chords="5 6 2 2 5 6 4^ 4^", melody="~ ~ ~ ~ ~ ~ ~ ~",
                        bass="R.......5.......", harm='broken', lead_voice='pwm',
                        drums=dict(k="x.........x.....", s="........x.......",
                                   o="..x...x...x...x.")),
            tag=dict(chords="0 5 3 4^", melody="a b e f", bass="R.O.R.O.R.O.R.O.",
                     harm='broken',
                     drums=dict(k="x...x...x...x...", s="....x.......x...",
                                h="x.x.x.x.x.x.x.x."),
                     fill=dict(s="........xxxxxxxx")),
        ),
        form=['intro', 'A+crash', 'B', 'bridge', 'A+third+crash', 'tag']),

    # Stages 16 to 20: a gallop in 12/8, two detuned thin pulses for the lead.
    'bgm4': dict(
        bpm=150, tonic='Bb3', scale='harmonic', bar=12, beat=3,
        lead=dict(voice='duo', duty=0.125, octave=1, gain=0.2, range=(62, 89), vibrato=0.15),
        counter=dict(voice='pulse', duty=0.25, gain=0.09),
        bass=dict(voice='pulse', duty=0.25, gain=0.3),
        echo=(3, 0.3, 0.22), lowpass=dict(lead=8000, harm=6000, bass=2500),
        kit=dict(kick=(160, 48, 0.1), snare=(200, 0.09), hat=0.016),
        motifs=dict(
            a="0:3 2:2 4:1 7:3 6:2 4:1", b="4:2 2:1 0:3 2:3 -1:3", c="2:2 4:1 2:2 0:1 -1:3 0:3",
            d="4:3 3:3 2:3 1:3", e="2:3 0:3 4:3 2:3", f="0:9 r:3",
            g="0:1 2:1 4:1 7:3 4:3 2:3", h="0:3 2:3 4:6"),
        sections=dict(
            intro=dict(chords="0 0 5 4^", melody=None, bass="R.RR.RR.RR.R",
                       drums=dict(k="x.....x.....", t="x..x..x..x.."), harm=None,
                       fill=dict(s="......x.xxxx")),
            A=dict(chords="0 5 3 4^ 0 5 3/4^ 0", melody="a b c d a b e f",
                   bass="R.RR.RR.RO.O", harm='arp',
                   drums=dict(k="x..x..x..x..", s="...x.....x..", h="x.xx.xx.xx.x")),
            B=dict(chords="5 3 0 4^ 5 3 1 4^", melody="g h g d g h g d",
                   bass="R.RR.R5.5R.R", harm='stab', stabs="x.....x.....",
                   drums=dict(k="x.xx.xx.xx.x", s="...x.....x..", h="x..x..x..x..",
                              o="........x..."),
                   fill=dict(t="......x.x.xx")),
            bridge=dict(chords="2 6 2 4^", melody="~ ~ ~ ~", bass="R.....5.....",
                        harm='pad', lead_voice='saw',
                        drums=dict(k="x...........", h="x..x..x..x..")),
        ),
        form=['intro', 'A+crash', 'A+oct', 'B', 'bridge', 'B+third+crash']),

    # Stages 21 to 25: dark and syncopated, a broken beat, an octave-doubled pulse lead.
    'bgm5': dict(
        bpm=156, tonic='E3', scale='minor', bar=16,
        lead=dict(voice='octave', duty=0.25, octave=1, gain=0.18, range=(60, 86),
                  vibrato=0.12),
        counter=dict(voice='fm', gain=0.1),
        bass=dict(voice='saw', gain=0.3),
        echo=(3, 0.4, 0.3), lowpass=dict(lead=7000, harm=4500, bass=1400),
        kit=dict(kick=(130, 44, 0.12), snare=(170, 0.08), hat=0.015),
        motifs=dict(
            a="0:3 2:3 4:2 r:2 7:3 4:3", b="2:3 0:3 -1:2 r:4 0:2 2:2",
            c="4:3 2:3 0:4 2:2 4:2 2:2", d="0:2 r:1 0:1 2:2 4:2 2:3 0:3 -1:2",
            e="0:1 2:1 4:1 7:1 r:2 4:2 6:3 7:5", f="4:3 2:3 4:2 r:8",
            g="4:8 2:4 0:4", h="2:12 r:4"),
        sections=dict(
            intro=dict(chords="0 0 5 6", melody=None, bass="R--R--R-O--O--5-",
                       drums=dict(k="x.x.......xx....", h="x.x.x.x.x.x.x.x."),
                       harm='pad', fill=dict(s="....x..x.x..xxxx")),
            A=dict(chords="0 0 5 6 0 0 3 4^", melody="a b a c a b c d",
                   bass="R--R--R-O--O--5-", harm='pluck', stabs="..x..x....x..x..",
                   drums=dict(k="x.x.......xx....", s="....x..x.x..x..x",
                              h="x.x.x.x.x.x.x.x.")),
            B=dict(chords="3 3 0 0 5 5 4^ 4^", melody="e f e f e f c d",
                   bass="R-RO-R-RO-R-5-O-", harm='arp',
                   drums=dict(k="x..x......x..x..", s="....X.......X...",
                              h="xxxxxxxxxxxxxxxx", o="......x.......x."),
                   fill=dict(s="....x.......xxxx", t="........x.x.x...")),
            bridge=dict(chords="5 3 0 4 5 3 1 4^", melody="g h g h g h g h",
                        bass="R.......R.......", harm='pad', lead_voice='fm',
                        drums=dict(k="x.........x.....", s="........x.......",
                                   h="x...x...x...x...")),
        ),
        form=['intro', 'A+crash', 'B', 'A+oct', 'bridge', 'B+third+crash']),

    # Stages 26 and 27: menace. Phrygian, a low detuned saw lead, pounding eighths, toms.
    'bgm6': dict(
        bpm=164, tonic='G3', scale='phrygian', bar=16,
        lead=dict(voice='supersaw', octave=0, gain=0.22, range=(55, 82), vibrato=0.1),
        counter=dict(voice='pulse', duty=0.125, gain=0.09),
        bass=dict(voice='pulse', duty=0.5, gain=0.22),
        echo=(4, 0.35, 0.24), lowpass=dict(lead=5000, harm=5000, bass=1800),
        kit=dict(kick=(170, 42, 0.12), snare=(160, 0.12), hat=0.014),
        motifs=dict(
            a="0:3 1:1 0:2 r:2 4:2 3:1 1:1 0:4", b="0:4 2:2 1:2 0:4 -1:4",
            c="7:2 6:2 4:2 3:2 4:4 r:4", e="0:2 2:2 4:4 2:2 1:2 0:4", f="4:6 3:2 1:4 0:4"),
        sections=dict(
            intro=dict(chords="0 1 0 1", melody=None, bass="R.R.R.R.R.R.R.R.",
                       drums=dict(t="x...x...x...x.x.", k="x.......x......."), harm='pad'),
            A=dict(chords="0 1 0 1 0 1 6 1", melody="a b a b a b c b",
                   bass="R.R.R.R.R.R.R.O.", harm='arp',
                   drums=dict(k="x...x...x...x...", s="....x.......x...",
                              h="xxxxxxxxxxxxxxxx")),
            B=dict(chords="3 3 1 1 5 5 6 1", melody="e f e f e f c b",
                   bass="R.ROR.ROR.ROR.RO", harm='stab', stabs="x..x..x...x..x..",
                   drums=dict(k="x..x..x...x..x..", s="....x.......x...",
                              h="x.x.x.x.x.x.x.x.", o="..x...x...x...x."),
                   fill=dict(t="....x.x.x.x.x.x.")),
            bridge=dict(chords="0 0 1 1 0 0 4 4", melody="~ ~ ~ ~ ~ ~ ~ ~",
                        bass="R.......R...L...", harm='pad', lead_voice='pulse',
                        drums=dict(k="x.........x.....", s="........x.......",
                                   t="..............x.", h="x.x.x.x.x.x.x.x.")),
        ),
        form=['intro', 'A+crash', 'bridge', 'B', 'A+third', 'B+up+crash']),

    # Stages 28 and 29: the last stretch. Fast, double-time kicks, runs, a lift of a tone.
    'bgm8': dict(
        bpm=176, tonic='F#3', scale='harmonic', bar=16,
        lead=dict(voice='pulse', duty=0.25, octave=1, gain=0.2, range=(62, 93), vibrato=0.14),
        counter=dict(voice='saw', gain=0.08),
        bass=dict(voice='tri', gain=0.55),
        echo=(3, 0.35, 0.3), lowpass=dict(lead=9000, harm=7000),
        kit=dict(kick=(160, 50, 0.09), snare=(210, 0.09), hat=0.014),
        motifs=dict(
            a="7:2 4:1 2:1 0:2 2:2 4:1 2:1 4:1 7:1 9:4", b="4:2 2:2 0:2 -1:2 0:4 2:4",
            c="0:1 2:1 4:1 2:1 0:1 2:1 4:1 7:1 6:4 4:4", d="4:4 2:2 0:2 -1:8",
            e="0:4 2:4 4:4 7:4", f="7:2 6:2 4:2 2:2 4:8"),
        sections=dict(
            intro=dict(chords="0 0 5 4^", melody=None, bass="R.R.R.R.R.R.R.R.",
                       drums=dict(s="o.o.o.o.o.o.o.o.", k="x.......x......."),
                       harm='arp', fill=dict(s="xxxxxxxxxxxxxxxx")),
            A=dict(chords="0 5 3 4^ 0 5 3 4^", melody="a b c d a b c d",
                   bass="R.O.R.O.R.O.R.O.", harm='arp',
                   drums=dict(k="x.x.x.x.x.x.x.x.", s="....X.......X...",
                              h="x.xxx.xxx.xxx.xx")),
            B=dict(chords="5 6 2 6 5 6 4^ 4^", melody="e f e f e f c d",
                   bass="R.RRR.RRR.RRR.OR", harm='broken',
                   drums=dict(k="x.x.x.x.x.x.x.x.", s="....X.......X...",
                              h="xxxxxxxxxxxxxxxx", o="..............x."),
                   fill=dict(s="........x.x.xxxx")),
            bridge=dict(chords="3 4^ 0 5 3 4^ 0 4^", melody="e f e f b a c d", shift=2,
                        bass="R.O.R.O.R.O.R.O.", harm='pad',
                        drums=dict(k="x.......x.x.....", s="....x.......x...",
                                   h="x.x.x.x.x.x.x.x."),
                        fill=dict(t="........x.x.x.x.")),
            tag=dict(chords="0 5 4^ 4^", melody="a b c d", bass="R.O.R.O.R.O.R.O.",
                     harm='arp',
                     drums=dict(k="x.x.x.x.x.x.x.x.", s="....X.......X...",
                                h="xxxxxxxxxxxxxxxx"),
                     fill=dict(s="....x.x.xxxxxxxx")),
        ),
        form=['intro', 'A+crash', 'B', 'bridge+crash', 'A+up', 'B+third', 'tag']),

    # The boss: 7/8, phrygian dominant, a distorted lead, riffing bass, metallic snare.
    'last': dict(
        bpm=176, tonic='C3', scale='phrygdom', bar=14,
        lead=dict(voice='drive', octave=1, gain=0.15, range=(55, 86), vibrato=0.16),
        counter=dict(voice='supersaw', gain=0.08),
        bass=dict(voice='saw', gain=0.34),
        echo=(2, 0.3, 0.2), lowpass=dict(lead=6000, harm=5000, bass=1600),
        kit=dict(kick=(180, 40, 0.13), snare=(240, 0.08, True), hat=0.012),
        motifs=dict(
            a="0:2 1:2 0:2 4:2 3:2 1:2 0:2", b="7:4 6:2 7:2 8:2 7:2 4:2",
            c="4:1 3:1 2:1 1:1 0:2 1:2 -1:2 0:4", d="0:6 r:2 4:2 3:2 1:2",
            e="0:1 2:1 4:1 7:1 9:2 7:2 4:2 2:2 0:2"),
        sections=dict(
            intro=dict(chords="0 0 1 0", melody=None, bass="R.R.R.R.R.RRRR",
                       drums=dict(k="x.......x.....", t="....x.....x.x."), harm='alarm'),
            A=dict(chords="0 0 1 1 0 0 6 1", melody="a b a b a b c d",
                   bass="R.RO.RR.RO.R5.", harm='power', stabs="x.x...x.x...x.",
                   drums=dict(k="x.x.....x.x...", s="....X.......X.",
                              h="x.x.x.x.x.x.x.")),
            B=dict(chords="3 3 1 1 5 5 4 4", melody="e c e c e c d d",
                   bass="R.R.R.O.R.R.O.", harm='arp',
                   drums=dict(k="xxx.x.xxx.x.x.", s="....X.......X.",
                              h="xxxxxxxxxxxxxx"),
                   fill=dict(t="......x.x.x.xx")),
            bridge=dict(chords="5 1 5 1 3 1 4 4", melody="~ ~ ~ ~ ~ ~ ~ ~",
                        bass="R.............", harm='arp', lead_voice='square',
                        drums=dict(k="x.............", s="........X.....",
                                   t="..........x.x.", h="x...x...x...x.")),
            C=dict(chords="0 1 0 1 6 5 4 1", melody="c c d d e e b a",
                   bass="RRRRRRRRRRRRRR", harm='power', stabs="x...x...x.x.x.",
                   drums=dict(k="x.x.x.x.x.x.x.", s="....X.......X.",
                              h="xxxxxxxxxxxxxx", o="......x......."),
                   fill=dict(s="......xxxxxxxx")),
        ),
        form=['intro', 'A+crash', 'B', 'bridge', 'A+up+crash', 'B+third', 'C']),

    # The ending and the credits: a slow waltz, warm and bright, a bell lead over pads.
    'end': dict(
        bpm=92, tonic='Eb4', scale='major', bar=12,
        lead=dict(voice='bell', octave=0, gain=0.26, range=(62, 92), vibrato=0.12,
                  legato=True),
        counter=dict(voice='tri', gain=0.16),
        bass=dict(voice='tri', gain=0.5),
        echo=(3, 0.45, 0.34), lowpass=dict(lead=8000, harm=3500),
        kit=dict(kick=(90, 45, 0.14), snare=(200, 0.12), hat=0.03),
        motifs=dict(
            a="4:4 2:2 4:2 7:4", b="5:4 4:2 2:2 0:4", c="2:6 4:2 2:2 0:2", d="0:8 r:4",
            e="7:4 6:2 4:2 2:4", f="4:6 2:6", g="0:12"),
        sections=dict(
            intro=dict(chords="0 3 4 0", melody=None, bass="R...........", harm='bells'),
            A=dict(chords="0 4 5 3 0 4 3/4 0", melody="a b c f a b e g",
                   bass="R.......5...", harm='waltz',
                   drums=dict(k="x...........", h="....x...x...")),
            B=dict(chords="5 2 3 0 5 2 1 4", melody="c a e b c a f g",
                   bass="R...5...O...", harm='waltz',
                   drums=dict(k="x...........", h="....x...x...", o="x...........")),
            bridge=dict(chords="3 3 0 0 1 1 4 4", melody="f f c c e e b b",
                        bass="R...........", harm='pad', lead_voice='tri',
                        drums=dict(h="x...x...x...")),
        ),
        form=['intro', 'A', 'bridge', 'B', 'A+oct']),
}


# ---- Voices -----------------------------------------------------------------------------

def saw(freq):
    ph, dt = synth.phase_of(freq)
    dt = np.clip(dt, 1e-6, 0.5)
    return 2.0 * ph - 1.0 - synth._blep(ph, dt)


def fm(freq, n, ratio=1.0, index=2.5, fall=0.15):
    """Two-operator FM: the modulator's depth falls after the strike, a struck, bell tone."""
    t = np.arange(n) / SR
    ph = np.cumsum(np.asarray(freq, float) / SR)
    depth = 0.4 + index * np.exp(-t / fall)
    return np.sin(2 * np.pi * ph + depth * np.sin(2 * np.pi * ratio * ph))


ENVELOPES = {
    'pulse': dict(attack=0.003, decay=0.12, sustain=0.62, release=0.07),
    'square': dict(attack=0.002, decay=0.08, sustain=0.5, release=0.04),
    'pwm': dict(attack=0.004, decay=0.15, sustain=0.66, release=0.08),
    'saw': dict(attack=0.012, decay=0.3, sustain=0.75, release=0.12),
    'supersaw': dict(attack=0.006, decay=0.2, sustain=0.7, release=0.1),
    'duo': dict(attack=0.003, decay=0.1, sustain=0.6, release=0.06),
    'octave': dict(attack=0.002, decay=0.1, sustain=0.55, release=0.06),
    'drive': dict(attack=0.003, decay=0.2, sustain=0.8, release=0.06),
    'fm': dict(attack=0.002, decay=0.25, sustain=0.35, release=0.15),
    'bell': dict(attack=0.002, decay=0.5, sustain=0.3, release=0.3),
    'tri': dict(attack=0.01, decay=0.2, sustain=0.8, release=0.12),
}


def tone(voice, freq, n, duty=0.25):
    """One note's raw wave of the named voice over a frequency curve."""
    t = np.arange(n) / SR
    if voice == 'pulse':
        return pulse(freq, duty)
    if voice == 'square':
        return pulse(freq, 0.5)
    if voice == 'pwm':
        return pulse(freq, 0.3 + 0.17 * np.sin(2 * np.pi * 1.7 * t))
    if voice == 'saw':
        return saw(freq)
    if voice == 'supersaw':
        return 0.6 * (saw(freq * 1.006) + saw(freq / 1.006) + 0.6 * pulse(freq * 0.5, 0.5))
    if voice == 'duo':
        return 0.7 * (pulse(freq * 1.004, duty) + pulse(freq / 1.004, duty))
    if voice == 'octave':
        return 0.75 * pulse(freq, duty) + 0.45 * pulse(freq * 2, 0.5)
    if voice == 'drive':
        raw = saw(freq * 1.005) + 0.8 * pulse(freq / 1.005, 0.35)
        return np.tanh(2.4 * raw) * 0.9
    if voice == 'fm':
        return fm(freq, n, ratio=2.0, index=2.2, fall=0.12)
    if voice == 'bell':
        return 0.8 * fm(freq, n, ratio=3.0, index=1.8, fall=0.35) + 0.25 * sine(freq * 2)
    if voice == 'tri':
        return triangle(freq)
    raise ValueError(voice)


def voice_note(voice, n, gate, note, duty=0.25, vibrato=0.18, slide_from=None, rate=5.6):
    t = np.arange(n) / SR
    semis = np.zeros(n)
    if slide_from is not None:
        semis += (slide_from - note) * np.exp(-t / 0.02)
    depth = vibrato * np.clip((t - 0.16) / 0.2, 0, 1)
    semis += depth * np.sin(2 * np.pi * rate * t)
    freq = midi_hz(note) * 2 ** (semis / 12)
    return tone(voice, freq, n, duty) * adsr(n, gate, **ENVELOPES[voice])


# ---- The score --------------------------------------------------------------------------

class Song:
    def __init__(self, tune, rng):
        self.tune = tune
        self.rng = rng
        self.bar = tune['bar']
        beat = tune.get('beat', 4)  # steps per beat: 4 sixteenths, or 3 triplet eighths
        self.bars = sum(len(tune['sections'][form_name(f)]['chords'].split())
                        for f in tune['form'])
        self.steps = self.bars * self.bar
        self.sps = step_samples(SR * 60.0 / tune['bpm'] / beat, self.steps)
        self.n = self.sps * self.steps
        name = tune['tonic']
        self.tonic = NOTE_NAMES[name[:-1]] + 12 * (int(name[-1]) + 1)
        self.scale = SCALES[tune['scale']]
        self.parts = {lane: Loop(self.n) for lane in ('lead', 'counter', 'harm', 'bass',
                                                       'drums')}
        self.shift = 0  # semitones the current section is lifted by

    def pitch(self, degree, raised=False, octave=0):
        scale = list(self.scale)
        if raised:
            scale[6] = 11
        return self.tonic + self.shift + 12 * (degree // 7 + octave) + scale[degree % 7]

    def at(self, step):
        """Sample position of a step; swing delays every second sixteenth."""
        pos = step * self.sps
        if step % 2 == 1:
            pos += int(self.tune.get('swing', 0.0) * self.sps)
        return pos


def largest_factor(n):
    p, top = 2, 1
    while p * p <= n:
        while n % p == 0:
            n, top = n // p, p
        p += 1
    return max(top, n)


def step_samples(exact, steps):
    """Samples per step: the nearest to the tempo's whose loop length has no prime factor
    above 13, so the filters that run once round the whole loop stay quick (a few samples
    either way move the tempo by less than a tenth of a per cent)."""
    near = sorted(range(int(exact) - 24, int(exact) + 26), key=lambda k: (abs(k - exact), k))
    return next((k for k in near if largest_factor(k * steps) <= 13), int(round(exact)))


def form_name(entry):
    return entry.split('+')[0]


def chord_at(chords, bar, k, bar_steps):
    """The chord token under step k of a bar: "a/b" splits the bar in two."""
    token = chords[bar]
    if '/' not in token:
        return token
    first, second = token.split('/')
    return first if k < (bar_steps + 1) // 2 else second


def parse_chord(token):
    return int(token.rstrip('^')), token.endswith('^')


def chord_span(chords, bar, k, bar_steps):
    """Steps left in the chord that sounds at step k."""
    if '/' in chords[bar]:
        half = (bar_steps + 1) // 2
        return half - k if k < half else bar_steps - k
    return bar_steps - k


def melody_events(song, section, bar0, octave, lift=0):
    tune = song.tune
    lead = tune['lead']
    lo, hi = lead['range']
    lo, hi = lo + lift, min(hi + lift, 100)
    chords = section['chords'].split()
    plan = section['melody'].split()
    events, prev = [], None
    for bar, motif in enumerate(plan):
        s = (bar0 + bar) * song.bar
        if motif == '~':
            k = 0
            while k < song.bar:
                root, raised = parse_chord(chord_at(chords, bar, k, song.bar))
                span = chord_span(chords, bar, k, song.bar)
                tones = [song.pitch(root + d, raised, octave) for d in (-7, -5, -3, 0, 2, 4,
                                                                          7, 9, 11)]
                tones = [x for x in tones if lo + 4 <= x <= hi - 4]
                # The held line moves by the nearest chord tone, two chords up, two down.
                target = prev if prev is not None else (lo + hi) // 2
                rising = (len(events) // 2) % 2 == 0
                ahead = [x for x in tones if (x > target if rising else x < target)]
                note = min(ahead or tones, key=lambda x: (abs(x - target), x))
                events.append((s + k, span, note))
                prev = note
                k += span
            continue
        tokens = tune['motifs'][motif].split()
        total = sum(int(tok.split(':')[1]) for tok in tokens)
        assert total == song.bar, 'motif %s fills %d of %d steps' % (motif, total, song.bar)
        k, notes = 0, []
        # Chords high in the scale take the line an octave down, to keep it near the tonic;
        # the bar's first chord decides, so a motif over a split bar keeps its shape.
        fold = -7 if parse_chord(chords[bar].split('/')[0])[0] > 3 else 0
        for tok in tokens:
            deg, length = tok.split(':')
            length = int(length)
            if deg != 'r':
                root, raised = parse_chord(chord_at(chords, bar, k, song.bar))
                root += fold
                notes.append((s + k, length, song.pitch(root + int(deg), raised, octave)))
            k += length
        if not notes:
            continue
        # The bar's motif moves by whole octaves, keeping its shape, to lie in the lead's
        # range and close to the note before; only a note still outside is folded back.
        def fit(shift):
            outside = sum(not lo <= x + shift <= hi for _, _, x in notes)
            jump = abs(notes[0][2] + shift - prev) if prev is not None else 0
            return (outside, jump, abs(shift))
        shift = min((12 * o for o in range(-2, 3)), key=fit)
        for start, length, x in notes:
            x += shift
            while x > hi:
                x -= 12
            while x < lo:
                x += 12
            events.append((start, length, x))
            prev = x
    return events


def render_line(song, lane, events, voice, gain, pan, duty=0.25, vibrato=0.18,
                staccato=None, legato=False):
    prev_note, prev_end = None, None
    for start, length, note in events:
        if staccato:
            gate = max(song.sps // 2, int(length * song.sps * staccato))
        else:
            gate = length * song.sps - song.sps // 5
        n = gate + int(0.3 * SR)
        near = prev_note is not None and abs(prev_note - note) <= (4 if legato else 2)
        joined = near and prev_end == start and voice not in ('bell', 'tri', 'fm')
        rate = 5.2 + 0.8 * song.rng.random()
        wave = voice_note(voice, n, gate, note, duty, vibrato,
                          slide_from=prev_note if joined else None, rate=rate)
        song.parts[lane].add(song.at(start), wave, pan=pan, gain=gain)
        prev_note, prev_end = note, start + length


def bass_notes(song, root, raised):
    base = song.pitch(root, raised, octave=-2)
    while base < 33:
        base += 12
    while base > 47:
        base -= 12
    step = lambda d: song.pitch(root + d, raised) - song.pitch(root, raised)  # noqa: E731
    return {'R': base, 'O': base + 12, 'L': base - 12 if base - 12 >= 28 else base,
            '5': base + step(4), '3': base + step(2), '7': base + step(6)}


def render_bass(song, section, bar0):
    bass = song.tune['bass']
    pattern = section['bass']
    assert len(pattern) == song.bar, 'bass pattern %r' % pattern
    chords = section['chords'].split()
    for bar in range(len(chords)):
        k = 0
        while k < song.bar:
            ch = pattern[k]
            if ch in '.-':
                k += 1
                continue
            length = 1
            while k + length < song.bar and pattern[k + length] == '.':
                length += 1
            root, raised = parse_chord(chord_at(chords, bar, k, song.bar))
            notes = bass_notes(song, root, raised)
            if ch == 'a':
                nxt = chords[(bar + 1) % len(chords)].split('/')[0]
                r2, x2 = parse_chord(nxt)
                note = bass_notes(song, r2, x2)['R'] - 1
            else:
                note = notes[ch]
            # Short notes are played detached; held ones ring almost to the next.
            if length < 4:
                gate = int(length * song.sps * 0.8)
            else:
                gate = length * song.sps - song.sps // 3
            n = gate + int(0.04 * SR)
            freq = np.full(n, midi_hz(note))
            voice = bass['voice']
            if voice == 'tri':
                wave = triangle(freq)
                env = adsr(n, gate, attack=0.002, decay=0.2, sustain=0.8, release=0.012)
            elif voice == 'fm':
                wave = fm(freq, n, ratio=1.0, index=3.0, fall=0.05)
                env = adsr(n, gate, attack=0.001, decay=0.12, sustain=0.5, release=0.02)
            elif voice == 'saw':
                wave = saw(freq) + 0.5 * pulse(freq * 0.5, 0.5)
                env = adsr(n, gate, attack=0.002, decay=0.1, sustain=0.6, release=0.015)
            else:
                wave = pulse(freq, bass.get('duty', 0.25))
                env = adsr(n, gate, attack=0.002, decay=0.12, sustain=0.6, release=0.015)
            song.parts['bass'].add(song.at((bar0 + bar) * song.bar + k), wave * env,
                                   gain=bass['gain'])
            k += length


def chord_tones(song, token, octave=0):
    root, raised = parse_chord(token)
    return [song.pitch(root + d, raised, octave) for d in (0, 2, 4)]


def steps_of(pattern):
    return [k for k, ch in enumerate(pattern) if ch == 'x']


def render_harm(song, section, bar0):
    style = section.get('harm')
    if not style:
        return
    lane = song.parts['harm']
    chords = section['chords'].split()
    bar_steps, sps = song.bar, song.sps
    for bar in range(len(chords)):
        s = (bar0 + bar) * bar_steps
        # The bar's chords as (first step, steps, token).
        if '/' in chords[bar]:
            half = (bar_steps + 1) // 2
            spans = [(0, half, chords[bar].split('/')[0]),
                     (half, bar_steps - half, chords[bar].split('/')[1])]
        else:
            spans = [(0, bar_steps, chords[bar])]
        for k0, length, token in spans:
            notes = chord_tones(song, token)
            if style == 'arp':
                # The chip-tune chord: one voice cycling through the chord every 1/50 s.
                n = length * sps
                which = (np.arange(n) // (SR // 50)) % 3
                freq = np.array([midi_hz(x + 12) for x in notes])[which]
                wave = pulse(freq, 0.125) * adsr(n, n - sps, attack=0.002, decay=0.25,
                                                 sustain=0.45, release=0.03)
                lane.add(song.at(s + k0), wave, pan=0.35, gain=0.1)
            elif style == 'alarm':
                n = length * sps
                which = (np.arange(n) // (SR // 12)) % 2
                freq = np.array([midi_hz(notes[0] + 24), midi_hz(notes[0] + 25)])[which]
                wave = pulse(freq, 0.25) * adsr(n, n - sps, attack=0.01, decay=0.5,
                                                sustain=0.7, release=0.05)
                lane.add(song.at(s + k0), wave, pan=0.25, gain=0.06)
            elif style == 'broken':
                order = [0, 1, 2, 1, 0, 2, 1, 2]
                for k in range(length):
                    m = int(sps * 0.9)
                    f = np.full(m, midi_hz(notes[order[k % 8]] + 12))
                    wave = pulse(f, 0.5) * decay_env(m, 0.06)
                    lane.add(song.at(s + k0 + k), wave, pan=0.4 if k % 2 else -0.2, gain=0.085)
            elif style in ('stab', 'pluck', 'power'):
                hits = [k for k in steps_of(section['stabs']) if k0 <= k < k0 + length]
                for k in hits:
                    m = int(sps * (1.6 if style != 'pluck' else 1.0))
                    if style == 'power':
                        voices = [notes[0], notes[0] + 7, notes[0] + 12]
                    else:
                        voices = [x + 12 for x in notes]
                    for note in voices:
                        f = np.full(m, midi_hz(note))
                        if style == 'power':
                            wave = np.tanh(2.0 * saw(f)) * decay_env(m, 0.09)
                        elif style == 'pluck':
                            wave = fm(f, m, ratio=1.0, index=1.5, fall=0.03) * decay_env(m, 0.05)
                        else:
                            wave = pulse(f, 0.25) * decay_env(m, 0.07)
                        lane.add(song.at(s + k), wave, pan=0.3, gain=0.055)
            elif style == 'pad':
                n = length * sps
                for i, note in enumerate(notes):
                    f = midi_hz(note) * 2 ** (0.06 * np.sin(2 * np.pi * (3.9 + i * 0.4) *
                                                            np.arange(n) / SR) / 12)
                    wave = pulse(np.full(n, f), 0.5) * adsr(
                        n, n - sps // 2, attack=0.08, decay=0.5, sustain=0.65, release=0.1)
                    lane.add(song.at(s + k0), wave, pan=(-0.4, 0.1, 0.45)[i], gain=0.045)
            elif style == 'waltz':
                # Oom-pah-pah: the chord on the second and third beats.
                beat = bar_steps // 3
                for k in (beat, 2 * beat):
                    if not k0 <= k < k0 + length:
                        continue
                    m = int(sps * beat * 0.9)
                    for i, note in enumerate(notes):
                        f = np.full(m, midi_hz(note + 12))
                        wave = pulse(f, 0.5) * adsr(m, m // 2, attack=0.004, decay=0.15,
                                                    sustain=0.4, release=0.08)
                        lane.add(song.at(s + k), wave, pan=(-0.3, 0.2, 0.5)[i], gain=0.04)
            elif style == 'bells':
                for k in range(0, length, 2):
                    note = notes[(k // 2) % 3] + (12 if (k // 6) % 2 else 24)
                    m = int(0.9 * SR)
                    wave = fm(np.full(m, midi_hz(note)), m, ratio=3.0, index=1.5, fall=0.3)
                    wave *= decay_env(m, 0.35)
                    lane.add(song.at(s + k0 + k), wave, pan=(-0.4, 0.0, 0.4)[(k // 2) % 3],
                             gain=0.07)


# ---- Drums ------------------------------------------------------------------------------

class Kit:
    """The drum sounds of one tune, made once and reused for every hit."""

    def __init__(self, spec, rng):
        start, end, kick_decay = spec['kick']
        n = int(0.35 * SR)
        t = np.arange(n) / SR
        f = end + (start - end) * np.exp(-t / 0.03)
        self.kick = sine(f) * decay_env(n, kick_decay) + 0.25 * noise(n, 30000) * decay_env(
            n, 0.004)
        snare = spec['snare']
        n = int(0.28 * SR)
        t = np.arange(n) / SR
        self.snares, self.hats, self.opens, self.claps = [], [], [], []
        for v in range(4):
            offset = int(rng.integers(0, 30000))
            body = triangle(np.full(n, float(snare[0])) * (1 + 0.3 * np.exp(-t / 0.02)))
            metallic = len(snare) > 2 and snare[2]
            hiss = noise(n, 15000 if not metallic else 22000, metallic=metallic, offset=offset)
            self.snares.append(0.5 * body * decay_env(n, 0.05) + 0.75 * hiss * decay_env(
                n, snare[1]))
            m = int(0.07 * SR)
            x = noise(m, 44100, offset=offset + 977)
            self.hats.append(0.5 * np.diff(np.concatenate([[0.0], x])) * decay_env(m, spec['hat']))
            m = int(0.3 * SR)
            x = noise(m, 44100, offset=offset + 5011)
            self.opens.append(0.5 * np.diff(np.concatenate([[0.0], x])) * decay_env(m, 0.1))
            m = int(0.25 * SR)
            x = noise(m, 20000, offset=offset + 7717)
            tt = np.arange(m) / SR
            bursts = sum(np.exp(-np.maximum(tt - d, 0) / 0.006) * (tt >= d)
                         for d in (0.0, 0.009, 0.018))
            self.claps.append(x * (0.6 * bursts + decay_env(m, 0.07)) * 0.6)
        m = int(2.0 * SR)
        crash = noise(m, 32000, offset=int(rng.integers(0, 30000))) * decay_env(m, 0.55)
        self.crash = np.diff(np.concatenate([[0.0], crash]))

    def tom(self, k, bar_steps):
        n = int(0.3 * SR)
        t = np.arange(n) / SR
        base = 200.0 - 110.0 * k / bar_steps
        return sine(base * (1 + 0.5 * np.exp(-t / 0.03))) * decay_env(n, 0.16)


VELOCITY = {'X': 1.25, 'x': 1.0, 'o': 0.45}
DRUM_GAIN = dict(k=0.6, s=0.34, c=0.3, h=0.085, o=0.07, t=0.4)
DRUM_PAN = dict(k=0.0, s=0.05, c=-0.1, h=0.3, o=0.3, t=-0.25)


def render_drums(song, kit, section, bar0, crash):
    drums = section.get('drums') or {}
    fill = section.get('fill')
    lane = song.parts['drums']
    bars = len(section['chords'].split())
    rng = song.rng
    for bar in range(bars):
        s = (bar0 + bar) * song.bar
        pats = dict(drums)
        if fill and bar == bars - 1:
            pats.update(fill)
        for inst, pattern in pats.items():
            assert len(pattern) == song.bar, 'drum pattern %r' % pattern
            for k, ch in enumerate(pattern):
                if ch not in VELOCITY:
                    continue
                level = DRUM_GAIN[inst] * VELOCITY[ch] * (0.92 + 0.16 * rng.random())
                v = int(rng.integers(0, 4))
                sound = {'k': kit.kick, 's': kit.snares[v], 'c': kit.claps[v], 'h': kit.hats[v],
                         'o': kit.opens[v]}.get(inst)
                if inst == 't':
                    sound = kit.tom(k, song.bar)
                lane.add(song.at(s + k), sound, pan=DRUM_PAN[inst], gain=level)
        if crash and bar == 0:
            lane.add(song.at(s), kit.crash, pan=-0.3, gain=0.13)


# ---- Mastering --------------------------------------------------------------------------

def band_limit(buf, low=28.0, top=16000.0, width=2000.0):
    """Zero-phase band limit around the loop: nothing under `low` Hz, and a smooth but
    complete roll-off below the MP3 coder's own cut-off, so that the encoder takes nothing
    away and the decoded level is the level mastered here."""
    n = buf.shape[1]
    bins = np.fft.rfft(buf, axis=1)
    f = np.fft.rfftfreq(n, 1.0 / SR)
    gain = 1.0 / np.sqrt(1.0 + (low / np.maximum(f, 1e-3)) ** 4)
    gain[0] = 0.0
    fall = np.clip((f - (top - width)) / width, 0.0, 1.0)
    gain *= 0.5 + 0.5 * np.cos(np.pi * fall)
    return np.fft.irfft(bins * gain, n=n, axis=1)


def _ring_mean(x, half):
    """Mean over a window of 2 * half + 1 around each point, the ends wrapping round."""
    c = np.cumsum(np.concatenate([x[-half - 1:], x, x[:half]]))
    return (c[2 * half + 1:] - c[:-2 * half - 1]) / (2 * half + 1)


def limit(buf, ceiling, block=32, hold=6):
    """A look-ahead peak limiter that treats the loop as a ring, so it stays seamless: the
    gain falls smoothly before a peak and recovers after it."""
    n = buf.shape[1]
    peak = np.abs(buf).max(axis=0)
    need = np.minimum(1.0, ceiling / np.maximum(peak, 1e-12))
    blocks = -(-n // block)
    padded = np.concatenate([need, need[:blocks * block - n]]).reshape(blocks, block).min(1)
    held = padded.copy()
    for d in range(1, hold + 1):
        held = np.minimum(held, np.minimum(np.roll(padded, d), np.roll(padded, -d)))
    smooth = _ring_mean(held, hold)
    # Back to samples: each block's gain at its centre, straight lines between.
    centres = np.arange(blocks) * block + block / 2.0
    pos = np.arange(n, dtype=float)
    gain = np.interp(pos, np.concatenate([[centres[-1] - blocks * block], centres,
                                          [centres[0] + blocks * block]]),
                     np.concatenate([[smooth[-1]], smooth, [smooth[0]]]))
    return buf * gain


def master(mix, rms_db, ceiling_db):
    """Brings a tune to a loudness (RMS of both channels) with its peaks held under a
    ceiling, both in dBFS."""
    target = 10 ** (rms_db / 20)
    ceiling = 10 ** (ceiling_db / 20)
    x = mix
    for _ in range(4):
        x = x * (target / np.sqrt(np.mean(x ** 2)))
        x = limit(x, ceiling)
    return np.clip(x, -ceiling, ceiling)  # what the limiter's interpolation may leave over


def render(name, rng):
    """Renders one tune before mastering; returns (stereo float samples, loop length in
    samples)."""
    tune = TUNES[name]
    song = Song(tune, rng)
    kit = Kit(tune['kit'], rng)
    lead, counter = tune['lead'], tune['counter']
    bar0 = 0
    for entry in tune['form']:
        section = tune['sections'][form_name(entry)]
        flags = entry.split('+')[1:]
        bars = len(section['chords'].split())
        song.shift = section.get('shift', 0)
        if section['melody']:
            up = 1 if 'up' in flags else 0
            events = melody_events(song, section, bar0, lead['octave'] + up, lift=12 * up)
            voice = section.get('lead_voice', lead['voice'])
            render_line(song, 'lead', events, voice, lead['gain'], -0.15,
                        duty=lead.get('duty', 0.25), vibrato=lead['vibrato'],
                        staccato=lead.get('staccato'), legato=lead.get('legato', False))
            if 'third' in flags or 'oct' in flags:
                scale = [(x + song.tonic + song.shift) % 12 for x in song.scale]
                second = []
                for start, length, note in events:
                    if 'oct' in flags:
                        below = note - 12
                    else:
                        below = note - 3 if (note - 3) % 12 in scale else note - 4
                    second.append((start, length, below))
                render_line(song, 'counter', second, counter['voice'], counter['gain'], 0.45,
                            duty=counter.get('duty', 0.5), vibrato=0.1)
        render_bass(song, section, bar0)
        render_harm(song, section, bar0)
        render_drums(song, kit, section, bar0, 'crash' in flags)
        bar0 += bars
    song.shift = 0
    parts = song.parts
    low = tune.get('lowpass', {})
    lanes = {}
    for lane in parts:
        buf = parts[lane].buf
        if lane in low:
            buf = synth.circular_filter(buf, highpass=None, lowpass=low[lane])
        lanes[lane] = buf
    delay, feedback, wet = tune['echo']
    lanes['lead'] = synth.circular_echo(lanes['lead'], song.sps * delay, feedback, wet)
    lanes['counter'] = synth.circular_echo(lanes['counter'], song.sps * 2, 0.3, 0.2)
    lanes['harm'] = synth.circular_echo(lanes['harm'], song.sps * 2, 0.3, 0.2)
    mix = sum(lanes.values())
    return band_limit(mix), song.n
