#!/usr/bin/env bash
# Builds the Video CD cue sheet reader's fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it on sheets shaped as ours and other programs write them.
# Any report fails.
# Usage: scripts/fuzz-cue.sh [seconds, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
build=build-fuzz
source scripts/ccache-env.sh
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build" --target cue_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/seeds" "$work/found"
printf 'FILE "Trip.bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n  TRACK 02 MODE2/2352\n    INDEX 00 00:05:00\n    INDEX 01 00:07:00\n' \
  > "$work/seeds/ours.cue"
printf 'FILE "a b.bin" BINARY\r\n\tTRACK 01 MODE2/2352\r\n\t\tFLAGS DCP\r\n\t\tINDEX 01 00:00:00\r\n\tTRACK 2 MODE2/2352\r\n\t\tINDEX 00 12:34:56\r\n\t\tINDEX 01 12:36:56\r\n\t\tINDEX 02 13:00:00\r\n' \
  > "$work/seeds/vcdimager.cue"
"$build/cue_fuzz" -max_total_time="$seconds" -print_final_stats=1 "$work/found" "$work/seeds" 2>"$work/log" ||
  { tail -60 "$work/log"; exit 1; }
tail -3 "$work/log"
