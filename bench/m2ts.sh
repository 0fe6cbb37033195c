#!/usr/bin/env bash
# The transport-stream tools against a plain copy of the same clip on the same disk: compact
# (drop null packets, pad, rewrite in place with the data synced) followed by scan, against
# `cat FILE > copy && sync`. The clip (about 2 GB of generated 192-byte packets, one in ten a null
# packet) is made afresh before each timed run, so both sides start from the same file. Best of
# three rounds each, taking turns. Prints the throughput ratio and our peak memory.
# Targets: ratio >= 0.8, peak memory < 64 MB whatever the clip's size.
# Usage: bench/m2ts.sh [work folder, default build/bench-m2ts] [MiB, default 2048]
set -euo pipefail
cd "$(dirname "$0")/.."

work="${1:-build/bench-m2ts}"
total_mib="${2:-2048}"
rounds=3

cmake --build build --target m2ts_bench >/dev/null
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
clip="$work/00001.m2ts"

fresh() {
  rm -f "$clip" "$work/copy.m2ts"
  build/bench/m2ts_bench make "$clip" "$total_mib"
  sync
}

now_ns() { date +%s%N; }
best_cat=0
best_ours=0
peak_kib=0
time_cat() {
  fresh
  local start=$(now_ns)
  cat "$clip" > "$work/copy.m2ts" && sync
  local t=$(($(now_ns) - start))
  ((best_cat == 0 || t < best_cat)) && best_cat=$t
  return 0
}
time_ours() {
  fresh
  local start=$(now_ns)
  local out
  out=$(build/bench/m2ts_bench run "$clip" 2>/dev/null)
  local t=$(($(now_ns) - start))
  ((best_ours == 0 || t < best_ours)) && best_ours=$t
  local kib=${out##*peak_kib=}
  ((kib > peak_kib)) && peak_kib=$kib
  return 0
}
for round in $(seq 1 "$rounds"); do
  if ((round % 2)); then time_cat; time_ours; else time_ours; time_cat; fi
done

LC_ALL=C awk -v c="$((best_cat / 1000000))" -v w="$((best_ours / 1000000))" -v mib="$total_mib" -v kib="$peak_kib" 'BEGIN {
  c /= 1000; w /= 1000
  printf "clip: %d MiB\n", mib
  printf "cat + sync:       %.2f s (%.0f MiB/s)\n", c, mib / c
  printf "compact + scan:   %.2f s (%.0f MiB/s)\n", w, mib / w
  printf "throughput ratio ours/cat: %.2f (target >= 0.80)\n", c / w
  printf "peak memory: %.1f MiB (target < 64 MiB)\n", kib / 1024
}'
