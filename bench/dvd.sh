#!/usr/bin/env bash
# The DVD author's multiplex-and-IFO step against dvdauthor on the same MPEG-2 program streams
# (about 1 GB in four titles, generated once and kept in the scratch folder). Both write a
# VIDEO_TS with VOB and IFO files; best of three rounds each, taking turns. Prints the time ratio
# ours/dvdauthor and our peak memory, for the whole set and for one title, so that its
# independence from the stream size shows. Targets: ratio <= 1.0, memory independent of size.
# Usage: bench/dvd.sh [scratch folder, default build/bench-dvd] [seconds per title, default 250]
set -euo pipefail
cd "$(dirname "$0")/.."

scratch="${1:-build/bench-dvd}"
seconds="${2:-250}"
titles=4
rounds=3

cmake --build build --target dvd_bench >/dev/null
streams="$scratch/streams-$seconds"
mkdir -p "$streams"

# Constant 8 Mbit/s video with AC-3 sound and a navigation pack every GOP, as DVD encoders write.
for i in $(seq 1 "$titles"); do
  f="$streams/title$i.vob"
  [ -s "$f" ] && continue
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=720x576:rate=25:duration=$seconds" \
    -f lavfi -i "sine=frequency=$((300 + 100 * i)):sample_rate=48000:duration=$seconds" \
    -c:v mpeg2video -b:v 8000k -minrate 8000k -maxrate 8000k -bufsize 1835k -g 12 -bf 2 \
    -c:a ac3 -b:a 192k -f dvd -muxrate 10080000 -packetsize 2048 "$f.part" &
done
wait
for i in $(seq 1 "$titles"); do [ -f "$streams/title$i.vob.part" ] && mv "$streams/title$i.vob.part" "$streams/title$i.vob"; done
sources=("$streams"/title*.vob)
mib=$(($(cat "${sources[@]}" | wc -c) / 1048576))

out="$scratch/out"
trap 'rm -rf "$out"' EXIT
now_ns() { date +%s%N; }
best_ours=0
best_theirs=0
peak_kib=0
time_ours() {
  rm -rf "$out" && mkdir -p "$out" && sync
  local start=$(now_ns)
  local report
  report=$(build/bench/dvd_bench "$streams" "$out" "$titles" "$seconds")
  local t=$(($(now_ns) - start))
  ((best_ours == 0 || t < best_ours)) && best_ours=$t
  local kib=${report##*peak_kib=}
  ((kib > peak_kib)) && peak_kib=$kib
  return 0
}
time_theirs() {
  rm -rf "$out" && mkdir -p "$out" && sync
  local args=()
  for f in "${sources[@]}"; do args+=(-t -f "$f"); done
  local start=$(now_ns)
  VIDEO_FORMAT=PAL dvdauthor -o "$out" "${args[@]}" >/dev/null 2>&1
  VIDEO_FORMAT=PAL dvdauthor -o "$out" -T >/dev/null 2>&1
  local t=$(($(now_ns) - start))
  ((best_theirs == 0 || t < best_theirs)) && best_theirs=$t
  return 0
}
for round in $(seq 1 "$rounds"); do
  if ((round % 2)); then time_ours; time_theirs; else time_theirs; time_ours; fi
done

# One title alone: the peak memory must not grow with the amount of video.
mkdir -p "$scratch/one" && ln -sf "$(realpath "${sources[0]}")" "$scratch/one/title1.vob"
rm -rf "$out" && mkdir -p "$out"
one=$(build/bench/dvd_bench "$scratch/one" "$out" 1 "$seconds")
one_kib=${one##*peak_kib=}

LC_ALL=C awk -v o="$((best_ours / 1000000))" -v t="$((best_theirs / 1000000))" -v mib="$mib" -v kib="$peak_kib" \
  -v one="$one_kib" -v n="$titles" 'BEGIN {
  o /= 1000; t /= 1000
  printf "streams: %d MiB in %d titles\n", mib, n
  printf "ours:      %.2f s (%.0f MiB/s)\n", o, mib / o
  printf "dvdauthor: %.2f s (%.0f MiB/s)\n", t, mib / t
  printf "time ratio ours/dvdauthor: %.2f (target <= 1.0)\n", o / t
  printf "our peak memory: %.1f MiB for %d titles, %.1f MiB for one (target: independent of size)\n", kib / 1024, n, one / 1024
}'
