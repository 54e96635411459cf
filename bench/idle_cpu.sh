#!/usr/bin/env bash
# CPU use of the `tilebox` window under a virtual X server, idle or in a game the computer plays, per
# thread and in all, and the program's peak resident memory.
# Usage: bench/idle_cpu.sh [PROGRAM] [SECONDS] [DATA_FOLDER]; the program runs in a fresh copy of
# DATA_FOLDER (else in an empty folder). Settings from the environment:
#   TILEBOX_IDLE_SETTLE  seconds waited before measuring (default 1; 8 passes the intro too)
#   TILEBOX_IDLE_SCENE   idle (default): the window as it stands; game: the intro is skipped and
#                        the family's kind picked and played ("Play!"), then left at rest with the
#                        pointer outside the window; demo: the same with its demo started ("DEMO!");
#                        paused: the game paused (the Pause key; Classic, TILEBOX_IDLE_FAMILY=classic,
#                        is a kind that pauses); resumed: paused, played on (a click), then
#                        Collector started from the menu; help: the help pages (Menu, Help);
#                        moregames: the "More games" tab of those pages; each measured after the
#                        settle time
#   TILEBOX_IDLE_FAMILY  the family of the game or demo: collapse (default: Collector), facetrun
#                        (Unicolor), grush (Strip rush), or a kind of the collapse family: remover
#                        (Remover), classic (Classic), adv (Tumbletile adv) or turn (Turn Play)
#   TILEBOX_IDLE_CPUS    a processor list for taskset: the program runs on those processors only
#                        (the X server stays where it is)
#   TILEBOX_IDLE_PERF    a file: perf records the program's call stacks over the measurement there
#   TILEBOX_PERF_FREQ    samples per second perf takes (default 1000)
#   TILEBOX_PERF_CALLS   how perf takes the call stacks (default -g; "--call-graph dwarf" walks
#                        the stacks of a build without frame pointers)
#   TILEBOX_IDLE_MUSIC   0: the settings file says music off (needs tilebox-data beside the program,
#                        or TILEBOX_DATATOOL); default: the settings the data folder has (music on)
#   TILEBOX_IDLE_SHOT    a PNG file: a screenshot taken halfway through the measurement
#   TILEBOX_IDLE_SMAPS   a file: the program's memory map with each mapping's figures (smaps) is
#                        copied there at the end of the measurement
#   TILEBOX_PROBE        bench/first_frame_probe.c built as a shared object: the presents per second
#                        over the measurement are counted too
# Targets: at rest (picker or game) with music off under 0.03% of one core and under one wake-up a
# second (all threads), with music on under 1.5% and at most 8 threads.
set -euo pipefail
program=$(realpath "${1:-build/app/tilebox}")
seconds=${2:-10}
data=${3:+$(realpath "$3")}
datatool=$(realpath -m "${TILEBOX_DATATOOL:-$(dirname "$program")/../tools/datatool/tilebox-data}")
scene=${TILEBOX_IDLE_SCENE:-idle}
case $scene in idle | game | demo | paused | resumed | help | moregames) ;; *) echo "unknown TILEBOX_IDLE_SCENE: $scene" >&2; exit 2 ;; esac
# The kind's box in the picker, in window coordinates.
case ${TILEBOX_IDLE_FAMILY:-collapse} in
  collapse) kind_box=(60 206) ;;
  facetrun) kind_box=(481 165) ;;
  grush) kind_box=(295 436) ;;
  remover) kind_box=(60 166) ;;
  classic) kind_box=(60 236) ;;
  adv) kind_box=(60 276) ;;
  turn) kind_box=(60 315) ;;
  *) echo "unknown TILEBOX_IDLE_FAMILY: $TILEBOX_IDLE_FAMILY" >&2; exit 2 ;;
esac

if [ -z "${TILEBOX_IDLE_INNER:-}" ]; then
  TILEBOX_IDLE_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$program" "$seconds" ${data:+"$data"}
fi

# A program just built still has its pages waiting to be written to disk, which count as its own
# (private dirty) memory while it runs: written first, they count as the shared file pages they are.
sync "$program"
work=$(mktemp -d)
pid=""
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
[ -n "$data" ] && cp -r "$data"/. "$work"
cd "$work"
if [ "${TILEBOX_IDLE_MUSIC:-}" = 0 ]; then
  printf 'Music=0\n' >"$work/music-off.txt"
  "$datatool" seal settings "$work/music-off.txt" "$work/tilebox.cfg"
fi
pin=(); [ -n "${TILEBOX_IDLE_CPUS:-}" ] && pin=(taskset -c "$TILEBOX_IDLE_CPUS")
if [ -n "${TILEBOX_PROBE:-}" ]; then
  LD_PRELOAD=$TILEBOX_PROBE TILEBOX_PRESENT_COUNT_FILE=$work/presents.txt "${pin[@]}" "$program" &
else
  "${pin[@]}" "$program" &
fi
pid=$!
wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --name '^Tumbletile Grand Collection$' 2>/dev/null | head -1) && [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "no window appeared" >&2; exit 1; }

if [ "$scene" != idle ]; then
  size() { xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
  # A key skips the intro (400 x 400); the shell window is 800 x 600 with the game picker on it.
  for _ in $(seq 100); do
    [ "$(size)" = 800x600 ] && break
    xdotool key --window "$wid" space 2>/dev/null || true
    sleep 0.2
  done
  sleep 2
  # The kind's box in the picker, then "DEMO!" at the bottom left or "Play!" at the bottom right;
  # the pointer is then parked away from the board: on the window's edge during the demo, outside
  # the window at rest (a label under it would tremble, as it should).
  xdotool mousemove --window "$wid" "${kind_box[@]}" click 1
  sleep 0.8
  if [ "$scene" = demo ]; then
    xdotool mousemove --window "$wid" 130 545 click 1
    sleep 0.3
    xdotool mousemove --window "$wid" 795 300
  else
    xdotool mousemove --window "$wid" 653 548 click 1
    sleep 0.3
    xdotool mousemove 0 0
  fi
  # The board uncovers before it takes input.
  [ "$scene" = game ] || [ "$scene" = demo ] || sleep 2
  case $scene in
    paused | resumed)
      xdotool mousemove --window "$wid" 300 300
      sleep 0.5
      xdotool key Pause
      sleep 1
      if [ "$scene" = resumed ]; then
        # Played on, then another kind started from the menu: Menu, Pick Game, Collector, Play!.
        xdotool click 1
        for xy in "690 465" "150 115" "60 206" "653 548"; do
          sleep 3
          xdotool mousemove --window "$wid" $xy
          sleep 0.5
          xdotool click 1
        done
        sleep 3
      fi
      xdotool mousemove 0 0
      ;;
    help | moregames)
      # "Menu" in the side panel, then its "Help"; the "More games" tab beside the page tabs.
      steps=("690 465" "505 365")
      [ "$scene" = moregames ] && steps+=("708 481")
      for xy in "${steps[@]}"; do
        xdotool mousemove --window "$wid" $xy
        sleep 0.5
        xdotool click 1
        sleep 3
      done
      xdotool mousemove 0 0
      ;;
  esac
fi
# At the picker the pointer is parked outside the window too: a word under it would tremble.
[ "$scene" = idle ] && xdotool mousemove 0 0
sleep "${TILEBOX_IDLE_SETTLE:-1}"  # let start-up settle (8 s passes the intro too)

# Time on a processor in nanoseconds and wake-ups (the times the thread was switched in: the
# switches it made waiting and those forced on it) per thread ("TID NS NAME WAKES" lines; the main
# thread is named main), summed at the end.
threads() {
  for t in /proc/"$pid"/task/*; do
    name=$(tr ' ' _ <"$t/comm")
    [ "${t##*/}" = "$pid" ] && name=main
    wakes=$(awk '/^(non)?voluntary_ctxt_switches:/ {n += $2} END {print n + 0}' "$t/status")
    printf '%s %s %s %s\n' "${t##*/}" "$(cut -d' ' -f1 "$t/schedstat")" "$name" "$wakes"
  done 2>/dev/null
}
presents() { tr -d " " 2>/dev/null <"$work/presents.txt" || echo 0; }
before=$(threads)
presents_before=$(presents)
start=$(date +%s.%N)
if [ -n "${TILEBOX_IDLE_SHOT:-}" ]; then
  sleep "$(awk -v s="$seconds" 'BEGIN { print s / 2 }')"
  import -window root "$TILEBOX_IDLE_SHOT"
  sleep "$(awk -v s="$seconds" 'BEGIN { print s / 2 }')"
elif [ -n "${TILEBOX_IDLE_PERF:-}" ]; then
  perf record ${TILEBOX_PERF_CALLS:--g} -F ${TILEBOX_PERF_FREQ:-1000} -p "$pid" -o "$TILEBOX_IDLE_PERF" -- sleep "$seconds" >/dev/null 2>&1
else
  sleep "$seconds"
fi
after=$(threads)
presents_after=$(presents)
end=$(date +%s.%N)
peak=$(awk '/^VmHWM:/ {printf "%d", $2 / 1024}' /proc/"$pid"/status)
# What the program holds at the end of the measurement: resident, proportional (shared pages counted
# by the share of each process that maps them) and private dirty (its own written pages), in MiB.
memory=$(awk '/^(Rss|Pss|Private_Dirty):/ {v[$1] = $2 / 1024}
  END {printf "memory: resident %.1f MiB, Pss %.1f MiB, private dirty %.1f MiB", v["Rss:"], v["Pss:"], v["Private_Dirty:"]}' \
  /proc/"$pid"/smaps_rollup)
[ -n "${TILEBOX_IDLE_SMAPS:-}" ] && cp /proc/"$pid"/smaps "$TILEBOX_IDLE_SMAPS"
kill -TERM "$pid"
wait "$pid" || true
awk -v s="$start" -v e="$end" -v scene="$scene" '
  FNR == NR { was[$1] = $2; woke[$1] = $4; next }
  { d = $2 - was[$1]; total += d; w = $4 - woke[$1]; wakes += w; count++
    if (d > 0) printf "  thread %s (%s): %.3f%%, %.1f wake-ups/s\n", $3, $1, 100 * d / 1e9 / (e - s), w / (e - s) }
  END { printf "%s window: %.3f%% of one core over %.1f s\n", scene, 100 * total / 1e9 / (e - s), e - s
        printf "wake-ups: %.1f per second\n", wakes / (e - s)
        printf "threads: %d\n", count }
' <(echo "$before") <(echo "$after")
echo "peak memory: $peak MiB resident"
echo "$memory"
if [ -n "${TILEBOX_PROBE:-}" ]; then
  awk -v a="$presents_before" -v b="$presents_after" -v s="$start" -v e="$end" \
    'BEGIN { printf "presents: %.1f per second\n", (b - a) / (e - s) }'
fi
