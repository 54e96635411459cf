#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (unit, real window, corpora).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --tests
jobs=$(nproc)
# The compiler cache matches files by their path below this folder, so a fresh clone elsewhere
# on the same machine still finds what an earlier build compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

echo "== build and unit tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILEBOX_TESTS=ON -DTILEBOX_BENCH=ON -DTILEBOX_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

for extra in scripts/test-*.sh; do
  [ -e "$extra" ] || continue
  echo "== $extra"
  bash "$extra"
done
