#!/usr/bin/env bash
# Importing 300 videos through the editor's import path, with its window up (build/bench/
# import_bench, offscreen), against `ffprobe` on the same 300 files run as wide as the cores
# (xargs -P$(nproc)). The files are hard links of one short clip, each under a name of its own.
# Prints both times, the ratio (target <= 1.5), the longest GUI-thread turn while importing
# (target < 0.1 s; load included) and the GUI thread's own CPU time over the whole import.
# Usage: bench/import.sh [number of videos, default 300]
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

count="${1:-300}"
cmake --build build --target import_bench >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$scratch/videos" "$scratch/projects"
chmod 700 "$XDG_RUNTIME_DIR"

ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=4" \
  -f lavfi -i "sine=frequency=440:duration=4" -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac \
  "$scratch/clip.mp4"
for ((i = 1; i <= count; i++)); do ln "$scratch/clip.mp4" "$(printf '%s/videos/Clip %03d.mp4' "$scratch" "$i")"; done

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s.%N)
find "$scratch/videos" -name '*.mp4' -print0 |
  xargs -0 -n1 -P"$(nproc)" ffprobe -v error -show_format -show_streams -of json >/dev/null
end=$(date +%s.%N)
peer=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')

out=$(build/bench/import_bench "$scratch/projects" "$scratch"/videos/*.mp4 2>/dev/null)
ours=$(sed -n 's/^seconds //p' <<<"$out")
turn=$(sed -n 's/^longest-turn //p' <<<"$out")
cpu=$(sed -n 's/^gui-cpu //p' <<<"$out")
imported=$(sed -n 's/^imported //p' <<<"$out")
echo "$count videos: editor import $ours s ($imported in the project), ffprobe -P$(nproc) $peer s"
awk -v a="$ours" -v b="$peer" -v t="$turn" -v c="$cpu" 'BEGIN {
  printf "ratio %.2f (target <= 1.5); longest GUI-thread turn while importing %.3f s (target < 0.1); GUI-thread CPU %.3f s\n", a / b, t, c }'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
