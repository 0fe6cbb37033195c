#!/usr/bin/env bash
# Drawing against its targets: a styled 1920 × 1080 menu of 12 elements (shadow, glow, bevel,
# stroke) on one core, target under 200 ms; a 10 s HD slideshow drawn at least twice as fast as
# the whole encode runs, so that the encoder, not the drawing, sets the pace.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

cmake --build build --target render_bench >/dev/null
bench=build/bench/render_bench
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$scratch}"

menu=$(taskset -c 0 "$bench" menu 10 | awk '/menu_ms/ { print $2 }')
read -r draw encode < <("$bench" slideshow "$scratch" | awk '/draw_fps/ { d = $2 } /encode_fps/ { e = $2 } END { print d, e }')

echo "styled menu (12 elements, one core): ${menu} ms per menu (target < 200)"
echo "slideshow drawing: ${draw} frames/s; slideshow encode: ${encode} frames/s"
awk -v d="$draw" -v e="$encode" 'BEGIN { printf "ratio drawing / encode: %.2f (target >= 2)\n", d / e }'
