#!/usr/bin/env bash
# The pack's performance figures in one table, each beside its target: builds in release mode in a
# build folder of its own (build-release), then measures frame cost, the data generator, start-up,
# CPU use and presents per second of the real window under Xvfb (at rest and in a demo) and peak
# memory. Usage: bench/run.sh [SECONDS_OF_CPU_WINDOW]. Settings from the environment: JOBS (build
# jobs), BENCH_RUNS (measurements of each CPU row, the median shown; default 3), BENCH_CPUS (a
# processor list for taskset: the measured program runs there only, e.g. an idle core; the X server
# and the other measurements stay where they are), BENCH_JOBS (songs measured at once for the rows of
# music on song by song, bench/song_cpu.sh; default 1).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=build-release
seconds=${1:-10}
jobs=${JOBS:-$(nproc)}
runs=${BENCH_RUNS:-3}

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

echo "== frame cost (Google Benchmark, headless screen of 300 animated clips) and each family's search" >&2
"$dir/bench/tilebox_bench" \
  --benchmark_filter='^BM_(TickBusyScreen|FullRedrawBusyScreen|DirtyRedrawFewChanges|TurnOpponentChoice|FacetRunAllCandidates|GrushFindMove|GrushWholeTurn)' \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_format=json \
  >"$work/frames.json" 2>/dev/null
python3 - "$work/frames.json" >>"$rows" <<'PY'
import json, sys
rows = {  # benchmark: (what, target in microseconds, target text, per what)
    "BM_FullRedrawBusyScreen": ("frame: full redraw of the busy screen", 3000, "well under 3000 us", "tick"),
    "BM_TickBusyScreen/1": ("frame: tick, 300 clips moving, full redraw", 3000, "well under 3000 us", "tick"),
    "BM_TickBusyScreen/3": ("frame: tick, 300 clips moving, dirty rectangles", 3000, "well under 3000 us", "tick"),
    "BM_DirtyRedrawFewChanges": ("frame: tick, 3 small changes, dirty rectangles", 300, "under 300 us", "tick"),
    "BM_TurnOpponentChoice/14": ("Turn opponent: choice on 14 x 14, every cell in a pair", 1000, "under 1000 us",
                                 "choice"),
    "BM_TurnOpponentChoice/20": ("Turn opponent: choice on 20 x 20, every cell in a pair", 2000, "under 2000 us",
                                 "choice"),
    # The searches of the other two families run within one 30 ms tick: each is to take at most a
    # thirtieth of it.
    "BM_FacetRunAllCandidates/61": ("sliding-gem demo: move choice, 44 launches tried, 61 cubes", 1000,
                                    "under 1000 us", "choice"),
    "BM_FacetRunAllCandidates/90": ("sliding-gem demo: move choice, 44 launches tried, 90 cubes", 1000,
                                    "under 1000 us", "choice"),
    "BM_GrushFindMoveFullFieldNoMove": ("rotating rows: move search, full field without a move", 1000,
                                        "under 1000 us", "search"),
    "BM_GrushFindMoveFullFieldEveryCandidateTried": ("rotating rows: move search, full field, every candidate tried",
                                                     1000, "under 1000 us", "search"),
    "BM_GrushFindMoveNewField": ("rotating rows: move search, new field of four colours", 1000, "under 1000 us",
                                 "search"),
    "BM_GrushWholeTurn": ("rotating rows: one turn, rotation to settle (all its ticks)", 1000, "under 1000 us",
                          "turn"),
}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") != "median" or b["run_name"] not in rows:
        continue
    what, target, text, per = rows[b["run_name"]]
    us = b["real_time"] * {"ns": 1e-3, "us": 1, "ms": 1e3}[b["time_unit"]]
    met = "yes" if us < target * (0.5 if text.startswith("well") else 1) else "NO"
    print(f"{what}\t{us:.1f} us per {per}\t{text}\t{met}")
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
# Start-up: from exec to the first window showing its first picture, median of three starts in fresh
# copies of the data folder (no settings, no saves); beside it the main thread's processor time
# until then, which the machine's other load hardly changes.
startups=()
for run in 1 2 3; do
  cp -r "$work/data" "$work/start$run"
  ms=$(cd "$work/start$run" && TILEBOX_PROBE="$root/$dir/first_frame_probe.so" \
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
      out=$PWD/first_frame.txt
      t0=$(date +%s%N)
      SDL_AUDIODRIVER=dummy LD_PRELOAD=$TILEBOX_PROBE TILEBOX_FIRST_FRAME_FILE=$out $1 "$0" >/dev/null 2>&1 &
      pid=$!
      for _ in $(seq 200); do [ -s "$out" ] && break; sleep 0.05; done
      kill -TERM $pid 2>/dev/null; wait $pid 2>/dev/null
      if [ -s "$out" ]; then read -r wall cpu <"$out"; echo $(( (wall - t0) / 1000000 )) $(( cpu / 1000000 )); else echo none none; fi' \
    "$program" "${BENCH_CPUS:+taskset -c $BENCH_CPUS}")
  startups+=("$ms")
done
read -r startup startup_cpu < <(printf '%s\n' "${startups[@]}" | sort -n | sed -n 2p)
row "start-up to the first window showing its picture (median of 3)" "$startup ms (main thread on a processor $startup_cpu ms)" \
  "under 100 ms" "$(awk -v s="$startup" 'BEGIN { print s + 0 < 100 && s != "none" ? "yes" : "NO" }')"

# CPU use of the real window, as "FIGURE PEAK_MIB MAIN_THREAD AUDIO_THREAD PRESENTS_PER_SECOND" (the
# settings of bench/idle_cpu.sh come as NAME=VALUE arguments). The audio thread mixes the music when it
# plays. The machine's other load shows in these percentages; the presents per second do not depend on it.
cpu_use() {
  local out
  out=$(env SDL_AUDIODRIVER=dummy TILEBOX_IDLE_SETTLE=8 TILEBOX_PROBE="$root/$dir/first_frame_probe.so" \
    ${BENCH_CPUS:+TILEBOX_IDLE_CPUS=$BENCH_CPUS} "$@" bench/idle_cpu.sh "$program" "$seconds" "$work/data")
  echo "$out" >&2
  awk '/ window: / {cpu = $3} /^peak memory:/ {peak = $3} /^presents:/ {presents = $2}
       /^wake-ups:/ {wakes = $2} /^threads:/ {threads = $2}
       /thread main / {main = $4} /thread SDLAudio/ {audio = $4}
       END {print cpu, peak, main ? main : "0%", audio ? audio : "0%", presents != "" ? presents : "?",
            wakes != "" ? wakes : "?", threads != "" ? threads : "?"}' <<<"$out"
  # The memory the window holds at the end of the measurement, kept for the memory rows.
  awk '/^memory:/ {print $3, $6, $10}' <<<"$out" >>"$work/memory-$memory_tag"
}
# The same measured $runs times: the run of the median CPU figure, and the spread of the figures.
cpu_median() {
  local results=() i
  for ((i = 0; i < runs; i++)); do results+=("$(cpu_use "$@")"); done
  printf '%s\n' "${results[@]}" | sort -t' ' -k1,1g | awk '{ line[NR] = $0; sub(/%/, "", $1); cpu[NR] = $1 }
    END { split(line[int((NR + 1) / 2)], f, " ")
          print f[1], f[2], f[3], f[4], f[5], cpu[1] "-" cpu[NR] "%", f[6], f[7] }'
}
under() { awk -v c="${1%\%}" -v t="$2" 'BEGIN { print c < t ? "yes" : "NO" }'; }
threads() {
  echo "$1 of one core (main thread $2, audio $3; $4 presents/s; $6 wake-ups/s; $7 threads; $runs runs: $5)"
}
# At rest with music off: under 0.03% of a core and under one wake-up a second.
rests() { awk -v c="${1%\%}" -v w="$2" 'BEGIN { print c < 0.03 && w < 1 ? "yes" : "NO" }'; }
family_name() { case $1 in collapse) echo Collector ;; facetrun) echo "sliding-gem (Unicolor)" ;; grush) echo "rotating-rows (Strip rush)" ;; esac; }

# At rest: after the intro at the picker, and in a game of each family left alone; music on and off.
for music in on off; do
  music_setting=(); [ "$music" = off ] && music_setting=(TILEBOX_IDLE_MUSIC=0)
  # Music on: at most 8 threads; off: at rest (see rests).
  if [ "$music" = on ]; then target="under 1.5%, at most 8 threads"; else target="under 0.03%, under 1 wake-up/s"; fi
  met() { if [ "$music" = on ]; then awk -v c="${1%\%}" -v t="$2" 'BEGIN { print c < 1.5 && t <= 8 ? "yes" : "NO" }'; else rests "$1" "$3"; fi; }
  # The picker is at rest once the intro and the picker's letters have come in.
  memory_tag="picker-$music"
  read -r cpu peak main audio presents spread wakes nthreads < <(cpu_median "${music_setting[@]}" TILEBOX_IDLE_SETTLE=14)
  row "CPU: idle at the picker, music $music, over $seconds s" \
    "$(threads "$cpu" "$main" "$audio" "$presents" "$spread" "$wakes" "$nthreads")" "$target" "$(met "$cpu" "$nthreads" "$wakes")"
  [ "$music" = on ] && peak_on=$peak || peak_off=$peak
  for family in collapse facetrun grush; do
    memory_tag="$family-$music"
    read -r cpu _ main audio presents spread wakes nthreads < <(cpu_median "${music_setting[@]}" TILEBOX_IDLE_SCENE=game \
      TILEBOX_IDLE_FAMILY=$family TILEBOX_IDLE_SETTLE=3)
    row "CPU: at rest in a $(family_name $family) game, music $music, over $seconds s" \
      "$(threads "$cpu" "$main" "$audio" "$presents" "$spread" "$wakes" "$nthreads")" "$target" "$(met "$cpu" "$nthreads" "$wakes")"
  done
done
# Resident, proportional (Pss) and private dirty memory at rest, the median of the runs by private dirty;
# at the picker with music off resident under 34 MiB and private dirty under 15 MiB (Pss depends on
# what else shares the libraries, so it has no target).
memory_row() {  # TAG WHAT
  local rss pss dirty
  read -r rss pss dirty < <(sort -k3,3g "$work/memory-$1" | awk '{ line[NR] = $0 } END { print line[int((NR + 1) / 2)] }')
  if [ "$1" = picker-off ]; then
    row "memory: $2 (resident / Pss / private dirty)" "$rss / $pss / $dirty MiB" "resident under 34, private dirty under 15 MiB" \
      "$(awk -v r="$rss" -v d="$dirty" 'BEGIN { print r < 34 && d < 15 ? "yes" : "NO" }')"
  else
    row "memory: $2 (resident / Pss / private dirty)" "$rss / $pss / $dirty MiB" "none named" "-"
  fi
}
for music in off on; do
  memory_row "picker-$music" "at the picker, music $music"
  for family in collapse facetrun grush; do memory_row "$family-$music" "at rest in a $(family_name $family) game, music $music"; done
done
# Music on at rest at the picker, song by song: every song file of the data folder is that song.
while read -r song cpu spread audio wakes nthreads; do
  row "CPU: idle at the picker, music on, song $song only, over $seconds s" \
    "$cpu of one core (audio $audio; $wakes wake-ups/s; $nthreads threads; $runs runs: $spread)" "under 1.5%" \
    "$(under "$cpu" 1.5)"
done < <(BENCH_RUNS=$runs bench/song_cpu.sh "$program" "$seconds" "$work/data")
row "peak memory: the idle window, music on" "$peak_on MiB" "under 60 MiB" "$(under "$peak_on" 60)"
row "peak memory: the idle window, music off" "$peak_off MiB" "none named" "-"

# A demo of each family, music on.
for family in collapse facetrun grush; do
  memory_tag="demo-$family"
  read -r cpu _ main audio presents spread wakes nthreads < <(cpu_median TILEBOX_IDLE_SCENE=demo TILEBOX_IDLE_FAMILY=$family \
    TILEBOX_IDLE_SETTLE=3)
  row "CPU: in-game, $(family_name $family) demo, music on, over $seconds s" \
    "$(threads "$cpu" "$main" "$audio" "$presents" "$spread" "$wakes" "$nthreads")" "under 3%" "$(under "$cpu" 3)"
done

echo "== the soak: Collector's demo headless for 100,000 ticks" >&2
soak=$("$dir/bench/soak/tilebox-soak" 2>&1 | tee -a /dev/stderr | grep '^soak: RSS start' || true)
read -r soak_start soak_end soak_peak < <(sed -E 's/.*RSS start ([0-9]+) MiB, end ([0-9]+) MiB, peak ([0-9]+) MiB.*/\1 \2 \3/' <<<"$soak") || true
row "memory: Collector demo, 100,000 ticks headless (RSS start / end / peak)" \
  "${soak_start:-?} / ${soak_end:-?} / ${soak_peak:-?} MiB" "end within 64 MiB of start" \
  "$([ -n "$soak" ] && [ $((soak_end - soak_start)) -lt 64 ] && echo yes || echo NO)"

echo
echo "Benchmarks of $(git log -1 --format='%h %cs'), $(nproc) cores, release build${BENCH_CPUS:+, the measured window pinned to processor $BENCH_CPUS}"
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
