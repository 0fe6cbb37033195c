#!/usr/bin/env bash
# The encode runner against plain parallel ffmpeg: the same 12 short encodes with identical
# arguments, through runAll at width W and through xargs -P W. Prints both wall times (best of
# five) and their ratio; the runner should add nothing measurable (target: ratio <= 1.05).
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

rounds=5
seconds() { date +%s.%N; }
# Wall time of one run, from fresh outputs.
timed() {
  rm -f "$scratch"/*.mpg
  local start end
  start=$(seconds)
  "$@" >/dev/null
  end=$(seconds)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b < a) print b; else print a }'; }

xargs_run() { "$bench" print "$scratch" "$count" | xargs -0 -n "$per_job" -P "$width" ffmpeg; }
runner_run() { "$bench" run "$scratch" "$count" "$width"; }

# Rounds alternate which goes first, and each side keeps its best, so a busy machine
# weighs on both alike.
plain="" ours=""
for round in $(seq "$rounds"); do
  if ((round % 2)); then
    plain=$(smaller "$plain" "$(timed xargs_run)")
    ours=$(smaller "$ours" "$(timed runner_run)")
  else
    ours=$(smaller "$ours" "$(timed runner_run)")
    plain=$(smaller "$plain" "$(timed xargs_run)")
  fi
done
echo "encodes: $count, width: $width"
echo "xargs -P $width ffmpeg: ${plain} s"
echo "runAll width $width:    ${ours} s"
awk -v a="$ours" -v b="$plain" 'BEGIN { printf "ratio runAll / xargs: %.3f (target <= 1.05)\n", a / b }'
