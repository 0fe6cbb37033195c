#!/usr/bin/env bash
# What the windows' lower priority costs a build on an idle machine: a whole build of the sample
# project by `tamber --build` at the caller's priority, against the same build at the priority
# the windows give their builds (nice 10, best-effort I/O level 6), taking turns, each from an
# empty Build folder. Prints the best of N rounds each and their ratio (target: <= 1.02 on an
# idle machine; the priority only matters when something else wants the cores).
# Usage: bench/priority.sh [rounds, default 3] [scratch folder, default build/bench-priority]
set -euo pipefail
cd "$(dirname "$0")/.."

rounds="${1:-3}"
scratch="${2:-build/bench-priority}"
cmake --build build --target tamber >/dev/null

rm -rf "$scratch"
mkdir -p "$scratch/Demo"
trap 'rm -rf "$scratch"' EXIT
cp samples/Demo/Demo.tamber "$scratch/Demo/"
bash samples/make-media.sh "$scratch/Demo" >/dev/null

now_ns() { date +%s%N; }
best_plain=0
best_lowered=0

one_build() { # command prefix…
  rm -rf "$scratch/Demo/Build"
  local start
  start=$(now_ns)
  "$@" build/tamber --build "$scratch/Demo/Demo.tamber" >/dev/null
  echo $(($(now_ns) - start))
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq "$rounds"); do
  t=$(one_build env)
  ((best_plain == 0 || t < best_plain)) && best_plain=$t
  t=$(one_build nice -n 10 ionice -c 2 -n 6)
  ((best_lowered == 0 || t < best_lowered)) && best_lowered=$t
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

LC_ALL=C awk -v p="$best_plain" -v l="$best_lowered" -v r="$rounds" 'BEGIN {
  printf "build of the sample, best of %d: caller priority %.2f s, the windows'\'' priority %.2f s\n", r, p / 1e9, l / 1e9
  printf "ratio lowered/plain: %.3f (target <= 1.02 on an idle machine)\n", l / p
}'
