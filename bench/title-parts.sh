#!/usr/bin/env bash
# A one-title PAL DVD from a generated 1080p50 source, its title encoded whole and then in parts
# side by side (the build's own choice at the runner's width), taking turns. Prints both wall
# times, their ratio (target: well under 1 on a machine with cores to spare) and the average
# busy cores of each (CPU time of the encodes / wall time).
# Usage: bench/title-parts.sh [scratch folder, default build/bench-title-parts] [seconds, default 120]
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

scratch="${1:-build/bench-title-parts}"
seconds="${2:-120}"
cmake --build build --target title_parts_bench >/dev/null
mkdir -p "$scratch"
source="$scratch/source-$seconds.mp4"
if [ ! -s "$source" ]; then
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=50:duration=$seconds" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" \
    -c:v libx264 -preset ultrafast -crf 23 -pix_fmt yuv420p -c:a aac -shortest "$source.part.mp4"
  mv "$source.part.mp4" "$source"
fi
trap 'rm -rf "$scratch/run"' EXIT

run() { build/bench/title_parts_bench "$source" "$scratch/run" "$1" "$seconds"; }
whole=$(run whole)
parts=$(run parts)
field() { local v=${1##*$2=}; echo "${v%% *}"; }
ww=$(field "$whole" wall); wc=$(field "$whole" cpu)
pw=$(field "$parts" wall); pc=$(field "$parts" cpu)
echo "whole: ${ww} s wall, $(echo "$wc / $ww" | bc -l | cut -c1-4) cores busy"
echo "parts: ${pw} s wall, $(echo "$pc / $pw" | bc -l | cut -c1-4) cores busy (width $(field "$parts" width))"
echo "ratio parts/whole: $(echo "$pw / $ww" | bc -l | cut -c1-5)"
echo "load: $(uptime | sed 's/.*load average: //')"
