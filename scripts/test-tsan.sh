#!/usr/bin/env bash
# Builds the audio tests under ThreadSanitizer in a build folder of their own and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-tsan
# At -O1 with line tables only (-g1: the reports still name functions, files and lines), linked by
# lld, as the ASan build (scripts/sanitized-build.sh) but with the default compiler.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
flags="-O1 -g1 -DNDEBUG"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILEBOX_SANITIZE=thread -DTILEBOX_WERROR=ON \
  -DTILEBOX_ONLY_TESTS=ON -DTILEBOX_BENCH=OFF -DTILEBOX_UNITY_TESTS=ON -DTILEBOX_UNITY_LIBRARIES=ON \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld >/dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target audio_tests
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp" \
  "$dir"/tests/audio/audio_tests --gtest_brief=1
