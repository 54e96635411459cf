#!/usr/bin/env bash
# The sanitizer build the ASan/UBSan tests (scripts/test-asan.sh) and the fuzz runs
# (scripts/test-fuzz.sh) share: clang with AddressSanitizer, UndefinedBehaviorSanitizer and the
# fuzzer's coverage in every library, in build-sanitize. One build serves both, so the libraries are
# compiled once; the test binaries, the soak and the libFuzzer programs are built in it (no program,
# so no real-window tests). RelWithDebInfo: the soaks play long demos, and -O2 keeps them short.
# Usage: scripts/sanitized-build.sh [TARGET...] (default: everything); JOBS sets the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-sanitize
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILEBOX_FUZZ=ON \
  -DTILEBOX_SANITIZE=address,undefined -DTILEBOX_WERROR=ON -DTILEBOX_ONLY_TESTS=ON -DTILEBOX_BENCH=OFF >/dev/null
if [ "$#" -gt 0 ]; then
  cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target "$@"
else
  cmake --build "$dir" -j "${JOBS:-$(nproc)}"
fi
