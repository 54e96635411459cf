#!/usr/bin/env bash
# Builds every libFuzzer target (tests/fuzz/fuzz_NAME.cpp) with clang, ASan and UBSan in the build
# scripts/sanitized-build.sh makes (shared with the ASan tests, so the libraries are compiled once)
# and runs each for a bounded time, seeded from tests/fuzz/corpus/NAME.
# New inputs go to a scratch folder in the build folder, never into the repository. Any finding
# fails the script; its input is kept there and the way to make it a regression test is printed.
# Usage: scripts/test-fuzz.sh [SECONDS_PER_TARGET] (default 30; FUZZ_SECONDS does the same).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=build-sanitize
seconds=${1:-${FUZZ_SECONDS:-30}}
jobs=${JOBS:-$(nproc)}

names=()
for src in tests/fuzz/fuzz_*.cpp; do
  [ -e "$src" ] || continue
  name=$(basename "$src" .cpp)
  names+=("${name#fuzz_}")
done
if [ "${#names[@]}" -eq 0 ]; then
  echo "no fuzz targets in tests/fuzz"
  exit 1
fi

JOBS=$jobs scripts/sanitized-build.sh "${names[@]/#/fuzz_}"

runs=$root/$dir/runs
rm -rf "$runs"
mkdir -p "$runs"

# One target: a fresh scratch corpus first (libFuzzer writes new inputs to the first folder), the
# seeds after it; findings land in the target's scratch folder as crash-*, leak-*, timeout-*, oom-*.
fuzz() {
  local name=$1 out=$runs/$1
  mkdir -p "$out/new"
  local seeds=()
  [ -d "tests/fuzz/corpus/$name" ] && seeds+=("tests/fuzz/corpus/$name")
  local dict=()
  [ -f "tests/fuzz/$name.dict" ] && dict+=("-dict=tests/fuzz/$name.dict")
  local rc=0
  ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" UBSAN_OPTIONS="print_stacktrace=1" \
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$dir/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$out/" "${dict[@]}" "$out/new" "${seeds[@]}" \
      >"$out/log.txt" 2>&1 || rc=$?
  echo "$rc" >"$out/rc"
}

for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz "$name" &
done
wait

failed=0
for name in "${names[@]}"; do
  out=$runs/$name
  rc=$(cat "$out/rc")
  execs=$(awk '/stat::number_of_executed_units:/ {print $2}' "$out/log.txt")
  found=$(find "$out" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' -o -name 'slow-unit-*' \) | sort)
  if [ "$rc" -eq 0 ] && [ -z "$found" ]; then
    echo "fuzz_$name: ${execs:-?} inputs in ${seconds} s, no finding"
    continue
  fi
  failed=$((failed + 1))
  echo "FAIL fuzz_$name (exit $rc); its log: $out/log.txt"
  grep -m 20 -E 'ERROR|SUMMARY|runtime error|Test unit written' "$out/log.txt" || tail -20 "$out/log.txt"
  for f in $found; do
    echo "  input kept: $f"
    echo "    replay:   $dir/tests/fuzz/fuzz_$name $f"
    echo "    as a regression test, once fixed: cp $f tests/fuzz/corpus/$name/NAME_OF_THE_CASE"
    echo "    (the corpus runs as the ctest corpus_$name in the main build)"
  done
done
if [ "$failed" -gt 0 ]; then
  echo "$failed of ${#names[@]} fuzz targets found something"
  exit 1
fi
echo "fuzz: ${#names[@]} passed, 0 failed"
