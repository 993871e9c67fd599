#!/usr/bin/python3
"""Remakes the images, the sound effects and the icon into a scratch folder and checks
that the committed files are byte for byte what the generator makes. (The MP3s are left
out: their bytes depend on the lame build; the loop tests check them decoded.)"""
import filecmp
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))


def main():
    with tempfile.TemporaryDirectory() as tmp:
        for part in ('images', 'icon', 'sounds'):
            subprocess.run([sys.executable, os.path.join(HERE, 'make_assets.py'), '--out', tmp,
                            '--only', part], check=True, stdout=subprocess.DEVNULL)
        made = []
        for folder, _, files in os.walk(tmp):
            for name in files:
                rel = os.path.relpath(os.path.join(folder, name), tmp)
                if not rel.endswith('.mp3'):
                    made.append(rel)
        stale = [rel for rel in sorted(made)
                 if not filecmp.cmp(os.path.join(tmp, rel), os.path.join(ROOT, rel), shallow=False)
                 if os.path.exists(os.path.join(ROOT, rel))]
        missing = [rel for rel in sorted(made) if not os.path.exists(os.path.join(ROOT, rel))]
    for rel in missing:
        print('missing: %s (run tools/gen/make_assets.py)' % rel)
    for rel in stale:
        print('differs from the generator: %s (run tools/gen/make_assets.py)' % rel)
    print('%d checked, %d stale, %d missing' % (len(made), len(stale), len(missing)))
    return 1 if stale or missing else 0


if __name__ == '__main__':
    sys.exit(main())
