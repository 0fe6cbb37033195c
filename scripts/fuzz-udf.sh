#!/usr/bin/env bash
# Builds the disc check's UDF reader fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it on the structure sectors of a small UDF image as
# genisoimage writes it.
# Any report fails.
# Usage: scripts/fuzz-udf.sh [seconds, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
build=build-fuzz
source scripts/ccache-env.sh
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build" --target udf_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/seeds" "$work/found" "$work/disc/VIDEO_TS" "$work/disc/BDMV/STREAM"
head -c 10000 /dev/urandom >"$work/disc/VIDEO_TS/VIDEO_TS.IFO"
head -c 5000 /dev/urandom >"$work/disc/BDMV/STREAM/00001.m2ts"
# A seed is every sector of the image that is not all zeros, as the target's records.
seed() { # image seed
  python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
with open(sys.argv[2], 'wb') as out:
    for s in range(len(data) // 2048):
        chunk = data[s * 2048:(s + 1) * 2048]
        if any(chunk) and s < 4096:
            out.write(struct.pack('<I', s) + chunk)
PY
}
if command -v genisoimage >/dev/null; then
  genisoimage -quiet -udf -o "$work/udf102.iso" "$work/disc"
  seed "$work/udf102.iso" "$work/seeds/genisoimage"
fi
"$build/udf_fuzz" -max_total_time="$seconds" -max_len=400000 -print_final_stats=1 "$work/found" "$work/seeds" \
  2>"$work/log" || { tail -60 "$work/log"; exit 1; }
tail -3 "$work/log"
