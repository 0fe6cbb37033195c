#!/usr/bin/env bash
# Layout against its targets: a 6-page main menu of 48 titles plus the pages of a 40-chapter
# title, target well under 100 ms; each built-in look painted at 1920 × 1080 on one core,
# target under 300 ms.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

cmake --build build --target layout_bench >/dev/null
bench=build/bench/layout_bench
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$scratch}"

pages=$(taskset -c 0 "$bench" pages 5 | awk '/pages_ms/ { print $2 }')
echo "48-title main menu + 40-chapter pages (one core): ${pages} ms (target < 100)"
taskset -c 0 "$bench" looks 3 "$scratch" | awk '{ sub(/_ms$/, "", $1); printf "look %-12s 1920x1080 (one core): %s ms (target < 300)\n", $1, $2 }'
