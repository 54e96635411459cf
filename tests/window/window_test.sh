#!/usr/bin/env bash
# The real program under an X server: intro, shell, the window's icons, the title-bar exit, the settings file, every way
# of closing (Alt+F4 over the intro too), a start under a file-size limit, a lost X server.
# Usage: window_test.sh PROGRAM DATATOOL DATADIR (run inside xvfb-run; the no-display case unsets DISPLAY itself).
set -uo pipefail
program=$1
datatool=$2
data=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program runs in a copy of the data folder, windowed, so that clicks land by window coordinates.
if ! find "$data/clp" -ipath '*facetrun/gst.clp' | grep -q .; then
  echo "SKIP: the data folder $data is not complete yet"
  exit 77
fi
cp -r "$data/." "$work/"
rm -f "$work/tilebox.cfg"
rm -rf "$work/save"
printf 'WindowMode = 0\n' >"$work/settings.txt"
"$datatool" seal settings "$work/settings.txt" "$work/tilebox.cfg" || { echo "FAIL: seal"; exit 1; }
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Starts the program (under a file-size limit of two blocks when told "limited": the limit holds for
# the program only, the shell of this script goes on writing as usual) and sets pid and wid once its
# window is mapped. The window is looked for over one X connection opened before the program starts
# (find_window.py says why).
start() {
  rm -f "$work/ready" "$work/pid"
  python3 "$here/find_window.py" "$work/ready" "$work/pid" 30 >"$work/wid" &  # 30 s: a loaded CI machine may take a while
  local finder=$!
  while [ ! -e "$work/ready" ] && kill -0 "$finder" 2>/dev/null; do sleep 0.05; done
  if [ "${1:-}" = limited ]; then
    (ulimit -f 2 && exec "$program") >"$work/out.txt" 2>&1 &
  else
    "$program" >"$work/out.txt" 2>&1 &
  fi
  pid=$!
  echo "$pid" >"$work/pid"
  wait "$finder"
  wid=$(cat "$work/wid")
  [ -n "$wid" ] && return 0
  if kill -0 "$pid" 2>/dev/null; then
    fail "${1:-} no window appeared within 30 s: the program runs with $(xdotool search --pid "$pid" 2>/dev/null | wc -l) windows, none visible by its title ($(tr '\n' ' ' <"$work/out.txt"))"
    kill -KILL "$pid" 2>/dev/null
  else
    wait "$pid"
    fail "${1:-} no window appeared: the program ended with code $? ($(tr '\n' ' ' <"$work/out.txt"))"
  fi
  return 1
}

# Waits for the program to end and checks its exit code (0 unless given).
expect_exit() {
  local how=$1 want=${2:-0}
  for _ in $(seq 150); do  # generous: a loaded machine may take a while to save and close
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$how: still running"
    kill -KILL "$pid"
  fi
  wait "$pid"
  local rc=$?
  [ "$rc" -eq "$want" ] || fail "$how: exit code $rc ($(tr '\n' ' ' <"$work/out.txt"))"
}


echo "== intro, shell, exit button and the settings file"
if start; then
  [ "$(xdotool getwindowname "$wid")" = "Tumbletile Grand Collection" ] || fail "title"
  # The window manager finds the class's two icons, the large and the small.
  icons=$(xprop -id "$wid" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
  [ "$icons" = "Icon (128 x 128) Icon (32 x 32) " ] || fail "window icons: '$icons'"
  size() { xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
  [ "$(size)" = 400x400 ] || fail "intro window $(size)"
  sleep 0.5
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  xdotool key --clearmodifiers space
  for _ in $(seq 200); do [ "$(size)" = 800x600 ] && break; sleep 0.1; done
  [ "$(size)" = 800x600 ] || fail "shell window $(size)"
  sleep 1.5
  info=$(xwininfo -id "$wid")
  left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  import -window root "$work/shot.png"
  cp "$work/shot.png" "${TILEBOX_SHOT:-/dev/null}" 2>/dev/null || true
  # The picker lies over the tile grid: the picture is neither empty nor one colour.
  colours=$(convert "$work/shot.png" -crop "800x600+${left}+${top}" +repage -format '%k' info:)
  [ "$colours" -gt 50 ] || fail "shell picture has $colours colours"
  # Esc closes the picker and starts the kind it preselected (a first start preselects one of six
  # at random; a kind not built yet starts nothing); the exit button is the right-most title-bar
  # button, 10 pixels from the edge, at y 9. On a loaded machine the picker may open late and take
  # the first Esc or click: then both are given again.
  for _ in 1 2 3 4; do
    xdotool key --clearmodifiers Escape
    sleep 1.5
    xdotool mousemove --window "$wid" 778 21
    sleep 0.3
    xdotool click 1
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null || break
  done
  expect_exit "exit button"
  keys=$("$datatool" keys settings tilebox.cfg) || fail "tilebox.cfg does not unseal"
  # GameKind is written only when a game was running: then GameIndex names its family.
  if grep -q '^GameKind=' <<<"$keys"; then
    expected="Animation DirectSound GameIndex GameKind GlobalAutosave Music MusicVolume PlayerName Sound SoundVolume WindowMode"
    grep -qxE 'GameIndex=[012]' <<<"$keys" || fail "GameIndex: $keys"
  else
    expected="Animation DirectSound GameIndex GlobalAutosave Music MusicVolume PlayerName Sound SoundVolume WindowMode"
    grep -qx 'GameIndex=-1' <<<"$keys" || fail "GameIndex: $keys"
  fi
  [ "$(cut -d= -f1 <<<"$keys" | tr '\n' ' ' | sed 's/ $//')" = "$expected" ] || fail "keys: $keys"
  grep -qx 'WindowMode=0' <<<"$keys" || fail "WindowMode: $keys"
fi

echo "== window close request"
if start; then
  python3 "$here/close_request.py" "$wid" || fail "close request not sent"
  expect_exit "window close"
fi

echo "== Alt+F4 on the shell"
if start; then
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  sleep 0.3
  xdotool key --clearmodifiers space
  sleep 1.5
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  sleep 0.2
  xdotool key --clearmodifiers alt+F4
  expect_exit "Alt+F4"
fi

# Alt+F4 is the window's close from the first picture on: pressed over the intro, at any moment of
# it, the program ends at once with code 0 (the intro closes on a key only after Alt's release).
echo "== Alt+F4 during the intro"
for delay in 0.8 1.5 2.2 3 3.8 4.5; do
  if start; then
    sleep "$delay"
    xdotool windowfocus "$wid" 2>/dev/null
    xdotool key --clearmodifiers alt+F4
    expect_exit "Alt+F4 $delay s into the intro"
  fi
done

# Under a file-size limit the program starts and plays (nothing it writes at start-up ends it); the
# save file is larger than the limit, so the save at exit fails and says so, and the old copy stays.
echo "== under ulimit -f 2"
cp tilebox.cfg "$work/limited.cfg"
rm -rf save
# The picker preselects Collector, whose save (board and top 10) is larger than the limit.
printf 'WindowMode = 0\nGameIndex = 1\nGameKind = 0\n' >"$work/collector.txt"
"$datatool" seal settings "$work/collector.txt" tilebox.cfg || fail "seal"
if start limited; then
  sleep 0.5
  xdotool windowfocus "$wid" 2>/dev/null
  xdotool key --clearmodifiers space
  # Esc starts the kind the picker preselected once the picker stands; a few clicks on its board play it.
  python3 "$here/wait_screen.py" "$wid" picker || fail "ulimit -f 2: no picker"
  xdotool key --clearmodifiers Escape
  python3 "$here/wait_screen.py" "$wid" board || fail "ulimit -f 2: no board after Esc"
  for spot in "100 100" "300 300" "200 450" "450 150"; do
    xdotool mousemove --window "$wid" $spot click 1
    sleep 0.4
  done
  kill -0 "$pid" 2>/dev/null || fail "ulimit -f 2: the program ended while playing"
  xdotool key --clearmodifiers alt+F4
  expect_exit "ulimit -f 2"
  grep -q "could not save the file \"save/.*\" as it closed" "$work/out.txt" ||
    fail "ulimit -f 2: no failed save at exit ($(tr '\n' ' ' <"$work/out.txt"))"
  grep -q "goes on" "$work/out.txt" && fail "ulimit -f 2: the exit's notice says the game goes on"
fi
cp "$work/limited.cfg" tilebox.cfg

# A termination signal, or the terminal closing under the program, closes it as the window's close
# does: the settings are written.
for sig in TERM HUP; do
  echo "== SIG$sig"
  touch -d @0 tilebox.cfg
  if start; then
    kill -"$sig" "$pid"
    expect_exit "SIG$sig"
    [ "$(stat -c %Y tilebox.cfg)" -gt 0 ] || fail "SIG$sig: settings not saved"
  fi
done

echo "== the X server goes away"
# On an X server of its own, which ends under the program: it saves as on a close and ends with
# exit code 1 instead of waiting on the dead connection.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display.txt" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display.txt" ] && break; sleep 0.1; done
if [ -s "$work/display.txt" ]; then
  outer=$DISPLAY
  export DISPLAY=:$(cat "$work/display.txt")
  touch -d @0 tilebox.cfg
  if start; then
    sleep 1
    kill -TERM "$xvfb"
    expect_exit "X server gone" 1
    [ "$(stat -c %Y tilebox.cfg)" -gt 0 ] || fail "X server gone: settings not saved"
  fi
  export DISPLAY=$outer
else
  fail "no X server of its own"
fi
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null

echo "== no display"
env -u DISPLAY -u WAYLAND_DISPLAY "$program" >"$work/out.txt" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "no display: exit code $rc"
grep -q "Can't create window" "$work/out.txt" || fail "no display: message missing ($(cat "$work/out.txt"))"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
