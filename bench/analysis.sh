#!/usr/bin/env bash
# Media analysis against the decode-bound floor, on a 10-minute 1080p25 clip (x264 ultrafast,
# AAC): the scene cuts against ffmpeg decoding and shrinking every picture to 48x27 grey, and the
# sound envelope against ffmpeg decoding the sound through astats. Rounds alternate so a busy
# machine weighs on both sides. Prints the times and both ratios. Target: each ratio <= 1.2.
# The clip is made once into the work folder and kept there for later runs.
# Usage: bench/analysis.sh [rounds, default 1] [work folder, default build/bench-analysis]
set -euo pipefail
cd "$(dirname "$0")/.."

rounds="${1:-1}"
work="$(realpath -m "${2:-build/bench-analysis}")"
seconds=600
clip="$work/clip.mp4"

cmake --build build --target analysis_bench >/dev/null
mkdir -p "$work"
if [ ! -s "$clip" ]; then
  ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=s=1920x1080:r=25:d=$seconds" \
    -f lavfi -i "sine=r=48000:d=$seconds" -c:v libx264 -preset ultrafast -c:a aac "$clip.part.mp4"
  mv "$clip.part.mp4" "$clip"
fi

now() { date +%s.%N; }
elapsed() { LC_ALL=C awk -v a="$1" -v s="$2" -v e="$3" 'BEGIN { printf "%.3f", a + e - s }'; }
run_side() {
  case "$1" in
  cuts) build/bench/analysis_bench cuts "$clip" "$seconds" >/dev/null ;;
  cuts_floor) ffmpeg -v error -nostdin -i "$clip" -an -vf scale=48:27,format=gray -f null - ;;
  envelope) build/bench/analysis_bench envelope "$clip" >/dev/null ;;
  envelope_floor) ffmpeg -v error -nostdin -i "$clip" -vn -af astats -f null - ;;
  esac
}

declare -A total=([cuts]=0 [cuts_floor]=0 [envelope]=0 [envelope_floor]=0)
for ((i = 1; i <= rounds; i++)); do
  if ((i % 2)); then order="cuts cuts_floor envelope envelope_floor"; else order="cuts_floor cuts envelope_floor envelope"; fi
  for side in $order; do
    start=$(now)
    run_side "$side"
    end=$(now)
    total[$side]=$(elapsed "${total[$side]}" "$start" "$end")
  done
done

LC_ALL=C awk -v c="${total[cuts]}" -v cf="${total[cuts_floor]}" -v e="${total[envelope]}" \
  -v ef="${total[envelope_floor]}" -v n="$rounds" 'BEGIN {
  printf "scene cuts:                 %.2f s a round\n", c / n
  printf "decode to 48x27 grey:       %.2f s a round\n", cf / n
  printf "ratio: %.3f (target <= 1.2)\n", c / cf
  printf "sound envelope:             %.2f s a round\n", e / n
  printf "decode sound through astats: %.2f s a round\n", ef / n
  printf "ratio: %.3f (target <= 1.2)\n", e / ef
}'
