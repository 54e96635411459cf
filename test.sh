#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (unit, real window, corpora).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --tests
jobs=$(nproc)

echo "== build and unit tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILEBOX_TESTS=ON -DTILEBOX_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

for extra in scripts/test-*.sh; do
  [ -e "$extra" ] || continue
  echo "== $extra"
  bash "$extra"
done
