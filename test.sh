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
# Built with the flags ./play.sh and a packager's Release build use, so that the play test's fresh
# clone and the Release check find the program's objects in the compiler cache; a warning still
# fails the build: the cache replays the warnings of cached objects, and the folder is removed so
# that the next run warns again.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTILEBOX_TESTS=ON -DTILEBOX_BENCH=ON -DTILEBOX_WERROR=OFF >/dev/null
build_log=$(mktemp)
cmake --build build -j "$jobs" 2>&1 | tee "$build_log"
if grep -q 'warning:' "$build_log"; then
  rm -rf build "$build_log"
  echo "FAIL: the build warns"
  exit 1
fi
rm -f "$build_log"
# The real-window tests (label window) mostly wait on the game's own pace, rows that rise and shots
# that fly, each on an X server of its own: twice as many of them as there are cores run side by side.
failed=0
ctest --test-dir build --output-on-failure -j "$jobs" -LE window || failed=1
ctest --test-dir build --output-on-failure -j "$((jobs * 2))" -L window || failed=1
[ "$failed" -eq 0 ] || exit 1

for extra in scripts/test-*.sh; do
  [ -e "$extra" ] || continue
  echo "== $extra"
  bash "$extra"
done
