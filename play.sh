#!/usr/bin/env bash
# Installs what is missing, builds the pack, generates its data and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# The compiler cache matches files by their path below this folder, so every clone on the same
# machine shares what another one compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTILEBOX_TESTS=OFF -DTILEBOX_BENCH=OFF >/dev/null
cmake --build build --target tilebox tilebox_data_folder
# The game runs in its data folder.
cd build/data
exec ../app/tilebox "$@"
