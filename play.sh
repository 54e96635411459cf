#!/usr/bin/env bash
# Installs what is missing, builds the pack, generates its data and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILEBOX_TESTS=OFF -DTILEBOX_BENCH=OFF >/dev/null
cmake --build build --target tilebox tilebox_data_folder
cd build/data
exec ../tilebox "$@"
