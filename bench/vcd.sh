#!/usr/bin/env bash
# Video CD sectors from one MPEG-1 stream (generated once into the scratch folder) against
# vcdimager making a whole Video CD image of the same stream. Ours builds every pack's form-2
# sector with its EDC, 300 form-1 sectors with EDC and parity, and finds a chapter pack every
# 10 s; vcdimager does the same sector work plus its own stream analysis. Best of three rounds
# each, taking turns. Prints the time ratios ours/vcdimager (wall and processor). Target: <= 1.0.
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

# Wall time suffers on a busy machine, so the processor time (user + system) is kept as well.
best_ours=""
best_theirs=""
cpu_ours=""
cpu_theirs=""
measure() { # prints "wall cpu" in seconds for the command
  /usr/bin/time -o "$scratch/time.txt" -f "%e %U %S" "$@" >/dev/null 2>&1
  LC_ALL=C awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$scratch/time.txt"
}
keep_best() { # current best, new value -> smaller of the two
  LC_ALL=C awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b < a) print b; else print a }'
}
time_ours() {
  read -r wall cpu < <(measure build/bench/vcd_bench "$stream" "$scratch/ours.bin")
  rm -f "$scratch/ours.bin"
  best_ours=$(keep_best "$best_ours" "$wall")
  cpu_ours=$(keep_best "$cpu_ours" "$cpu")
}
time_theirs() {
  read -r wall cpu < <(measure vcdimager -t vcd2 -c "$scratch/theirs.cue" -b "$scratch/theirs.bin" "$stream")
  rm -f "$scratch/theirs.bin" "$scratch/theirs.cue"
  best_theirs=$(keep_best "$best_theirs" "$wall")
  cpu_theirs=$(keep_best "$cpu_theirs" "$cpu")
}
for round in $(seq 1 "$rounds"); do
  if ((round % 2)); then time_ours; time_theirs; else time_theirs; time_ours; fi
done

LC_ALL=C awk -v o="$best_ours" -v t="$best_theirs" -v co="$cpu_ours" -v ct="$cpu_theirs" -v s="$(stat -c %s "$stream")" 'BEGIN {
  printf "stream: %.0f MB\n", s / 1e6
  printf "ours:      %.2f s wall, %.2f s processor\n", o, co
  printf "vcdimager: %.2f s wall, %.2f s processor\n", t, ct
  printf "time ratio ours/vcdimager: %.2f wall, %.2f processor (target <= 1.0)\n", o / t, co / ct
}'
