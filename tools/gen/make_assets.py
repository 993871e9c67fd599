#!/usr/bin/python3
"""Writes every file of data/ and kit/sdl/icon_pixels.h from a fixed seed.

    tools/gen/make_assets.py [--seed N] [--out DIR] [--only images|sounds|music|icon]

Images and WAV files come out byte for byte the same on every run; the MP3 files are
encoded by Debian's lame, which is deterministic for the same lame version."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import wave
import zlib

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import icon  # noqa: E402
import music  # noqa: E402
import screens  # noqa: E402
import sfx  # noqa: E402
import sprites  # noqa: E402
import synth  # noqa: E402

DEFAULT_SEED = 2202
MUSIC = ['bgm1', 'bgm2', 'bgm3', 'bgm4', 'bgm5', 'bgm6', 'bgm8', 'last', 'end']
LAME_MUSIC = ['--quiet', '--noreplaygain', '-b', '160', '-q', '2', '-m', 'j']
LAME_EFFECT = ['--quiet', '--noreplaygain', '-b', '128', '-q', '2', '-m', 'j']


def rng_for(seed, name):
    """Each asset draws from its own stream, so changing one leaves the others alone."""
    return np.random.default_rng([seed, zlib.crc32(name.encode())])


def save_png(path, rgb):
    Image.fromarray(rgb, 'RGB').save(path, format='PNG', optimize=False, compress_level=9)


def save_jpg(path, rgb):
    Image.fromarray(rgb, 'RGB').save(path, format='JPEG', quality=93, subsampling=0,
                                     optimize=True)


def save_wav(path, samples):
    x = np.atleast_2d(samples)
    pcm = synth.to_pcm16(x.T.copy())
    with wave.open(path, 'wb') as w:
        w.setnchannels(x.shape[0])
        w.setsampwidth(2)
        w.setframerate(synth.SR)
        w.writeframes(pcm.tobytes())


def save_mp3(path, samples, options):
    # The LAME tag (encoder delay and padding) is kept, so decoders trim both and a
    # loop comes back exactly as long as it was written.
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, 'in.wav')
        save_wav(src, samples)
        subprocess.run(['lame', *options, src, path], check=True)


def tiles(sheet, w, h, per_row, count):
    return [sheet[(k // per_row) * h:(k // per_row + 1) * h, (k % per_row) * w:(k % per_row + 1) * w]
            for k in range(count)]


def make_images(out, seed):
    data = os.path.join(out, 'data')
    en_my = sprites.invader_sheet()
    missile = sprites.missile_sheet()
    expl = sprites.blast_sheet(rng_for(seed, 'expl2'))
    sheets = {
        'missile.png': missile,
        'en_my.png': en_my,
        'expl2.png': expl,
        'life.png': sprites.life_sheet(),
        'bullet.png': sprites.item_sheet(),
        'boss3.png': sprites.boss_sheet(),
    }
    for name, sheet in sheets.items():
        save_png(os.path.join(data, name), sheet)
    art = {
        'invader': tiles(en_my, 32, 16, 5, 3),
        'ship': tiles(en_my, 32, 16, 5, 4)[3],
        'shot': tiles(missile, 2, 16, 3, 3)[1],
        'blast': tiles(expl, 32, 16, 7, 7),
    }
    save_png(os.path.join(data, 'bg.png'), screens.play_field(rng_for(seed, 'bg')))
    save_jpg(os.path.join(data, 'title2.jpg'), screens.title(rng_for(seed, 'title2'), art))
    save_jpg(os.path.join(data, 'gover.jpg'), screens.game_over(rng_for(seed, 'gover'), art))
    save_jpg(os.path.join(data, 'end1.jpg'), screens.ending1(rng_for(seed, 'end1'), art))
    save_jpg(os.path.join(data, 'end2.jpg'), screens.ending2(rng_for(seed, 'end2'), art))


def make_icon(out, seed):
    ship = sprites.ship(sprites.SHIP_COLOURS)
    argb = icon.icon_pixels(ship, rng_for(seed, 'icon'))
    with open(os.path.join(out, 'kit', 'sdl', 'icon_pixels.h'), 'w') as f:
        f.write(icon.header_text(argb))


def make_sounds(out, seed):
    se = os.path.join(out, 'data', 'se')
    for name, (fn, peak) in sfx.EFFECTS.items():
        save_wav(os.path.join(se, name), sfx.finish(fn(), peak)[0])
    save_mp3(os.path.join(se, 'clear.mp3'), sfx.finish(sfx.clear_jingle(), sfx.CLEAR_PEAK),
             LAME_EFFECT)


# The tunes' level in the game's mix, decoded (RMS of both channels and peak, dBFS): the
# mixer plays music and effects at full volume and clips their sum, so a tune is brought
# within these and the effects (sfx.py) sit under it.
MUSIC_RMS_DB = -19.0   # at most: the music plays at -19.0 to -19.25 dBFS
MUSIC_PEAK_DB = -6.5   # at most


def decoded_level(path):
    """RMS and peak (dBFS) of an MP3 as a decoder gives it back."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, 'out.wav')
        subprocess.run(['lame', '--quiet', '--decode', path, out], check=True)
        with wave.open(out, 'rb') as w:
            x = np.frombuffer(w.readframes(w.getnframes()), '<i2') / 32768.0
    return 10 * np.log10(np.mean(x ** 2)), 20 * np.log10(np.abs(x).max())


def save_music(path, mix):
    """Masters and encodes a tune so that, decoded, it sits at the music's level: the coder
    changes the level a little (some tenths of a dB, more on the peaks), so the result is
    decoded, measured and made again with that change taken out."""
    rms_db, ceiling_db = MUSIC_RMS_DB + 0.35, MUSIC_PEAK_DB - 1.0
    for _ in range(4):
        save_mp3(path, music.master(mix, rms_db, ceiling_db), LAME_MUSIC)
        got_rms, got_peak = decoded_level(path)
        if -0.25 <= got_rms - MUSIC_RMS_DB <= 0.0 and got_peak <= MUSIC_PEAK_DB:
            break
        rms_db += MUSIC_RMS_DB - 0.1 - got_rms
        ceiling_db -= max(0.0, got_peak - MUSIC_PEAK_DB + 0.1)
    return got_rms, got_peak


def make_music(out, seed, names=MUSIC):
    bgm = os.path.join(out, 'data', 'bgm')
    lengths = []
    for name in names:
        mix, n = music.render(name, rng_for(seed, name))
        rms, peak = save_music(os.path.join(bgm, name + '.mp3'), mix)
        lengths.append('data/bgm/%s.mp3 %d\n' % (name, n))
        print('  %s.mp3: %d samples (%.2f s), RMS %.1f dBFS, peak %.1f dBFS'
              % (name, n, n / synth.SR, rms, peak))
    # Each loop's length in samples, as written: a decoder that trims the encoder's delay
    # and padding gives back exactly this many (tests/kit/data_test.cpp checks it).
    with open(os.path.join(out, 'tools', 'gen', 'loops.txt'), 'w') as f:
        f.write('# file, loop length in samples at 44100 Hz (written by make_assets.py)\n')
        f.writelines(lengths)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--seed', type=int, default=DEFAULT_SEED)
    ap.add_argument('--out', default=os.path.normpath(os.path.join(HERE, '..', '..')))
    ap.add_argument('--only', choices=['images', 'sounds', 'music', 'icon'])
    args = ap.parse_args()
    if shutil.which('lame') is None:
        sys.exit('make_assets: lame is missing (tools/setup.sh installs it)')
    for sub in ('data', 'data/se', 'data/bgm', 'kit/sdl', 'tools/gen'):
        os.makedirs(os.path.join(args.out, sub), exist_ok=True)
    steps = [('images', make_images), ('icon', make_icon), ('sounds', make_sounds),
             ('music', make_music)]
    for name, fn in steps:
        if args.only in (None, name):
            print('make_assets: %s' % name)
            fn(args.out, args.seed)


if __name__ == '__main__':
    main()
