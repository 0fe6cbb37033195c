#!/usr/bin/env bash
# The preview's player cost: CPU time (user + system) of a 1080p title played to its end through
# the disc simulator and its libmpv players, against mpv alone playing the same file, both
# without picture or sound device. Best of three rounds each, taking turns. Prints the ratio
# ours/mpv. Target: ratio <= 1.05.
# Usage: bench/preview.sh [scratch folder, default build/bench-preview] [seconds, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."

scratch="${1:-build/bench-preview}"
seconds="${2:-10}"
rounds=3

cmake --build build --target preview_bench >/dev/null
mkdir -p "$scratch"
clip="$scratch/title-$seconds.mkv"
if [ ! -s "$clip" ]; then
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=$seconds" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$clip.part.mkv"
  mv "$clip.part.mkv" "$clip"
fi

cpu() { /usr/bin/time -f "%U %S" "$@" 2>&1 >/dev/null | tail -1 | awk '{ printf "%d", ($1 + $2) * 1000 }'; }
best_ours=0
best_theirs=0
for _ in $(seq 1 "$rounds"); do
  t=$(cpu build/bench/preview_bench "$clip" "$seconds")
  ((best_ours == 0 || t < best_ours)) && best_ours=$t
  t=$(cpu mpv --no-config --vo=null --ao=null --really-quiet "$clip")
  ((best_theirs == 0 || t < best_theirs)) && best_theirs=$t
done
echo "simulator + MpvPlayer: ${best_ours} ms CPU"
echo "mpv alone:             ${best_theirs} ms CPU"
awk -v a="$best_ours" -v b="$best_theirs" 'BEGIN { printf "ratio ours/mpv: %.3f (target <= 1.05)\n", a / b }'
