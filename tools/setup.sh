#!/usr/bin/env bash
# Installs the Debian packages the game needs. Safe to run again: it installs only what is
# missing.
#
#   tools/setup.sh --play   what building and playing need (tools/play.sh)
#   tools/setup.sh --test   that, and what the tests and the asset generator need: clang
#                           and valgrind, Xvfb, xdotool and ImageMagick for the whole-program
#                           tests, Python with PIL and numpy, lame and sox (tools/test.sh)
set -euo pipefail

play=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  fonts-unifont nlohmann-json3-dev
)
test=(
  git libgtest-dev
  xvfb xdotool x11-utils imagemagick libxdamage1
  python3 python3-pil python3-numpy lame sox fonts-ferrite-core fonts-dejavu-core
  clang libclang-rt-14-dev valgrind
)

case ${1:---test} in
--play) packages=("${play[@]}") ;;
--test) packages=("${play[@]}" "${test[@]}") ;;
*) echo "usage: tools/setup.sh [--play | --test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
