#!/usr/bin/env bash
# The Video CD author's layout and bin writing against vcdimager's vcdxbuild laying out the same
# MPEG files from an equivalent description. One MPEG-1 stream (generated once into the scratch
# folder) is used for several tracks, about 600 MB of image by default. Best of three rounds each,
# taking turns. Prints the time ratios ours/vcdxbuild (wall and processor) and our peak memory for
# the whole disc and for a disc of one track, which should be about the same.
# Usage: bench/vcd.sh [scratch folder, default build/bench-vcd] [seconds per stream, default 600] [tracks, default 6]
set -euo pipefail
cd "$(dirname "$0")/.."

scratch="${1:-build/bench-vcd}"
seconds="${2:-600}"
copies="${3:-6}"
rounds=3
cmake --build build --target vcd_bench >/dev/null
mkdir -p "$scratch"
scratch="$(cd "$scratch" && pwd)"
stream="$scratch/stream-$seconds.mpg"
if [ ! -f "$stream" ]; then
  ffmpeg -v error -y -f lavfi -i "testsrc=s=352x288:r=25:d=$seconds" -f lavfi -i "sine=d=$seconds" \
    -target pal-vcd "$stream"
fi
streams=()
for i in $(seq 1 "$copies"); do streams+=("$stream"); done

# vcdxbuild's description: the same streams as sequences with an entry every 10 s, no menus.
xml="$scratch/videocd.xml"
{
  echo '<?xml version="1.0"?>'
  echo '<!DOCTYPE videocd PUBLIC "-//GNU//DTD VideoCD//EN" "http://www.gnu.org/software/vcdimager/videocd.dtd">'
  echo '<videocd xmlns="http://www.gnu.org/software/vcdimager/1.0/" class="vcd" version="2.0">'
  echo '  <info><album-id>BENCH</album-id><volume-count>1</volume-count><volume-number>1</volume-number></info>'
  echo '  <pvd><volume-id>BENCH</volume-id><system-id>CD-RTOS CD-BRIDGE</system-id></pvd>'
  echo '  <sequence-items>'
  for i in $(seq 1 "$copies"); do
    echo "    <sequence-item src=\"$stream\" id=\"sequence-$i\">"
    echo "      <default-entry id=\"entry-$i\"/>"
    for s in $(seq 10 10 $((seconds - 1))); do echo "      <entry id=\"entry-$i-$s\">$s</entry>"; done
    echo '    </sequence-item>'
  done
  echo '  </sequence-items>'
  echo '</videocd>'
} > "$xml"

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
  read -r wall cpu < <(measure build/bench/vcd_bench "$scratch/ours.bin" "${streams[@]}")
  rm -f "$scratch/ours.bin"
  best_ours=$(keep_best "$best_ours" "$wall")
  cpu_ours=$(keep_best "$cpu_ours" "$cpu")
}
time_theirs() {
  read -r wall cpu < <(measure vcdxbuild -q --cue-file="$scratch/theirs.cue" --bin-file="$scratch/theirs.bin" "$xml")
  rm -f "$scratch/theirs.bin" "$scratch/theirs.cue"
  best_theirs=$(keep_best "$best_theirs" "$wall")
  cpu_theirs=$(keep_best "$cpu_theirs" "$cpu")
}
for round in $(seq 1 "$rounds"); do
  if ((round % 2)); then time_ours; time_theirs; else time_theirs; time_ours; fi
done

whole=$(build/bench/vcd_bench "$scratch/ours.bin" "${streams[@]}")
size=$(stat -c %s "$scratch/ours.bin")
rm -f "$scratch/ours.bin"
one=$(build/bench/vcd_bench "$scratch/ours.bin" "$stream")
rm -f "$scratch/ours.bin"

LC_ALL=C awk -v o="$best_ours" -v t="$best_theirs" -v co="$cpu_ours" -v ct="$cpu_theirs" -v s="$size" \
  -v whole="$whole" -v one="$one" 'BEGIN {
  split(whole, w, "peak_kb="); split(one, u, "peak_kb=")
  printf "image: %.0f MB\n", s / 1e6
  printf "ours:      %.2f s wall, %.2f s processor\n", o, co
  printf "vcdxbuild: %.2f s wall, %.2f s processor\n", t, ct
  printf "time ratio ours/vcdxbuild: %.2f wall, %.2f processor (target <= 1.0)\n", o / t, co / ct
  printf "our peak memory: %.1f MB for the whole image, %.1f MB for one track (target: about the same)\n", w[2] / 1024, u[2] / 1024
}'
