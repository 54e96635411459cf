#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: unit, real window, the sanitizers'
# (with the soaks), the fuzz targets, a new player's ./play.sh, a packager's Release build, TSan.
# Each step prints its name when it starts and its time when it ends.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
# The compiler cache matches files by their path below this folder, so a fresh clone elsewhere
# on the same machine still finds what an earlier build compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

started=$SECONDS
# step NAME COMMAND...: runs one step between its name and its time.
step() {
  local name=$1 start=$SECONDS rc=0
  shift
  echo "== $name"
  "$@" || rc=$?
  if [ "$rc" -eq 0 ]; then
    echo "== $name: $((SECONDS - start)) s"
  else
    echo "== $name: FAILED (exit code $rc) after $((SECONDS - start)) s"
  fi
  return "$rc"
}

# Built with the flags ./play.sh and a packager's Release build use, so that the play test's fresh
# clone and the Release check find the program's objects in the compiler cache; a warning still
# fails the build: the cache replays the warnings of cached objects, and the folder is removed so
# that the next run warns again. The test binaries are compiled a few files at a time, their own
# files at -O1 (the libraries they test are the program's, at -O3).
# (Called by step, so that set -e does not stop it: each command's failure is returned.)
main_build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTILEBOX_TESTS=ON -DTILEBOX_BENCH=ON -DTILEBOX_WERROR=OFF \
    -DTILEBOX_UNITY_TESTS=ON -DTILEBOX_TESTS_OPTIMIZE=-O1 >/dev/null || return 1
  local log
  log=$(mktemp)
  cmake --build build -j "$jobs" 2>&1 | tee "$log" || { rm -f "$log"; return 1; }
  if grep -q 'warning:' "$log"; then
    rm -rf build "$log"
    echo "FAIL: the build warns"
    return 1
  fi
  rm -f "$log"
}

# beside NAME COMMAND...: starts a step in the background, beside the steps that follow; its output,
# with its time, is kept and printed by `join`, which returns the step's exit code.
beside() {
  beside_log=$(mktemp)
  echo "== $1: started beside the next steps (its output follows them)"
  step "$@" >"$beside_log" 2>&1 &
  beside_pid=$!
}
join() {
  local rc=0
  wait "$beside_pid" || rc=$?
  cat "$beside_log"
  rm -f "$beside_log"
  return "$rc"
}

step "set-up" scripts/setup.sh --tests
step "main build" main_build
failed=0
# One clang build with ASan, UBSan and the fuzzer's coverage serves the sanitizers' tests and the
# fuzz runs. It starts beside the unit tests and the real-window tests, which leave much of the
# processor unused (tests that wait on the audio output's pace, on deadlines, on the game's own pace),
# at a low priority (nice 10: a test that wants a core shared with it gets nine tenths of it; at the
# lowest, 19, it also lost nearly all of its time to any other work on a shared machine). The soaks'
# short runs follow it at that priority: they are bounded by ticks of the game's clock, not by time,
# so a slower pace only makes them longer. The other ASan/UBSan tests (among them the audio tests,
# which wait on the output's own thread) follow them at the usual priority.
sanitizer_steps() {
  step "sanitizer build" nice -n 10 scripts/sanitized-build.sh || return 1
  local rc=0
  step "ASan soaks" nice -n 10 scripts/test-asan.sh -L soak || rc=1
  step "ASan/UBSan tests" scripts/test-asan.sh -LE soak || rc=1
  return "$rc"
}
beside "sanitizer build and tests" sanitizer_steps
# The unit tests, and the soaks' long runs (label soak), which the main build plays a dozen times
# faster than the sanitizer build, where the soaks' short runs are.
step "unit tests" ctest --test-dir build --output-on-failure -j "$jobs" -LE window || failed=1
# The real-window tests (label window) mostly wait on the game's own pace, rows that rise and shots
# that fly, each on an X server of its own: twice as many of them as there are cores run side by
# side.
step "real-window tests" ctest --test-dir build --output-on-failure -j "$((jobs * 2))" -L window || failed=1
join || failed=1
[ "$failed" -eq 0 ] || exit 1

# Every target for a bounded time from its seed corpus, as many at once as there are cores.
step "fuzz runs" scripts/test-fuzz.sh 15
step "play test" scripts/test-play.sh
step "Release check" scripts/test-release.sh
step "TSan audio tests" scripts/test-tsan.sh
for extra in scripts/test-*.sh; do
  case "$extra" in
    scripts/test-asan.sh | scripts/test-fuzz.sh | scripts/test-play.sh | scripts/test-release.sh | scripts/test-tsan.sh) ;;
    *) step "$extra" bash "$extra" ;;
  esac
done
echo "== all passed in $((SECONDS - started)) s"
