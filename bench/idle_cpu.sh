#!/usr/bin/env bash
# CPU use of the idle `tilebox` window under a virtual X server: 10 s at its 30 ms ticks, and the
# program's peak resident memory. Usage: bench/idle_cpu.sh [PROGRAM] [SECONDS] [DATA_FOLDER]; the
# program runs in a fresh copy of DATA_FOLDER (else in an empty folder). TILEBOX_IDLE_SETTLE: seconds
# waited before measuring (default 1). The target is under 2% of one core.
set -euo pipefail
program=$(realpath "${1:-build/app/tilebox}")
seconds=${2:-10}
data=${3:+$(realpath "$3")}

if [ -z "${TILEBOX_IDLE_INNER:-}" ]; then
  TILEBOX_IDLE_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$program" "$seconds" ${data:+"$data"}
fi

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
[ -n "$data" ] && cp -r "$data"/. "$work"
cd "$work"
"$program" &
pid=$!
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Tumbletile Grand Collection$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep "${TILEBOX_IDLE_SETTLE:-1}"  # let start-up settle (8 s passes the intro too)

# Time on a processor in nanoseconds, summed over the program's threads.
ticks() { cat /proc/"$pid"/task/*/schedstat | awk '{ns += $1} END {printf "%d", ns}'; }
before=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks)
end=$(date +%s.%N)
peak=$(awk '/^VmHWM:/ {printf "%d", $2 / 1024}' /proc/"$pid"/status)
kill -TERM "$pid"
wait "$pid" || true
awk -v t=$((after - before)) -v s="$start" -v e="$end" \
  'BEGIN { printf "idle window: %.2f%% of one core over %.1f s\n", 100 * t / 1e9 / (e - s), e - s }'
echo "peak memory: $peak MiB resident"
