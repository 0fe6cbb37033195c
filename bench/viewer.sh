#!/usr/bin/env bash
# The viewer's software picture path: a 1080p25 clip played into a 1280 × 720 surface through
# libmpv's software renderer, without a sound device. Prints the frames a second that reached the
# surface. Target: 25 (every frame); below it the viewer needs another way to draw video.
# Usage: bench/viewer.sh [scratch folder, default build/bench-viewer] [seconds, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."

scratch="${1:-build/bench-viewer}"
seconds="${2:-10}"

cmake --build build --target viewer_bench >/dev/null
mkdir -p "$scratch"
clip="$scratch/clip-$seconds.mp4"
if [ ! -s "$clip" ]; then
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=$seconds" \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p "$clip.part.mp4"
  mv "$clip.part.mp4" "$clip"
fi
build/bench/viewer_bench "$clip" "$seconds"
