#!/usr/bin/env bash
# Builds the unit and integration tests under AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of their own and runs them. Only test binaries and what they run are built (no program,
# so no real-window tests); Debug, since compiling dominates and -O0 compiles in half the time.
# The tests include the soaks (tests/soak: each family's demos for 100,000 ticks, a leak fails them);
# their memory figures are printed after the run.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-asan
jobs=${JOBS:-$(nproc)}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTILEBOX_SANITIZE=address,undefined -DTILEBOX_WERROR=ON \
  -DTILEBOX_ONLY_TESTS=ON -DTILEBOX_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$jobs"
status=0
ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" || status=$?
grep -h '^soak:' "$dir/Testing/Temporary/LastTest.log" || echo "soak: no figures (did the soak run?)"
exit "$status"
