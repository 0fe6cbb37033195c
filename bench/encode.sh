#!/usr/bin/env bash
# Title encode overhead: a 20 s 1080p source made into a PAL DVD title through the title job
# builder and the encode runner, against the very same ffmpeg arguments run by hand. Rounds
# alternate so a busy machine weighs on both sides. Prints both times and their ratio.
# Target: runner / by hand <= 1.03.
# Usage: bench/encode.sh [rounds, default 3] [work folder, default build/bench-encode]
set -euo pipefail
cd "$(dirname "$0")/.."

rounds="${1:-3}"
work="$(realpath -m "${2:-build/bench-encode}")"
seconds=20

cmake --build build --target encode_bench >/dev/null
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=s=1920x1080:r=25:d=$seconds" \
  -f lavfi -i "sine=r=48000:d=$seconds" -c:v libx264 -preset ultrafast -c:a aac "$work/source.mkv"

build/bench/encode_bench args "$work/source.mkv" "$seconds" "$work/hand.mpg" > "$work/args"

now() { date +%s.%N; }
elapsed() { LC_ALL=C awk -v a="$1" -v s="$2" -v e="$3" 'BEGIN { printf "%.3f", a + e - s }'; }
through_runner() { build/bench/encode_bench run "$work/source.mkv" "$seconds" "$work/runner.mpg" > /dev/null; }
by_hand() { xargs -0 -a "$work/args" ffmpeg > /dev/null; }

# Both sides timed from outside, process start included; the side that goes first alternates.
runner=0
hand=0
for ((i = 1; i <= rounds; i++)); do
  for side in $( ((i % 2)) && echo "runner hand" || echo "hand runner"); do
    start=$(now)
    if [ "$side" = runner ]; then through_runner; else by_hand; fi
    end=$(now)
    if [ "$side" = runner ]; then runner=$(elapsed "$runner" "$start" "$end"); else hand=$(elapsed "$hand" "$start" "$end"); fi
  done
done

LC_ALL=C awk -v r="$runner" -v h="$hand" -v n="$rounds" 'BEGIN {
  printf "through mediaJob and the runner: %.2f s a round\n", r / n
  printf "same arguments by hand:          %.2f s a round\n", h / n
  printf "ratio: %.3f (target <= 1.03)\n", r / h
}'
