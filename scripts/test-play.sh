#!/usr/bin/env bash
# The README's first command as a new player runs it: ./play.sh in a fresh clone of this checkout's
# last commit, under a virtual X server, must build the pack, generate its data and show the game's
# window; the program is then ended as a window manager would (SIGTERM) and must end cleanly, and
# every build path the README names for the program and tilebox-data must exist.
# The clone shares the compiler cache, so once the objects are cached the build costs little.
# Usage: scripts/test-play.sh (PLAY_TIMEOUT: seconds the window may take, default 1200).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = "--inside" ]; then  # run by xvfb-run below, in the clone
  cd "$2"
  SDL_AUDIODRIVER=dummy ./play.sh >play.log 2>&1 &
  pid=$!
  deadline=$((SECONDS + ${PLAY_TIMEOUT:-1200}))
  wid=""
  while [ -z "$wid" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" && rc=0 || rc=$?
      echo "FAIL: ./play.sh ended (exit code $rc) before the window showed:"
      tail -20 play.log
      exit 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "FAIL: no window after ${PLAY_TIMEOUT:-1200} s"
      tail -20 play.log
      kill -KILL "$pid"
      exit 1
    fi
    sleep 0.5
    wid=$(xdotool search --onlyvisible --name '^Tumbletile Grand Collection$' 2>/dev/null | head -1 || true)
  done
  echo "the window showed after $SECONDS s"
  kill -TERM "$pid"
  wait "$pid" && rc=0 || rc=$?
  [ "$rc" -eq 0 ] || { echo "FAIL: the program ended with exit code $rc"; tail -20 play.log; exit 1; }
  exit 0
fi

for tool in git xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: needs $tool"; exit 0; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$here" "$work/clone"
cd "$work/clone"
echo "clone of $(git log -1 --format='%h %s')"
# At most as many compile jobs as the machine has cores.
export CMAKE_BUILD_PARALLEL_LEVEL=${JOBS:-$(nproc)}
xvfb-run -a -s "-screen 0 1024x768x24" scripts/test-play.sh --inside "$work/clone"
echo "./play.sh starts the game"
# Every build path the README names for the program and tilebox-data is there after it.
missing=0
for path in $(grep -o '`[^`]*tilebox[^`]*`' README.md | grep -o 'build/[A-Za-z0-9_./-]*' | sort -u); do
  [ -e "$path" ] || { echo "FAIL: the README names $path, which ./play.sh did not make"; missing=1; }
done
exit "$missing"
