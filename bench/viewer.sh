#!/usr/bin/env bash
# The viewer's picture path against mpv alone: a 1080p50 H.264 clip and a 2160p25 HEVC Main 10
# clip, each played in real time into a 1280 × 720 VideoSurface through libmpv's software renderer
# (no sound device), and each decoded and scaled to 1280 × 720 by `mpv --vo=null` as fast as it
# can. Prints the frames a second that reached our surface against the clip's rate (target: every
# frame, 50 and 25) and mpv's own speed on the same work, the margin real time leaves.
# Usage: bench/viewer.sh [scratch folder, default build/bench-viewer] [seconds, default 8]
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

scratch="${1:-build/bench-viewer}"
seconds="${2:-8}"

cmake --build build --target viewer_bench >/dev/null
mkdir -p "$scratch"

# clip NAME SIZE RATE CODEC-ARGUMENTS…: made once per length and kept in the scratch folder.
clip() {
  local file="$scratch/$1-$seconds.mp4" size=$2 rate=$3
  shift 3
  if [ ! -s "$file" ]; then
    ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=$size:rate=$rate:duration=$seconds" "$@" "$file.part.mp4"
    mv "$file.part.mp4" "$file"
  fi
  echo "$file"
}

h264=$(clip h264-1080p50 1920x1080 50 -c:v libx264 -preset veryfast -pix_fmt yuv420p)
hevc=$(clip hevc10-2160p25 3840x2160 25 -c:v libx265 -preset ultrafast -pix_fmt yuv420p10le \
  -x265-params log-level=error -tag:v hvc1)

# Frames a second mpv alone decodes and scales to 1280 × 720, untimed.
mpv_alone() {
  local frames start end
  frames=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$1")
  start=$(date +%s.%N)
  mpv --no-config --really-quiet --vo=null --ao=null --untimed --vf=scale=1280:720 "$1"
  end=$(date +%s.%N)
  awk -v f="$frames" -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", f / (b - a) }'
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for case in "1080p50 H.264:$h264:50" "2160p25 HEVC Main 10:$hevc:25"; do
  IFS=: read -r name file target <<<"$case"
  ours=$(build/bench/viewer_bench "$file" "$seconds" | sed -n 's/^fps //p')
  alone=$(mpv_alone "$file")
  awk -v n="$name" -v o="$ours" -v a="$alone" -v t="$target" 'BEGIN {
    printf "%-22s viewer %5.1f fps (target %d, %.2f of real time); mpv alone decodes + scales %5.1f fps (%.2f× real time)\n",
      n, o, t, o / t, a, a / t }'
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
