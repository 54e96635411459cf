#!/usr/bin/env bash
# Builds the unit and integration tests under AddressSanitizer and UndefinedBehaviorSanitizer (the
# build scripts/sanitized-build.sh makes, shared with the fuzz runs) and runs them: every test binary
# as one test, the fuzz targets over their seed corpora, and the soaks' short runs (tests/soak: every
# kind's demo, and every kind in one run through the picker and the menu's Demo and Replay; a leak
# fails them); their memory figures are printed after the run.
# Usage: scripts/test-asan.sh [CTEST ARGUMENTS...], e.g. -L soak for the soaks alone, -LE soak for
# the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-sanitize
jobs=${JOBS:-$(nproc)}
scripts/sanitized-build.sh
# Listed before the run, which writes the log the soaks' figures are read from.
soaks=$(ctest --test-dir "$dir" -N "$@" | grep -c 'Test *#.*_soak$' || true)
status=0
ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@" || status=$?
if [ "$soaks" -gt 0 ]; then
  grep -h '^soak:' "$dir/Testing/Temporary/LastTest.log" || echo "soak: no figures (did the soak run?)"
fi
exit "$status"
