#!/usr/bin/env bash
# Sets up what the tests need, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVESSA_TESTS=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600

# The whole game, bad data, the kit tests and ten games in one launch under AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer (tests/sanitize).
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVESSA_SANITIZE=ON >/dev/null
cmake --build build-asan --target corvessa-replay kit_tests ten_games_test
ctest --test-dir build-asan -L sanitize --output-on-failure -j "$(nproc)" --timeout 600

# A minute of fuzzing the kit's picture and sound loaders (tests/fuzz), with clang.
if command -v clang++ >/dev/null; then
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DCORVESSA_TESTS=OFF -DCORVESSA_SANITIZE=ON -DCORVESSA_FUZZ=ON \
        >/dev/null
    cmake --build build-fuzz --target kit_loader_fuzz
    ctest --test-dir build-fuzz --output-on-failure
fi
