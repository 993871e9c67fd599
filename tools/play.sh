#!/usr/bin/env bash
# Sets up what building and playing need, builds the game and starts it from the
# repository, where its data/ folder is.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --play
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVESSA_TESTS=OFF >/dev/null
cmake --build build --target corvessa
exec ./build/corvessa
