#!/usr/bin/env bash
# Carrying a template's 1 GB video into a project (a copy in the kernel into a part file, synced,
# its modification time kept, renamed into place) against `cp --preserve=timestamps` of the same
# file on the same disk followed by `sync` of the copy, so both sides end with the bytes on the
# disk. Rounds alternate so a busy machine weighs on both sides. Target: ratio <= 1.1.
# The video is made once into the work folder and kept there for later runs.
# Usage: bench/templates.sh [rounds, default 3] [work folder, default build/bench-templates]
set -euo pipefail
cd "$(dirname "$0")/.."

rounds="${1:-3}"
work="$(realpath -m "${2:-build/bench-templates}")"
video="$work/Background.mp4"

cmake --build build --target templates_bench >/dev/null
mkdir -p "$work"
if [ ! -s "$video" ] || [ "$(stat -c %s "$video")" -ne 1073741824 ]; then
  head -c 1073741824 /dev/urandom > "$video.part"
  mv "$video.part" "$video"
fi

now() { date +%s.%N; }
elapsed() { LC_ALL=C awk -v a="$1" -v s="$2" -v e="$3" 'BEGIN { printf "%.3f", a + e - s }'; }
fresh() {
  rm -rf "$work/carried" "$work/copied"
  mkdir -p "$work/carried" "$work/copied"
  sync
}
# The carry is timed inside its driver: loading the program's libraries is no part of it.
carry_side() {
  local ms
  ms=$(build/bench/templates_bench carry "$video" "$work/carried" | sed -n 's/^carry_ms=//p')
  total[carry]=$(LC_ALL=C awk -v a="${total[carry]}" -v m="$ms" 'BEGIN { printf "%.3f", a + m / 1000 }')
}
cp_side() {
  local start end
  start=$(now)
  cp --preserve=timestamps "$video" "$work/copied/" && sync "$work/copied/Background.mp4"
  end=$(now)
  total[cp]=$(elapsed "${total[cp]}" "$start" "$end")
}

declare -A total=([carry]=0 [cp]=0)
for ((i = 1; i <= rounds; i++)); do
  if ((i % 2)); then order="carry cp"; else order="cp carry"; fi
  for side in $order; do
    fresh
    "${side}_side"
  done
done
rm -rf "$work/carried" "$work/copied"

LC_ALL=C awk -v c="${total[carry]}" -v p="${total[cp]}" -v n="$rounds" 'BEGIN {
  printf "carry 1 GB into the project:           %.2f s a round\n", c / n
  printf "cp --preserve=timestamps, then sync:   %.2f s a round\n", p / n
  printf "ratio: %.3f (target <= 1.1)\n", c / p
}'
