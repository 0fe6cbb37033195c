#!/usr/bin/env bash
# Editor controller speed on bench/model's project of 500 titles and 100 menus of 30 elements:
# one edit (the undo snapshot and the equality test that decide the step), and the recovery
# copy written beside `cat file > copy && sync` of the same bytes.
# Targets: edit under 1 ms; recovery write under 50 ms.
# Usage: bench/editor.sh [work folder, default build/bench-editor]
set -euo pipefail
cd "$(dirname "$0")/.."

work="${1:-build/bench-editor}"
cmake --build build --target model_bench editor_bench >/dev/null
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
file="$work/Big.tamber"
build/bench/model_bench generate "$file"

out=$(build/bench/editor_bench measure "$file" "$work")
value() { sed -n "s/^$1=//p" <<< "$out"; }
copy=$(value recovery_file)

now_ns() { date +%s%N; }
best_cat=0
for _ in 1 2 3 4 5; do
  start=$(now_ns)
  cat "$copy" > "$work/copy.tamber" && sync
  t=$(($(now_ns) - start))
  if ((best_cat == 0 || t < best_cat)); then best_cat=$t; fi
done

LC_ALL=C awk -v size="$(stat -c %s "$copy")" -v cat="$best_cat" -v eb="$(value edit_best_ms)" \
  -v em="$(value edit_median_ms)" -v rb="$(value recovery_best_ms)" -v rm="$(value recovery_median_ms)" 'BEGIN {
  cat /= 1e6
  printf "project: %.1f MiB (500 titles, 100 menus of 30 elements)\n", size / 1048576
  printf "edit (snapshot + equality): best %8.3f ms, median %8.3f ms (target < 1 ms)\n", eb, em
  printf "writeRecovery: best %8.2f ms, median %8.2f ms   cat > copy && sync: %8.2f ms   median/cat %.2f (target < 50 ms)\n", rb, rm, cat, rm / cat
}'
