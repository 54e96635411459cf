#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, as `xvfb-run -a -s ARGS COMMAND...` does, but safe
# to start many at once: xvfb-run -a picks a free display number without holding it while its server
# starts, so two runs started together can take the same number, and the client of one is refused by
# the other's server ("Authorization required"). Here the number is picked and the server started
# under a lock that is let go once the server listens. The server does not reset when its last
# client leaves (-noreset): while it resets it refuses the clients that connect, and a program
# started just after another ended would be refused now and then ("Can't create window").
# The command learns what server it runs on: TILEBOX_XVFB_ARGS holds the server's arguments (for a
# second server of the same kind) and TILEBOX_BOXES whether message boxes can show there: "none"
# on a server with only its built-in fonts (-fp built-ins), where no box can be drawn, else "shown",
# as on a desktop. TILEBOX_SERVER_FONTS=none in the caller's environment gives every server only
# its built-in fonts.
# Usage: on_xvfb.sh [-a] [-s "SERVER ARGS"] COMMAND...
set -euo pipefail
server_args=""
while [ $# -gt 0 ]; do
  case "$1" in
    -a) shift ;;
    -s) server_args=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ "${TILEBOX_SERVER_FONTS:-}" = none ] && [[ $server_args != *"-fp built-ins"* ]]; then
  server_args="$server_args -fp built-ins"
fi

exec 9>"${TMPDIR:-/tmp}/.tilebox-xvfb.lock"
flock 9
n=300  # above the numbers xvfb-run -a takes (from 99 up)
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
# shellcheck disable=SC2086  # the server's arguments are words
Xvfb ":$n" $server_args -nolisten tcp -noreset >/dev/null 2>&1 9>&- &
server=$!
# The server is ended when the command ends; one that has not gone 10 s after SIGTERM is killed, and
# says so, so that a server slow to close never holds the test past its end.
stop_server() {
  kill "$server" 2>/dev/null || return 0
  for _ in $(seq 200); do
    kill -0 "$server" 2>/dev/null || { wait "$server" 2>/dev/null || true; return 0; }
    sleep 0.05
  done
  echo "on_xvfb.sh: the X server :$n did not end 10 s after SIGTERM; killed" >&2
  kill -KILL "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
}
trap stop_server EXIT
for _ in $(seq 200); do
  [ -e "/tmp/.X11-unix/X$n" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "on_xvfb.sh: the X server :$n did not start" >&2
    exit 1
  fi
  sleep 0.05
done
flock -u 9
exec 9>&-

export DISPLAY=":$n"
unset XAUTHORITY
export TILEBOX_XVFB_ARGS="$server_args"
if [[ $server_args == *"-fp built-ins"* ]]; then export TILEBOX_BOXES=none; else export TILEBOX_BOXES=shown; fi
set +e
"$@"
exit $?
