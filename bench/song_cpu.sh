#!/usr/bin/env bash
# CPU use of the `tilebox` window at rest at the picker with music on, for each song of the data
# folder: the song plays in a copy of the folder where every song file is that song.
# Usage: bench/song_cpu.sh [PROGRAM] [SECONDS] DATA_FOLDER [SONG...] (default: every song of the folder).
# Prints one line a song: "NAME CPU% SPREAD AUDIO_THREAD% WAKE-UPS/S THREADS", the run of the median
# figure of BENCH_RUNS runs (default 3) of bench/idle_cpu.sh, and the spread of the figures.
# BENCH_JOBS songs are measured at once (default 1); the figures are the program's own CPU time.
set -euo pipefail
program=$(realpath "${1:-build/app/tilebox}")
seconds=${2:-10}
data=$(realpath "$3")
shift 3 || true
songs=("$@")
[ ${#songs[@]} -gt 0 ] || songs=($(cd "$data/music" && ls *.mid | sed 's/\.mid$//'))
runs=${BENCH_RUNS:-3}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {
  local song=$1 folder=$work/$1 i
  cp -r "$data" "$folder"
  for f in "$folder"/music/*.mid; do cp "$data/music/$song.mid" "$f"; done
  for ((i = 0; i < runs; i++)); do
    env SDL_AUDIODRIVER=dummy TILEBOX_IDLE_SETTLE=14 ${BENCH_CPUS:+TILEBOX_IDLE_CPUS=$BENCH_CPUS} \
      "$here/idle_cpu.sh" "$program" "$seconds" "$folder" 2>/dev/null |
      awk '/ window: / {cpu = $3} /^wake-ups:/ {wakes = $2} /^threads:/ {threads = $2} /thread SDLAudio/ {audio = $4; sub(/,$/, "", audio)}
           END {sub(/%/, "", cpu); print cpu, audio ? audio : "0%", wakes, threads}'
  done | sort -g | awk -v song="$song" '{ line[NR] = $0; cpu[NR] = $1 }
    END { split(line[int((NR + 1) / 2)], f, " "); print song, f[1] "%", cpu[1] "-" cpu[NR] "%", f[2], f[3], f[4] }' \
    >"$work/$song.row"
}
jobs=${BENCH_JOBS:-1}
for song in "${songs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  measure "$song" &
done
wait
for song in "${songs[@]}"; do cat "$work/$song.row"; done
