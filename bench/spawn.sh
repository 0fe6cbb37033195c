#!/usr/bin/env bash
# Starting children from a big process: 100 ffprobe runs, one after the other, from a process
# holding 500 MB against the same from a small one. Children start with vfork and exec, so the
# big process pays nothing for its size (target: ratio of the launches <= 1.2, of the whole runs
# <= 1.05). The same through a plain fork is printed beside it, to show what a fork would cost.
# Usage: bench/spawn.sh [megabytes, default 500] [runs, default 100]
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

megabytes="${1:-500}"
runs="${2:-100}"
cmake --build build --target spawn_bench >/dev/null
bench=build/bench/spawn_bench
ffprobe=$(command -v ffprobe)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# The best of three of each side, taking turns, so a busy machine weighs on both alike.
best() {
  local mode="$1" size="$2" launch="" whole=""
  for _ in 1 2 3; do
    read -r l w < <("$bench" "$size" "$runs" "$ffprobe" $mode)
    launch=$(awk -v a="$launch" -v b="$l" 'BEGIN { if (a == "" || b < a) print b; else print a }')
    whole=$(awk -v a="$whole" -v b="$w" 'BEGIN { if (a == "" || b < a) print b; else print a }')
  done
  echo "$launch $whole"
}

for mode in vfork fork; do
  read -r small_launch small_whole < <(best "$mode" 1)
  read -r big_launch big_whole < <(best "$mode" "$megabytes")
  printf '%-5s %d runs: launches %.3f s from %d MB vs %.3f s from 1 MB (ratio %s); whole runs %.3f s vs %.3f s (ratio %s)\n' \
    "$mode" "$runs" "$big_launch" "$megabytes" "$small_launch" "$(ratio "$big_launch" "$small_launch")" \
    "$big_whole" "$small_whole" "$(ratio "$big_whole" "$small_whole")"
done
