#!/usr/bin/env bash
# Photoshop reading speed: a 4000 × 3000 16-bit PackBits document of 20 layers (a full-size
# background and 19 smaller layers) made once by ImageMagick. Our whole read (merged picture and
# every layer's pixels) against `convert file.psd[0] null:`, which decodes only the merged
# picture. Prints the ratio (target <= 1.0) and our peak memory.
# Usage: bench/psd.sh [scratch folder, default build/bench-psd; the document is kept there]
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

work="${1:-build/bench-psd}"
cmake --build build --target psd_bench >/dev/null
mkdir -p "$work"
file="$work/layers-4000x3000-16bit-rle.psd"
if [ ! -s "$file" ]; then
  args=( \( -size 4000x3000 gradient:navy-orange -set label Background \) )
  for i in $(seq 1 19); do
    x=$(( (i * 173) % 3200 )); y=$(( (i * 131) % 2400 ))
    args+=( \( -size 800x600 "gradient:rgba(255,$((i * 12)),0,0.8)-rgba(0,0,255,0.3)" -set label "Layer $i" -repage "+$x+$y" \) )
  done
  args+=( \( -clone 0--1 -background none -flatten \) -insert 0 )
  convert "${args[@]}" -depth 16 -compress RLE "PSD:$file.part"
  mv "$file.part" "$file"
fi

read -r ours layers peak < <(build/bench/psd_bench "$file" 3 | awk '{ print $2, $4, $6 }')
best=""
for run in 1 2 3; do
  t=$( { /usr/bin/time -f "%e" convert "$file[0]" null: ; } 2>&1 | tail -1 )
  best=$(awk -v a="$best" -v b="$t" 'BEGIN { print (a == "" || b < a) ? b : a }')
done

echo "document: 4000 x 3000, 16-bit, PackBits, 20 layers ($layers with pictures)"
echo "our whole read:            ${ours} s (peak memory ${peak} MB)"
echo "convert file.psd[0] null:  ${best} s"
awk -v o="$ours" -v c="$best" 'BEGIN { printf "ratio ours / convert: %.2f (target <= 1.0)\n", o / c }'
