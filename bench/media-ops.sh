#!/usr/bin/env bash
# The editor's media operations against their plain-tool floors: importing 300 one-second clips
# (probed one per core) against `xargs -P $(nproc) -n1 ffprobe` over the same files, and
# duplicating a project with 1 GB of Assets as another disc kind against `cp -a` of the folder.
# Prints both times and ratios. Target: each ratio <= 1.1. The clips and the Assets are made once
# into the work folder and kept there for later runs.
# Usage: bench/media-ops.sh [work folder, default build/bench-media-ops]
set -euo pipefail
cd "$(dirname "$0")/.."

work="$(realpath -m "${1:-build/bench-media-ops}")"
cmake --build build --target media_ops_bench >/dev/null
mkdir -p "$work/clips"
if [ ! -s "$work/clips/clip299.mp4" ]; then
  ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=s=320x240:r=25:d=1" -c:v libx264 -preset ultrafast "$work/source.mp4"
  for i in $(seq 0 299); do cp "$work/source.mp4" "$work/clips/clip$i.mp4"; done
fi
if [ ! -d "$work/Trip/Assets" ]; then
  mkdir -p "$work/Trip/Assets/Pictures"
  for i in $(seq 1 8); do head -c 128M /dev/urandom >"$work/Trip/Assets/Pictures/big$i.bin"; done
fi

now() { date +%s.%N; }
span() { LC_ALL=C awk -v s="$1" -v e="$2" 'BEGIN { printf "%.3f", e - s }'; }

rm -rf "$work/import" && mkdir -p "$work/import"
start=$(now)
build/bench/media_ops_bench import "$work/import" "$work"/clips/*.mp4 >/dev/null
import=$(span "$start" "$(now)")
start=$(now)
ls "$work"/clips/*.mp4 | xargs -P "$(nproc)" -n1 ffprobe -v error -show_format -show_streams -of json >/dev/null
probe=$(span "$start" "$(now)")

# A project to duplicate: made by the import driver's project, with the big Assets beside it.
rm -rf "$work/dup" && mkdir -p "$work/dup"
build/bench/media_ops_bench import "$work/dup" >/dev/null
cp -a "$work/Trip/Assets/." "$work/dup/Bench/Assets/"
sync
start=$(now)
build/bench/media_ops_bench duplicate "$work/dup/Bench/Bench.tamber" >/dev/null
duplicate=$(span "$start" "$(now)")
rm -rf "$work/copy"
sync
start=$(now)
cp -a "$work/dup/Bench/Assets" "$work/copy"
copy=$(span "$start" "$(now)")

LC_ALL=C awk -v i="$import" -v p="$probe" -v d="$duplicate" -v c="$copy" 'BEGIN {
  printf "import 300 clips:            %.2f s\n", i
  printf "xargs -P nproc ffprobe:      %.2f s\n", p
  printf "ratio: %.3f (target <= 1.1)\n", i / p
  printf "duplicate with 1 GB Assets:  %.2f s\n", d
  printf "cp -a of the Assets:         %.2f s\n", c
  printf "ratio: %.3f (target <= 1.1)\n", d / c
}'
