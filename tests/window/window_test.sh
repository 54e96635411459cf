#!/usr/bin/env bash
# The real window under an X server: title, size, picture, and every way of closing it.
# Usage: window_test.sh PROGRAM (run inside xvfb-run; the no-display case unsets DISPLAY itself).
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Starts the program and sets pid and wid once its window is mapped.
start() {
  "$program" >"$work/out.txt" 2>&1 &
  pid=$!
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name '^Tumbletile Grand Collection$' 2>/dev/null | head -1)
    [ -n "$wid" ] && return 0
    sleep 0.1
  done
  fail "no window appeared"
  kill -KILL "$pid" 2>/dev/null
  return 1
}

# Waits for the program to end and checks its exit code.
expect_exit() {
  local how=$1
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$how: still running"
    kill -KILL "$pid"
  fi
  wait "$pid"
  local rc=$?
  [ "$rc" -eq 0 ] || fail "$how: exit code $rc"
}

# Pixel colour of the screenshot as #RRGGBB.
pixel() { convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }

echo "== window, title, size and picture"
if start; then
  [ "$(xdotool getwindowname "$wid")" = "Tumbletile Grand Collection" ] || fail "title"
  info=$(xwininfo -id "$wid")
  width=$(awk '/Width:/ {print $2}' <<<"$info")
  height=$(awk '/Height:/ {print $2}' <<<"$info")
  left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  [ "$width" = 800 ] && [ "$height" = 600 ] || fail "client size ${width}x${height}"
  sleep 0.5
  import -window root "$work/shot.png"
  cp "$work/shot.png" "${TILEBOX_SHOT:-/dev/null}" 2>/dev/null || true
  for corner in "5 5" "794 5" "5 594" "794 594"; do
    set -- $corner
    p=$(pixel $((left + $1)) $((top + $2)))
    [ "$p" = "CCCCFF" ] || fail "background at $corner is $p"
  done
  # The text drawn into the back buffer: its colour fills many pixels of the line it sits on.
  convert "$work/shot.png" -crop "800x60+${left}+$((top + 250))" +repage "$work/line.png"
  text=$(convert "$work/line.png" -fill white +opaque '#202060' -fill black -opaque '#202060' \
           -format '%[fx:int(w*h*(1-mean)+0.5)]' info:)
  [ "$text" -gt 500 ] || fail "text pixels: $text"
  python3 "$here/close_request.py" "$wid" || fail "close request not sent"
  expect_exit "window close"
fi

echo "== Alt+F4"
if start; then
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  sleep 0.2
  xdotool key --clearmodifiers alt+F4
  expect_exit "Alt+F4"
fi

echo "== SIGTERM"
if start; then
  kill -TERM "$pid"
  expect_exit "SIGTERM"
fi

echo "== no display"
env -u DISPLAY -u WAYLAND_DISPLAY "$program" >"$work/out.txt" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "no display: exit code $rc"
grep -q "Can't create window" "$work/out.txt" || fail "no display: message missing ($(cat "$work/out.txt"))"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
