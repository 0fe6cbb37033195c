#!/usr/bin/env bash
# Video CD sectors from one MPEG-1 stream (generated once into the scratch folder) against
# vcdimager making a whole Video CD image of the same stream. Ours builds every pack's form-2
# sector with its EDC, 300 form-1 sectors with EDC and parity, and finds a chapter pack every
# 10 s; vcdimager does the same sector work plus its own stream analysis. Best of three rounds
# each, taking turns. Prints the time ratio ours/vcdimager. Target: ratio <= 1.0.
# Usage: bench/vcd.sh [scratch folder, default build/bench-vcd] [seconds of video, default 120]
set -euo pipefail
cd "$(dirname "$0")/.."

scratch="${1:-build/bench-vcd}"
seconds="${2:-120}"
rounds=3
cmake --build build --target vcd_bench >/dev/null
mkdir -p "$scratch"
stream="$scratch/stream-$seconds.mpg"
if [ ! -f "$stream" ]; then
  ffmpeg -v error -y -f lavfi -i "testsrc=s=352x288:r=25:d=$seconds" -f lavfi -i "sine=d=$seconds" \
    -target pal-vcd "$stream"
fi

now_ns() { date +%s%N; }
best_ours=0
best_theirs=0
time_ours() {
  local start=$(now_ns)
  build/bench/vcd_bench "$stream" "$scratch/ours.bin" >/dev/null
  local t=$(($(now_ns) - start))
  rm -f "$scratch/ours.bin"
  ((best_ours == 0 || t < best_ours)) && best_ours=$t
  return 0
}
time_theirs() {
  local start=$(now_ns)
  vcdimager -t vcd2 -c "$scratch/theirs.cue" -b "$scratch/theirs.bin" "$stream" >/dev/null 2>&1
  local t=$(($(now_ns) - start))
  rm -f "$scratch/theirs.bin" "$scratch/theirs.cue"
  ((best_theirs == 0 || t < best_theirs)) && best_theirs=$t
  return 0
}
for round in $(seq 1 "$rounds"); do
  if ((round % 2)); then time_ours; time_theirs; else time_theirs; time_ours; fi
done

LC_ALL=C awk -v o="$((best_ours / 1000000))" -v t="$((best_theirs / 1000000))" -v s="$(stat -c %s "$stream")" 'BEGIN {
  o /= 1000; t /= 1000
  printf "stream: %.0f MB\n", s / 1e6
  printf "ours:      %.2f s\n", o
  printf "vcdimager: %.2f s\n", t
  printf "time ratio ours/vcdimager: %.2f (target <= 1.0)\n", o / t
}'
