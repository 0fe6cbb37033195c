#!/usr/bin/env bash
# The share of a Blu-ray build that is not encoding: `tamber --build` of one generated 1080p title
# (1 minute by default, chapters every 10 s, pop-up menu on), its output lines time-stamped as
# they come. The encode runs from the start until the pop-up's multiplex starts; everything after
# it (multiplex, compaction, scan, clip information and playlist, movie objects and index, the
# image, the check and the report) is the non-encoding part. Prints both times and the share.
# Target: share < 10 %.
# Usage: bench/bluray.sh [scratch folder, default build/bench-bluray] [seconds, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."

scratch="${1:-build/bench-bluray}"
seconds="${2:-60}"
cmake --build build --target bluray_bench tamber >/dev/null
mkdir -p "$scratch"
clip="$scratch/clip-$seconds.mp4"
if [ ! -s "$clip" ]; then
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=$seconds" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$clip.part.mp4"
  mv "$clip.part.mp4" "$clip"
fi
project="$scratch/project"
rm -rf "$project" && mkdir -p "$project"
build/bench/bluray_bench "$(realpath "$clip")" "$project/Bench.tamber"

now_ns() { date +%s%N; }
start=$(now_ns)
mux=0
while IFS= read -r line; do
  if ((mux == 0)) && [[ "$line" == ffmpeg*"-copyts -i"* ]]; then mux=$(now_ns); fi
done < <(build/tamber --build "$project/Bench.tamber" 2>&1)
end=$(now_ns)
((mux > 0)) || { echo "no multiplex seen" >&2; exit 1; }
encode=$((mux - start))
rest=$((end - mux))
awk -v e="$encode" -v r="$rest" 'BEGIN {
  printf "encode %.1f s, the rest %.1f s, non-encoding share %.1f %% (target < 10 %%)\n", e / 1e9, r / 1e9, 100 * r / (e + r)
}'
