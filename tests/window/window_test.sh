#!/usr/bin/env bash
# The real program under an X server: intro, shell, the window's icons, the title-bar exit, the settings file, every way
# of closing (Alt+F4 over the intro too), a start under a file-size limit, a lost X server.
# A message box the program shows is met as a player meets it: found, looked at, given its OK.
# Usage: window_test.sh PROGRAM DATATOOL DATADIR EXITPROBE [SHOTDIR] (inside an X server; the no-display
# case unsets DISPLAY itself). TILEBOX_BOXES tells whether this server can show message boxes
# ("shown", as a desktop does, the default) or not ("none": no font to draw one with); the text of
# a box is on standard error either way. TILEBOX_XVFB_ARGS: the arguments of a server of the same
# kind (on_xvfb.sh sets both). EXITPROBE is a library that notes every process calling
# exit() (tests/window/exit_probe.c).
set -uo pipefail
program=$1
datatool=$2
data=$3
probe=$4
shots=${5:-}
boxes=${TILEBOX_BOXES:-shown}
here=$(cd "$(dirname "$0")" && pwd)
[ -z "$shots" ] || { mkdir -p "$shots" && rm -f "$shots"/*.png; }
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
    (ulimit -f 2 && TILEBOX_EXIT_PROBE="$work/exits.txt" LD_PRELOAD="$probe" exec "$program") >"$work/out.txt" 2>&1 &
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
cp tilebox.cfg "$work/limited.cfg"
# The picker preselects Collector, whose save (board and top 10) is larger than the limit.
printf 'WindowMode = 0\nGameIndex = 1\nGameKind = 0\n' >"$work/collector.txt"
"$datatool" seal settings "$work/collector.txt" "$work/collector.cfg" || fail "seal"

# Starts the program under the limit and plays Collector a little; then the window's close, whose
# save fails and is told of. Returns once the close is given.
play_limited() {
  rm -rf save
  rm -f "$work/exits.txt"
  cp "$work/collector.cfg" tilebox.cfg
  start limited || return 1
  sleep 0.5
  xdotool windowfocus "$wid" 2>/dev/null
  xdotool key --clearmodifiers space
  # Esc starts the kind the picker preselected once the picker stands; a few clicks on its board play it.
  python3 "$here/wait_screen.py" "$wid" picker || fail "$1: no picker"
  xdotool key --clearmodifiers Escape
  python3 "$here/wait_screen.py" "$wid" board || fail "$1: no board after Esc"
  for spot in "100 100" "300 300" "200 450" "450 150"; do
    xdotool mousemove --window "$wid" $spot click 1
    sleep 0.4
  done
  kill -0 "$pid" 2>/dev/null || fail "$1: the program ended while playing"
  xdotool key --clearmodifiers alt+F4
}

# The notice of the failed save, on standard error and, where boxes show, in a box.
said_failed_save() {
  grep -q "could not save the file \"save/.*\" as it closed" "$work/out.txt" ||
    fail "$1: no failed save at exit ($(tr '\n' ' ' <"$work/out.txt"))"
  grep -q "goes on" "$work/out.txt" && fail "$1: the exit's notice says the game goes on"
}

# The box's copy of the program (SDL draws the box in a child process) while the box shows.
box_copy() { pgrep -P "$pid" | head -1; }

# True when the process is gone (ended and reaped, or a zombie about to be).
ended() { [ ! -e "/proc/$1" ] || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }

echo "== under ulimit -f 2"
if play_limited "ulimit -f 2"; then
  if [ "$boxes" = shown ]; then
    # The notice waits in a box for its OK, which the player gives.
    python3 "$here/message_box.py" answer "${shots:-$work}/ulimit-box.png" 20
    case $? in
      1) fail "ulimit -f 2: no message box came" ;;
      2) fail "ulimit -f 2: the box did not take its OK" ;;
    esac
  else
    box=$(python3 "$here/message_box.py" shown 3) && fail "ulimit -f 2: a box ($box) came where none can show"
  fi
  expect_exit "ulimit -f 2"
  said_failed_save "ulimit -f 2"
fi

if [ "$boxes" = shown ]; then
  # A termination signal while the box waits closes it as its OK would, and the program goes on
  # closing: no process of it stays.
  echo "== SIGTERM while a box waits"
  if play_limited "SIGTERM at a box"; then
    if box=$(python3 "$here/message_box.py" shown 20); then
      copy=$(box_copy)
      python3 "$here/message_box.py" look "$box" "${shots:-$work}/sigterm-box.png" >/dev/null 2>&1
      kill -TERM "$pid"
      python3 "$here/message_box.py" gone "$box" 10 || fail "SIGTERM at a box: the box stayed"
      expect_exit "SIGTERM at a box"
      [ -n "$copy" ] || fail "SIGTERM at a box: no process of the box found"
      [ -n "$copy" ] && ! ended "$copy" && { fail "SIGTERM at a box: the box's process $copy outlived the program"; kill -KILL "$copy"; }
      said_failed_save "SIGTERM at a box"
    else
      fail "SIGTERM at a box: no message box came"
      kill -KILL "$pid"
    fi
  fi

  # The program killed while its box waits: the box's process ends with it.
  echo "== SIGKILL while a box waits"
  if play_limited "SIGKILL at a box"; then
    if box=$(python3 "$here/message_box.py" shown 20); then
      copy=$(box_copy)
      kill -KILL "$pid"
      wait "$pid" 2>/dev/null
      python3 "$here/message_box.py" gone "$box" 10 || fail "SIGKILL at a box: the box stayed"
      for _ in $(seq 50); do [ -z "$copy" ] || ended "$copy" && break; sleep 0.1; done
      [ -n "$copy" ] && ! ended "$copy" && { fail "SIGKILL at a box: the box's process $copy outlived the program"; kill -KILL "$copy"; }
    else
      fail "SIGKILL at a box: no message box came"
      kill -KILL "$pid"
    fi
  fi
fi
cp "$work/limited.cfg" tilebox.cfg

# A termination signal, or the terminal closing under the program, closes it as the window's close
# does: the settings are written. A second signal 1 ms after the first (a closing terminal hangs up
# twice) asks for the same close.
for sig in TERM HUP TERM2 HUP2; do
  echo "== SIG$sig"
  touch -d @0 tilebox.cfg
  if start; then
    kill -"${sig%2}" "$pid"
    [ "$sig" = "${sig%2}" ] || { sleep 0.001; kill -"${sig%2}" "$pid"; }
    expect_exit "SIG$sig"
    [ "$(stat -c %Y tilebox.cfg)" -gt 0 ] || fail "SIG$sig: settings not saved"
    ! ls -- *.tmp* save/*.tmp* >/dev/null 2>&1 || fail "SIG$sig: temporaries left ($(ls -- *.tmp* save/*.tmp* 2>/dev/null))"
  fi
done

# On an X server of its own (started as this one was, with or without fonts), which ends under the
# program: it saves as on a close and ends with exit code 1 instead of waiting on the dead
# connection. Where boxes show, the server also goes away under a box: the box's process ends at
# once, without the program's exit-time clean-up (it has none of the threads that clean-up waits
# for), and no process of the program stays.
own_server() {
  rm -f "$work/display.txt"
  # shellcheck disable=SC2086  # the server's arguments are words
  Xvfb -displayfd 3 -nolisten tcp -noreset ${TILEBOX_XVFB_ARGS:--screen 0 1024x768x24} 3>"$work/display.txt" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display.txt" ] && break; sleep 0.1; done
  [ -s "$work/display.txt" ] || { fail "no X server of its own"; return 1; }
  outer=$DISPLAY
  export DISPLAY=:$(cat "$work/display.txt")
}
end_own_server() {
  export DISPLAY=$outer
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
}

echo "== the X server goes away"
if own_server; then
  touch -d @0 tilebox.cfg
  if start; then
    sleep 1
    kill -TERM "$xvfb"
    expect_exit "X server gone" 1
    [ "$(stat -c %Y tilebox.cfg)" -gt 0 ] || fail "X server gone: settings not saved"
  fi
  end_own_server
fi

if [ "$boxes" = shown ]; then
  echo "== the X server goes away under a box"
  if own_server; then
    if play_limited "X server gone at a box"; then
      if box=$(python3 "$here/message_box.py" shown 20); then
        copy=$(box_copy)
        kill -TERM "$xvfb"
        expect_exit "X server gone at a box" 1
        for _ in $(seq 50); do [ -z "$copy" ] || ended "$copy" && break; sleep 0.1; done
        [ -n "$copy" ] && ! ended "$copy" && { fail "X server gone at a box: the box's process $copy stayed"; kill -KILL "$copy"; }
        [ -n "$copy" ] && grep -qx "exit $copy" "$work/exits.txt" 2>/dev/null &&
          fail "X server gone at a box: the box's process ran the program's exit-time clean-up"
        [ -z "$copy" ] && fail "X server gone at a box: no process of the box found"
      else
        fail "X server gone at a box: no message box came"
        kill -KILL "$pid"
      fi
    fi
    end_own_server
  fi
  cp "$work/limited.cfg" tilebox.cfg
fi

echo "== no display"
env -u DISPLAY -u WAYLAND_DISPLAY "$program" >"$work/out.txt" 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "no display: exit code $rc"
# The message, and beside it the windowing library's reason.
grep -q "^Can't create window (.\+)$" "$work/out.txt" || fail "no display: message missing ($(cat "$work/out.txt"))"

# A tile-collapse rule file that cannot be read ends the start with a failure code, its message
# on standard error where no box can show.
echo "== no tile-collapse rule file"
mv cfg/tumbletile.cfg "$work/rules.keep"
env -u DISPLAY -u WAYLAND_DISPLAY "$program" >"$work/out.txt" 2>&1
rc=$?
mv "$work/rules.keep" cfg/tumbletile.cfg
[ "$rc" -eq 1 ] || fail "no tile-collapse rule file: exit code $rc"
grep -q 'Unable loading game resources! ("cfg/tumbletile.cfg")' "$work/out.txt" ||
  fail "no tile-collapse rule file: message missing ($(cat "$work/out.txt"))"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
