#!/usr/bin/env bash
# The encode runner against plain parallel ffmpeg: the same 12 short encodes with identical
# arguments, through runAll at width W and through xargs -P W. Prints both wall times (best of
# three) and their ratio; the runner should add nothing measurable (target: ratio <= 1.05).
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

width="${1:-3}"
count=12
cmake --build build --target runner_bench >/dev/null
bench=build/bench/runner_bench
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

per_job=$("$bench" print "$scratch" 1 | tr -cd '\0' | wc -c)

seconds() { date +%s.%N; }
best_of_three() {
  local best=""
  for _ in 1 2 3; do
    rm -f "$scratch"/*.mpg
    local start end
    start=$(seconds)
    "$@" >/dev/null
    end=$(seconds)
    best=$(awk -v a="$start" -v b="$end" -v best="$best" 'BEGIN { t = b - a; if (best == "" || t < best) best = t; printf "%.3f", best }')
  done
  echo "$best"
}

xargs_run() { "$bench" print "$scratch" "$count" | xargs -0 -n "$per_job" -P "$width" ffmpeg; }
runner_run() { "$bench" run "$scratch" "$count" "$width"; }

plain=$(best_of_three xargs_run)
ours=$(best_of_three runner_run)
echo "encodes: $count, width: $width"
echo "xargs -P $width ffmpeg: ${plain} s"
echo "runAll width $width:    ${ours} s"
awk -v a="$ours" -v b="$plain" 'BEGIN { printf "ratio runAll / xargs: %.3f (target <= 1.05)\n", a / b }'
