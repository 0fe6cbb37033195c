#!/usr/bin/env bash
# Disc image writer throughput against a plain copy of the same files on the same disk.
# Writes a ~2 GB image from generated files and copies the same files with cat (both end with
# the data synced), best of three rounds each, taking turns, and prints the throughput ratio and the
# writer's peak memory. Targets: ratio >= 0.9, peak memory < 64 MB.
# Usage: bench/udf.sh [work folder, default build/bench-udf] [total MiB, default 2048]
set -euo pipefail
cd "$(dirname "$0")/.."

work="${1:-build/bench-udf}"
total_mib="${2:-2048}"
files=4
rounds=3

cmake --build build --target udf_bench >/dev/null
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# Random data (so no layer below can shortcut it), made from one 64 MiB block repeated,
# which is far quicker than reading gigabytes from /dev/urandom.
each_mib=$((total_mib / files))
head -c $((64 * 1024 * 1024)) /dev/urandom > "$work/block"
sources=()
for i in $(seq 1 "$files"); do
  f="$work/VTS_01_$i.VOB"
  for _ in $(seq 1 $((each_mib / 64))); do cat "$work/block"; done > "$f"
  sources+=("$f")
done
rm -f "$work/block"
sync

now_ns() { date +%s%N; }
best_cat=0
best_writer=0
peak_kib=0
# Each run starts from a settled disk: the previous output is deleted and synced (a discard
# on delete must not land in the next timing), and the two take turns going first.
time_cat() {
  local start=$(now_ns)
  cat "${sources[@]}" > "$work/copy.bin" && sync
  local t=$(($(now_ns) - start))
  rm -f "$work/copy.bin" && sync
  ((best_cat == 0 || t < best_cat)) && best_cat=$t
  return 0
}
time_writer() {
  local start=$(now_ns)
  local out
  out=$(build/bench/udf_bench "$work/image.iso" "${sources[@]}")
  local t=$(($(now_ns) - start))
  rm -f "$work/image.iso" && sync
  ((best_writer == 0 || t < best_writer)) && best_writer=$t
  local kib=${out##*peak_kib=}
  ((kib > peak_kib)) && peak_kib=$kib
  return 0
}
for round in $(seq 1 "$rounds"); do
  if ((round % 2)); then time_cat; time_writer; else time_writer; time_cat; fi
done

LC_ALL=C awk -v c="$((best_cat / 1000000))" -v w="$((best_writer / 1000000))" -v mib="$total_mib" -v kib="$peak_kib" 'BEGIN {
  c /= 1000; w /= 1000
  printf "data: %d MiB in %d files\n", mib, '"$files"'
  printf "cat + sync:    %.2f s (%.0f MiB/s)\n", c, mib / c
  printf "image writer:  %.2f s (%.0f MiB/s)\n", w, mib / w
  printf "throughput ratio writer/cat: %.2f (target >= 0.90)\n", c / w
  printf "writer peak memory: %.1f MiB (target < 64 MiB)\n", kib / 1024
}'
