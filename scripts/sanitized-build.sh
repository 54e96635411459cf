#!/usr/bin/env bash
# The sanitizer build the ASan/UBSan tests (scripts/test-asan.sh) and the fuzz runs
# (scripts/test-fuzz.sh) share: clang with AddressSanitizer, UndefinedBehaviorSanitizer and the
# fuzzer's coverage in the libraries (but for the code no fuzz program runs or learns from, which
# tilebox_without_fuzz_coverage names), in build-sanitize. One build serves both, so the libraries are
# compiled once; the test binaries, the soak and the libFuzzer programs are built in it (no program,
# so no real-window tests). Optimised at -O1, with line tables only as debugging information: the
# sanitizers' reports still name every function, file and line, for three quarters of -O2 -g's compile
# and link time (linked by lld), and the soaks play their demos as fast as at -O2. The libraries are
# compiled a few files at a time (a unity build, as the test binaries are), and the test binaries'
# own files at -O0: the code they test is the libraries', which keep -O1; together a third less
# compile time.
# Usage: scripts/sanitized-build.sh [TARGET...] (default: everything); JOBS sets the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-sanitize
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
flags="-O1 -gline-tables-only -DNDEBUG"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILEBOX_FUZZ=ON \
  -DTILEBOX_SANITIZE=address,undefined -DTILEBOX_WERROR=ON -DTILEBOX_ONLY_TESTS=ON -DTILEBOX_BENCH=OFF \
  -DTILEBOX_UNITY_TESTS=ON -DTILEBOX_UNITY_LIBRARIES=ON -DTILEBOX_TESTS_OPTIMIZE=-O0 \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld >/dev/null
if [ "$#" -gt 0 ]; then
  cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target "$@"
else
  cmake --build "$dir" -j "${JOBS:-$(nproc)}"
fi
