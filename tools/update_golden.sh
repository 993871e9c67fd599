#!/usr/bin/env bash
# Remakes the golden frames in tests/golden/ from what the game draws now. Look at every
# picture that changed before committing it: the golden test takes them as the truth.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
CORVESSA_UPDATE_GOLDEN=1 ctest --test-dir build -R '^Frames/GoldenFrame\.' -j "$(nproc)" \
  --output-on-failure
git status --short tests/golden
