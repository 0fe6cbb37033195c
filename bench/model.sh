#!/usr/bin/env bash
# Project model speed: loads, saves, copies and compares a generated project of 500 titles (with
# chapters and tracks) and 100 menus of 30 elements, and compares the load with `jq .` on the
# same file. Targets: load no slower than jq; copy + compare after an edit well under 1 ms.
# Usage: bench/model.sh [work folder, default build/bench-model]
set -euo pipefail
cd "$(dirname "$0")/.."

work="${1:-build/bench-model}"
cmake --build build --target model_bench >/dev/null
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
file="$work/Bench.tamber"
build/bench/model_bench generate "$file"

now_ns() { date +%s%N; }
best_jq=0
for _ in 1 2 3 4 5; do
  start=$(now_ns)
  jq . "$file" > /dev/null
  t=$(($(now_ns) - start))
  if ((best_jq == 0 || t < best_jq)); then best_jq=$t; fi
done

out=$(build/bench/model_bench measure "$file")
value() { sed -n "s/^$1=//p" <<< "$out"; }

LC_ALL=C awk -v size="$(stat -c %s "$file")" -v jq="$best_jq" -v load="$(value load_ms)" -v save="$(value save_ms)" \
  -v copy="$(value copy_ms)" -v edit="$(value copy_edit_compare_ms)" -v full="$(value unshared_copy_compare_ms)" 'BEGIN {
  jq /= 1e6
  printf "file: %.1f MiB (500 titles, 100 menus of 30 elements)\n", size / 1048576
  printf "load:  %8.2f ms   jq . : %8.2f ms   load/jq: %.2f (target <= 1.00)\n", load, jq, load / jq
  printf "save:  %8.2f ms\n", save
  printf "copy:  %8.3f us\n", copy * 1000
  printf "copy + one edit + compare: %8.3f us (target well under 1 ms)\n", edit * 1000
  printf "compare with a fully unshared copy (worst case): %8.2f ms\n", full
}'
