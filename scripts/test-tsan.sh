#!/usr/bin/env bash
# Builds the audio tests under ThreadSanitizer in a build folder of their own and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-tsan
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILEBOX_SANITIZE=thread -DTILEBOX_WERROR=ON \
  -DTILEBOX_ONLY_TESTS=ON -DTILEBOX_BENCH=OFF >/dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target audio_tests
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp" \
  "$dir"/tests/audio/audio_tests --gtest_brief=1
