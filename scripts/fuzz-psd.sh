#!/usr/bin/env bash
# Builds the Photoshop reader's fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it on ImageMagick documents as seeds. Any report fails.
# Usage: scripts/fuzz-psd.sh [seconds, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
build=build-fuzz
source scripts/ccache-env.sh
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build" --target psd_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/seeds" "$work/found"
layers=( \( -size 64x48 gradient:blue-yellow -set label Back \)
         \( -size 20x12 "xc:rgba(255,0,0,0.5)" -set label Half -repage +10+8 \)
         \( -clone 0--1 -background none -flatten \) -insert 0 )
convert "${layers[@]}" -depth 8 "$work/seeds/plain.psd"
convert "${layers[@]}" -depth 8 -compress RLE "$work/seeds/rle.psd"
convert "${layers[@]}" -depth 8 -compress Zip "$work/seeds/zip.psd"
convert "${layers[@]}" -depth 16 -compress RLE "$work/seeds/deep.psd"
convert "${layers[@]}" -depth 8 "PSB:$work/seeds/large.psb"
convert -size 16x16 xc:gray50 \( -size 16x16 xc:gray20 -set label Grey \) -colorspace Gray -depth 8 "$work/seeds/grey.psd"

# The lowered limits allow pictures of 2^20 pixels: 4 MiB as RGBA, 8 MiB for a 16-bit RGBA
# composite's inflated planes. Anything larger was allocated from an unchecked value.
"$build/psd_fuzz" -max_total_time="$seconds" -malloc_limit_mb=10 -print_final_stats=1 \
  "$work/found" "$work/seeds" 2>"$work/log" || { tail -60 "$work/log"; exit 1; }
grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)" "$work/log"
