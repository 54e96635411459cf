#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache git
  libsdl2-dev libx11-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-liberation timgm6mb-soundfont
  libjpeg62-turbo-dev libcairo2-dev
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev lld xvfb xauth xdotool
             imagemagick x11-utils python3 fonts-urw-base35 openbox)
  # fonts-urw-base35 gives the X server the core fonts a desktop has, so that the program's message
  # boxes show in the window tests as they do for a player; openbox is the window manager of the
  # tests that play under one.
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
