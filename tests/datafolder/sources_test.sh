#!/usr/bin/env bash
# Usage: sources_test.sh CMAKE GENERATOR MAKE_PROGRAM PROJECT_DIR TILEBOX_DATA
# The data folder's rule in a scratch project: built once, then a help source removed (the next build
# must fail naming it, and again at the build after), then a fresh tree without it (the same), then
# the source put back (the folder is made again, the player's settings and save left in place).
set -euo pipefail
cmake=$1 generator=$2 make_program=$3 root=$4 tool=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src"
cp -r "$root/data" "$work/src/data"
cat >"$work/src/CMakeLists.txt" <<EOT
cmake_minimum_required(VERSION 3.25)
project(data_folder_check NONE)
include("$root/cmake/DataFolder.cmake")
tilebox_data_folder(data_folder FOLDER \${PROJECT_BINARY_DIR}/data SOURCES \${PROJECT_SOURCE_DIR}/data TOOL "$tool")
EOT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
configure() { "$cmake" -S "$work/src" -B "$work/$1" -G "$generator" -DCMAKE_MAKE_PROGRAM="$make_program" >/dev/null; }
# build TREE: the build's output in $work/out, its exit code returned.
build() { "$cmake" --build "$work/$1" >"$work/out" 2>&1; }
# expect_missing TREE WHAT: the build fails and names the removed source.
expect_missing() {
  if build "$1"; then
    fail "$2: the build passed without data/help/help1.txt"
  elif ! grep -q 'data/help/help1.txt: missing' "$work/out"; then
    fail "$2: the build failed without naming data/help/help1.txt:"
    cat "$work/out"
  fi
}

configure built
build built || { cat "$work/out"; fail "the first build failed"; exit 1; }
[ -f "$work/built/data/help/help1.dat" ] || fail "the first build made no help/help1.dat"
echo "Width = 640" >"$work/built/data/tilebox.cfg"
mkdir -p "$work/built/data/save"
echo kept >"$work/built/data/save/mine"

mv "$work/src/data/help/help1.txt" "$work/help1.txt"
expect_missing built "a built tree"
expect_missing built "a built tree, built again"
configure fresh
expect_missing fresh "a fresh tree"

mv "$work/help1.txt" "$work/src/data/help/help1.txt"
if ! build built; then
  cat "$work/out"
  fail "the source put back, the build failed"
elif ! grep -q 'Generating the data folder' "$work/out"; then
  fail "the source put back, the data folder was not made again"
fi
grep -qx 'Width = 640' "$work/built/data/tilebox.cfg" || fail "the player's tilebox.cfg was not kept"
grep -qx kept "$work/built/data/save/mine" || fail "the player's save/ was not kept"
[ "$failures" -eq 0 ] && echo "the data folder follows its list of sources"
[ "$failures" -eq 0 ]
