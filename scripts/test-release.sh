#!/usr/bin/env bash
# A packager's build: the project's defaults with CMAKE_BUILD_TYPE=Release (-O3, warnings not made
# errors) must build the program and its data tool, and without a single warning, in a build folder
# of its own. The compiler cache replays the warnings of cached objects, so a warm run still sees
# them. (The tests and benchmarks are left out to keep CI short; they build cleanly at -O3 too, in
# test.sh's main build, whose flags are these: there the program's objects come from the cache.)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-release-defaults
jobs=${JOBS:-$(nproc)}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if ! cmake --build "$dir" -j "$jobs" --target tilebox tilebox-data >"$dir/build.log" 2>&1; then
  tail -40 "$dir/build.log"
  echo "FAIL: the Release build with the defaults does not build"
  exit 1
fi
if grep -q 'warning:' "$dir/build.log"; then
  grep -A3 'warning:' "$dir/build.log" | head -40
  rm -rf "$dir"  # so that the next run compiles (and warns) again rather than finding it built
  echo "FAIL: the Release build with the defaults warns"
  exit 1
fi
echo "the Release build with the defaults builds without warnings"
