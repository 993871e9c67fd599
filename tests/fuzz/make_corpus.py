#!/usr/bin/python3
"""Makes the seed inputs of kit_loader_fuzz (tests/fuzz/corpus) from the game's data: the
small pictures whole, the big ones made small or cut short, the tile sheets with the game's
own shapes, short sound effects and a music piece long enough to be streamed (re-encoded at
a low rate with lame so that it stays small). Each input is a mode byte, then what that mode
reads (see kit_loader_fuzz.cpp). The inputs named found-* are ones the fuzzer found that
crashed, hung or leaked before the kit was mended; they are kept, and replayed by every run.
The seeds named crash-* are made here: files that crashed or stalled the game before the kit
walked their structure (a WAV's sampler chunk, a rate of 1 Hz, a JPEG of many scans)."""
import io
import os
import struct
import subprocess
import sys
import tempfile
import wave

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
DATA = os.path.join(ROOT, 'data')
OUT = os.path.join(HERE, 'corpus')

PICTURE, PICTURE_ALPHA, TILES, WAV, MP3 = range(5)

# The game's tile sheets: tiles, tiles a row, rows, tile width, tile height.
SHEETS = {
    'missile.png': (3, 3, 1, 2, 16),
    'en_my.png': (10, 5, 2, 32, 16),
    'expl2.png': (7, 7, 1, 32, 16),
    'life.png': (2, 2, 1, 8, 20),
    'bullet.png': (6, 6, 1, 8, 8),
    'boss3.png': (2, 2, 1, 224, 160),
}


def read(name):
    with open(os.path.join(DATA, name), 'rb') as f:
        return f.read()


def encoded(image, fmt, **options):
    out = io.BytesIO()
    image.save(out, fmt, **options)
    return out.getvalue()


def wav_bytes(path, frames):
    with wave.open(path) as w:
        params = w.getparams()
        samples = w.readframes(frames)
    out = io.BytesIO()
    with wave.open(out, 'wb') as w:
        w.setparams(params)
        w.writeframes(samples)
    return out.getvalue()


def chunk(kind, body):
    return kind + struct.pack('<I', len(body)) + body


def riff(*chunks):
    body = b'WAVE' + b''.join(chunks)
    return b'RIFF' + struct.pack('<I', len(body)) + body


def fmt(rate=44100, channels=1, bits=16):
    block = channels * bits // 8
    return chunk(b'fmt ', struct.pack('<HHIIHH', 1, channels, rate, rate * block, block, bits))


def sampler(count, loops):
    body = struct.pack('<9I', 0, 0, 0, 60, 0, 0, 0, count, 0)
    for start, end in loops:
        body += struct.pack('<6I', 1, 0, start, end, 0, 0)
    return chunk(b'smpl', body)


def wav_chunk_seeds():
    """WAVs with the chunk kinds beyond the format that the mixer reads or passes over, and
    the WAVs that crashed or stalled the game before the kit walked every chunk."""
    tone = chunk(b'data', b''.join(struct.pack('<h', 8000 if (i // 50) % 2 else -8000)
                                   for i in range(2000)))
    tag = b'INFO' + b'INAM' + struct.pack('<I', 6) + b'shot\0\0' + b'IART' + \
        struct.pack('<I', 4) + b'own\0'
    return {
        'wav-chunk-list.wav': riff(fmt(), tone, chunk(b'LIST', tag)),
        'wav-chunk-smpl.wav': riff(fmt(), sampler(1, [(100, 1500)]), tone),
        'wav-chunk-cue-fact.wav': riff(fmt(), chunk(b'fact', struct.pack('<I', 2000)),
                                       chunk(b'cue ', struct.pack('<I', 0)), tone),
        'wav-chunk-id3.wav': riff(fmt(), tone, chunk(b'id3 ', b'ID3\x04\0\0\0\0\0\x10' + bytes(16))),
        'wav-chunk-odd.wav': riff(fmt(), chunk(b'junk', b'abc'), tone),
        'crash-wav-smpl-loops-past-chunk.wav': riff(fmt(), sampler(0x7FFFFFFF, []),
                                                    chunk(b'data', bytes(2))),
        'crash-wav-one-hertz.wav': riff(fmt(rate=1), chunk(b'data', b'\x10' * 2000)),
        'crash-wav-list-tag-unended.wav': riff(fmt(), tone, chunk(b'LIST', b'INFOINAM' +
                                                                   struct.pack('<I', 4) + b'abcd')),
    }


def mp3_frames(count, claimed=0):
    """MPEG 1 layer III frames of silence; the first with a Xing header claiming `claimed`."""
    out = b''
    for i in range(count):
        frame = bytearray(b'\xff\xfb\x90\x64' + bytes(413))
        if i == 0 and claimed:
            frame[36:48] = b'Xing' + struct.pack('>II', 1, claimed)
        out += bytes(frame)
    return out


def many_scans(image, scans):
    """A baseline JPEG made progressive, its picture one empty scan repeated: each scan is a
    pass over the whole picture (20,000 froze the game for 50 s)."""
    base = encoded(image, 'JPEG', quality=75)
    frame, first = base.find(b'\xff\xc0'), base.find(b'\xff\xda')
    out = bytearray(base[:first])
    out[frame + 1] = 0xC2
    n = out[frame + 9]
    ids = bytes(out[frame + 10 + 3 * c] for c in range(n))
    out += b'\xff\xda' + struct.pack('>HB', 6 + 2 * n, n) + b''.join(bytes([i, 0]) for i in ids) + \
        bytes(3)
    out += b'\xff\xda\x00\x08\x01\x01\x00\x01\x3f\x10' * scans
    return bytes(out) + b'\xff\xd9'


def long_music(seconds):
    """The start of the first stage's music, long enough to be streamed, at 8 kbps mono."""
    with tempfile.TemporaryDirectory() as tmp:
        decoded = os.path.join(tmp, 'bgm.wav')
        subprocess.run(['lame', '--quiet', '--decode', os.path.join(DATA, 'bgm', 'bgm1.mp3'),
                        decoded], check=True)
        cut = os.path.join(tmp, 'cut.wav')
        with wave.open(decoded) as w:
            with wave.open(cut, 'wb') as c:
                c.setparams(w.getparams())
                c.writeframes(w.readframes(int(seconds * w.getframerate())))
        small = os.path.join(tmp, 'small.mp3')
        subprocess.run(['lame', '--quiet', '-m', 'm', '-b', '8', '--resample', '8', cut, small],
                       check=True)
        with open(small, 'rb') as f:
            return f.read()


def main():
    seeds = {}
    for name, shape in SHEETS.items():
        seeds['picture-' + name] = bytes([PICTURE]) + read(name)
        seeds['tiles-' + name] = bytes([TILES, *shape]) + read(name)
    life = Image.open(os.path.join(DATA, 'life.png')).convert('RGB')
    alpha = encoded(life.convert('L'), 'PNG')
    picture = read('life.png')
    seeds['alpha-life.png'] = bytes([PICTURE_ALPHA]) + struct.pack('<H', len(picture)) + \
        picture + alpha
    seeds['picture-bg-small.png'] = bytes([PICTURE]) + encoded(
        Image.open(os.path.join(DATA, 'bg.png')).convert('RGB').resize((64, 48)), 'PNG')
    seeds['picture-bg-cut.png'] = bytes([PICTURE]) + read('bg.png')[:2000]
    seeds['picture-title2-small.jpg'] = bytes([PICTURE]) + encoded(
        Image.open(os.path.join(DATA, 'title2.jpg')).resize((80, 60)), 'JPEG', quality=75)
    seeds['picture-gover-cut.jpg'] = bytes([PICTURE]) + read('gover.jpg')[:3000]
    seeds['wav-tama1.wav'] = bytes([WAV]) + read('se/tama1.wav')
    seeds['wav-hit62-short.wav'] = bytes([WAV]) + wav_bytes(os.path.join(DATA, 'se', 'hit62.wav'),
                                                            2000)
    seeds['mp3-clear-cut.mp3'] = bytes([MP3]) + read('se/clear.mp3')[:6000]
    seeds['mp3-bgm1-streamed.mp3'] = bytes([MP3]) + long_music(9)
    seeds['wav-as-mp3.wav'] = bytes([MP3]) + wav_bytes(os.path.join(DATA, 'se', 'tama1.wav'), 500)
    seeds['mp3-as-wav.mp3'] = bytes([WAV]) + read('se/clear.mp3')[:3000]

    for name, data in wav_chunk_seeds().items():
        seeds[name] = bytes([WAV]) + data
    seeds['crash-mp3-claims-short.mp3'] = bytes([MP3]) + mp3_frames(400, 10)
    seeds['mp3-id3v2-tag.mp3'] = bytes([MP3]) + b'ID3\x04\0\0\0\0\0\x20' + bytes(32) + \
        mp3_frames(20)
    seeds['mp3-id3v1-tag.mp3'] = bytes([MP3]) + mp3_frames(20) + b'TAG' + b' ' * 125
    seeds['crash-jpeg-scans.jpg'] = bytes([PICTURE]) + many_scans(Image.new('RGB', (64, 64)), 40)

    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        if not name.startswith('found-'):
            os.remove(os.path.join(OUT, name))
    for name, data in sorted(seeds.items()):
        with open(os.path.join(OUT, name), 'wb') as f:
            f.write(data)
    total = sum(len(d) for d in seeds.values())
    print('%d seeds, %d bytes in %s' % (len(seeds), total, OUT))
    return 0


if __name__ == '__main__':
    sys.exit(main())
