#!/usr/bin/env bash
# The pack's performance figures in one table, each beside its target: builds in release mode in a
# build folder of its own (build-release), then measures frame cost, the data generator, start-up,
# CPU use of the real window under Xvfb and peak memory. Usage: bench/run.sh [SECONDS_OF_CPU_WINDOW]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=build-release
seconds=${1:-10}
jobs=${JOBS:-$(nproc)}

scripts/setup.sh --tests
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTILEBOX_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DTILEBOX_TESTS=OFF -DTILEBOX_BENCH=ON >/dev/null
if ! cmake --build "$dir" -j "$jobs" --target tilebox tilebox-data tilebox_bench tilebox-soak >"$dir/build.log" 2>&1; then
  tail -40 "$dir/build.log"
  exit 1
fi
cc -O2 -shared -fPIC -o "$dir/first_frame_probe.so" bench/first_frame_probe.c -ldl

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows=$work/rows.tsv
row() { printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >>"$rows"; }  # what, figure, target, met

echo "== frame cost (Google Benchmark, headless screen of 300 animated clips)" >&2
"$dir/bench/tilebox_bench" --benchmark_filter='^BM_(TickBusyScreen|FullRedrawBusyScreen|DirtyRedrawFewChanges)' \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_format=json \
  >"$work/frames.json" 2>/dev/null
python3 - "$work/frames.json" >>"$rows" <<'PY'
import json, sys
rows = {  # benchmark: (what, target in microseconds, target text)
    "BM_FullRedrawBusyScreen": ("frame: full redraw of the busy screen", 3000, "well under 3000 us"),
    "BM_TickBusyScreen/1": ("frame: tick, 300 clips moving, full redraw", 3000, "well under 3000 us"),
    "BM_TickBusyScreen/3": ("frame: tick, 300 clips moving, dirty rectangles", 3000, "well under 3000 us"),
    "BM_DirtyRedrawFewChanges": ("frame: tick, 3 small changes, dirty rectangles", 300, "under 300 us"),
}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") != "median" or b["run_name"] not in rows:
        continue
    what, target, text = rows[b["run_name"]]
    us = b["real_time"] * {"ns": 1e-3, "us": 1, "ms": 1e3}[b["time_unit"]]
    met = "yes" if us < target * (0.5 if text.startswith("well") else 1) else "NO"
    print(f"{what}\t{us:.1f} us per tick\t{text}\t{met}")
PY

# Wall time and peak resident memory of a command, as "SECONDS KIB".
timed() {
  python3 -c '
import resource, subprocess, sys, time
start = time.monotonic()
code = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL).returncode
print(f"{time.monotonic() - start:.2f} {resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss}")
sys.exit(code)' "$@"
}

echo "== data generator" >&2
read -r gen_s gen_kib < <(timed "$dir/tools/datatool/tilebox-data" build "$work/data")
row "data generator: whole data folder ($(nproc) cores)" "$gen_s s" "under 20 s" \
  "$(awk -v s="$gen_s" 'BEGIN { print s < 20 ? "yes" : "NO" }')"
row "peak memory: data generator" "$((gen_kib / 1024)) MiB" "none named" "-"

echo "== the real window under Xvfb: start-up, idle CPU, memory" >&2
program=$root/$dir/app/tilebox
# Start-up: from exec to the first picture presented, median of three starts in fresh copies of the
# data folder (no settings, no saves).
startups=()
for run in 1 2 3; do
  cp -r "$work/data" "$work/start$run"
  ms=$(cd "$work/start$run" && TILEBOX_PROBE="$root/$dir/first_frame_probe.so" \
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
      out=$PWD/first_frame.txt
      t0=$(date +%s%N)
      SDL_AUDIODRIVER=dummy LD_PRELOAD=$TILEBOX_PROBE TILEBOX_FIRST_FRAME_FILE=$out "$0" >/dev/null 2>&1 &
      pid=$!
      for _ in $(seq 200); do [ -s "$out" ] && break; sleep 0.05; done
      kill -TERM $pid 2>/dev/null; wait $pid 2>/dev/null
      [ -s "$out" ] && echo $(( ($(cat "$out") - t0) / 1000000 )) || echo none' "$program")
  startups+=("$ms")
done
startup=$(printf '%s\n' "${startups[@]}" | sort -n | sed -n 2p)
row "start-up to the first presented frame (median of 3)" "$startup ms" "none named" "-"

# CPU use of the real window, as "FIGURE PEAK_MIB MAIN_THREAD AUDIO_THREAD" (the settings of
# bench/idle_cpu.sh come as NAME=VALUE arguments). The audio thread mixes the music when it plays.
cpu_use() {
  local out
  out=$(env SDL_AUDIODRIVER=dummy TILEBOX_IDLE_SETTLE=8 "$@" bench/idle_cpu.sh "$program" "$seconds" "$work/data")
  echo "$out" >&2
  awk '/ window: / {cpu = $3} /^peak memory:/ {peak = $3}
       /thread main / {main = $NF} /thread SDLAudio/ {audio = $NF}
       END {print cpu, peak, main ? main : "0%", audio ? audio : "0%"}' <<<"$out"
}
under2() { awk -v c="${1%\%}" 'BEGIN { print c < 2 ? "yes" : "NO" }'; }
threads() { echo "$1 of one core (main thread $2, audio $3)"; }

read -r cpu peak main audio < <(cpu_use)
row "CPU: idle window (after the intro, music playing) over $seconds s" "$(threads "$cpu" "$main" "$audio")" \
  "under 2%" "$(under2 "$cpu")"
read -r cpu_off _ main audio < <(cpu_use TILEBOX_IDLE_MUSIC=0)
row "CPU: idle window (after the intro, music off) over $seconds s" "$(threads "$cpu_off" "$main" "$audio")" \
  "under 2%" "$(under2 "$cpu_off")"
read -r cpu_game _ main audio < <(cpu_use TILEBOX_IDLE_SCENE=demo TILEBOX_IDLE_SETTLE=3)
row "CPU: in-game (Collector demo, music playing) over $seconds s" "$(threads "$cpu_game" "$main" "$audio")" \
  "none named" "-"
row "peak memory: the idle window" "$peak MiB" "none named" "-"

echo "== the soak: Collector's demo headless for 100,000 ticks" >&2
soak=$("$dir/bench/soak/tilebox-soak" 2>&1 | tee /dev/stderr | grep '^soak: RSS start' || true)
read -r soak_start soak_end soak_peak < <(sed -E 's/.*RSS start ([0-9]+) MiB, end ([0-9]+) MiB, peak ([0-9]+) MiB.*/\1 \2 \3/' <<<"$soak") || true
row "memory: Collector demo, 100,000 ticks headless (RSS start / end / peak)" \
  "${soak_start:-?} / ${soak_end:-?} / ${soak_peak:-?} MiB" "end within 64 MiB of start" \
  "$([ -n "$soak" ] && [ $((soak_end - soak_start)) -lt 64 ] && echo yes || echo NO)"

echo
echo "Benchmarks of $(git log -1 --format='%h %cs'), $(nproc) cores, release build"
python3 - "$rows" <<'PY'
import sys
rows = [l.rstrip("\n").split("\t") for l in open(sys.argv[1])]
head = ["what", "figure", "target", "met"]
widths = [max(len(r[i]) for r in rows + [head]) for i in range(4)]
line = lambda r: "| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |"
print(line(head))
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for r in rows:
    print(line(r))
PY
