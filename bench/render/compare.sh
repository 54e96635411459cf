#!/usr/bin/env bash
# Every song of a data folder rendered offline by two builds of tilebox-song-render (before and after a
# change in the synthesis or the output), and the difference per song (tilebox-song-compare).
# Usage: bench/render/compare.sh BEFORE_RENDERER AFTER_RENDERER DATA_FOLDER [COMPARER]
set -euo pipefail
before=$(realpath "$1")
after=$(realpath "$2")
data=$(realpath "$3")
compare=$(realpath "${4:-$(dirname "$after")/tilebox-song-compare}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for song in "$data"/music/*.mid; do
  name=$(basename "$song" .mid)
  "$before" "$song" "$work/before.raw" 2>/dev/null
  "$after" "$song" "$work/after.raw" 2>/dev/null
  echo "$name: $("$compare" "$work/before.raw" "$work/after.raw")"
  rm -f "$work"/*.raw
done
