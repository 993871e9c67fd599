#!/usr/bin/env bash
# Runs a program under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer
# (a build configured with -DCORVESSA_SANITIZE=ON) and fails on a non-zero exit or on any
# sanitizer report.
#
#   tests/sanitize/run.sh replay REPLAY VARIANT   the whole-game key script through the SDL
#                                                 kit, sound on SDL's dummy audio driver
#   tests/sanitize/run.sh exec PROGRAM [ARGS...]  any program (the kit tests, ten games)
#
# VARIANT is the game's data: whole-game (as committed), or one of the bad-data cases the
# normal build's tests use as well: no-data (no data/ folder), truncated-png (every PNG cut
# to half its length), empty-mp3 (every MP3 of no length).
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/corvessa-sanitize-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/reports" "$work/run"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:log_path=$work/reports/asan${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$work/reports/ubsan"
export LSAN_OPTIONS="suppressions=$src/tests/sanitize/lsan.supp:print_suppressions=0"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Fails with every report written and the program's own output.
finish() {
    local status=$1 out=$2
    local reports
    reports=$(find "$work/reports" -type f)
    if [ "$status" -ne 0 ] || [ -n "$reports" ] || grep -qE 'Sanitizer|runtime error:' "$out"; then
        echo "exit status $status"
        for r in $reports; do echo "== $r"; cat "$r"; done
        echo "== output"; tail -n 100 "$out"
        exit 1
    fi
}

case ${1:-} in
exec)
    shift
    status=0
    (cd "$work/run" && "$@") >"$work/out" 2>&1 || status=$?
    finish "$status" "$work/out"
    ;;
replay)
    replay=$2 variant=$3
    root=$work/root
    mkdir -p "$root"
    case $variant in
    whole-game) root=$src ;;
    no-data) ;;
    truncated-png)
        cp -r "$src/data" "$root/data"
        find "$root/data" -name '*.png' | while read -r f; do
            truncate -s $(($(stat -c %s "$f") / 2)) "$f"
        done
        ;;
    empty-mp3)
        cp -r "$src/data" "$root/data"
        find "$root/data" -name '*.mp3' -exec truncate -s 0 {} +
        ;;
    *) echo "unknown variant $variant" >&2; exit 2 ;;
    esac
    status=0
    (cd "$work/run" && "$replay" --frames 7739 \
        --input "$src/tests/scripts/whole_game.keys" --kit sdl --root "$root" --state 7738) \
        >"$work/out" 2>&1 || status=$?
    finish "$status" "$work/out"
    # The whole script was played: back at the title after the credits.
    grep -q '"frame":7738,"state":{"screenState":0,' "$work/out" ||
        { echo "the game did not come back to the title"; tail -c 2000 "$work/out"; exit 1; }
    # The bad data reached the kit's loaders and was turned away there.
    log=$work/run/AppLog.txt
    case $variant in
    whole-game) ! grep -q 'cannot read' "$log" || { cat "$log"; exit 1; } ;;
    truncated-png) grep -q 'cannot read .*\.png' "$log" || { cat "$log"; exit 1; } ;;
    empty-mp3) grep -q 'LoadSoundFile: cannot read .*\.mp3' "$log" || { cat "$log"; exit 1; } ;;
    esac
    ;;
*)
    echo "usage: run.sh replay REPLAY VARIANT | run.sh exec PROGRAM [ARGS...]" >&2
    exit 2
    ;;
esac
echo "clean"
