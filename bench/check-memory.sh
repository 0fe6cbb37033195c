#!/usr/bin/env bash
# The disc check's peak memory on a 4 GB DVD disc folder: `tamber --check` under /usr/bin/time -v,
# its maximum resident set printed next to the target. The disc is real and passes the check: a
# minute of constant 8 Mbit/s MPEG-2 with AC-3 sound, looped by ffmpeg without re-encoding to
# about 4 GB and authored by dvdauthor into one title with a chapter every ten minutes (title VOBs
# of 1 GB each, cells crossing the files), beside a copy of the sample project whose Build folder
# holds it. Made once in the scratch folder and reused.
# Target: under 256 MB, whatever the disc size.
# Usage: bench/check-memory.sh [tamber binary, default build/tamber] [another tamber binary to compare, e.g. one built
#        from an older commit]
# Environment: CHECK_MEMORY_SCRATCH (default ${TMPDIR:-/tmp}/tamber-check-memory), CHECK_MEMORY_GB (default 4)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

tamber="${1:-}"
if [ -z "$tamber" ]; then
  for candidate in "$root/build/tamber" "$root/build/src/app/tamber"; do
    [ -x "$candidate" ] && tamber="$candidate" && break
  done
fi
if [ -z "$tamber" ] || [ ! -x "$tamber" ]; then
  echo "check-memory: no tamber binary (${tamber:-build/tamber}); build it first or name it as the first argument." >&2
  exit 1
fi
other="${2:-}"
gigabytes="${CHECK_MEMORY_GB:-4}"
scratch="${CHECK_MEMORY_SCRATCH:-${TMPDIR:-/tmp}/tamber-check-memory}/${gigabytes}GB"
project="$scratch/Demo/Demo.tamber"
disc="$scratch/Demo/Build/Demo"

make_disc() {
  local work="$scratch/work"
  rm -rf "$scratch/Demo" "$work"
  mkdir -p "$work" "$scratch/Demo/Build"
  cp "$root/samples/Demo/Demo.tamber" "$project"
  ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=720x576:rate=25:duration=60" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" \
    -c:v mpeg2video -b:v 8000k -minrate 8000k -maxrate 8000k -bufsize 1835k -g 12 -bf 2 -aspect 16:9 \
    -c:a ac3 -b:a 192k -f dvd -muxrate 10080000 -packetsize 2048 "$work/minute.mpg"
  local minute loops
  minute=$(stat -c %s "$work/minute.mpg")
  loops=$(((gigabytes * 1000000000 + minute - 1) / minute))
  local chapters="0" m
  for ((m = 10; m < loops; m += 10)); do chapters+=",$m:00"; done
  # ffmpeg feeds the looped minute through a pipe, so the long stream never lands on disk twice.
  mkfifo "$work/long.mpg"
  ffmpeg -nostdin -v error -y -stream_loop "$((loops - 1))" -i "$work/minute.mpg" -c copy \
    -f dvd -muxrate 10080000 -packetsize 2048 "$work/long.mpg" &
  local feeder=$!
  cat > "$work/disc.xml" <<XML
<dvdauthor dest="$disc">
  <vmgm/>
  <titleset><titles><video format="pal" aspect="16:9"/>
    <pgc><vob file="$work/long.mpg" chapters="$chapters"/></pgc>
  </titles></titleset>
</dvdauthor>
XML
  if ! VIDEO_FORMAT=PAL dvdauthor -x "$work/disc.xml" >"$work/dvdauthor.log" 2>&1; then
    kill "$feeder" 2>/dev/null || true
    echo "check-memory: dvdauthor failed; see $work/dvdauthor.log" >&2
    exit 1
  fi
  wait "$feeder"
  rm -rf "$work"
  touch "$scratch/.made"
}

if [ ! -f "$scratch/.made" ]; then
  echo "making a ${gigabytes} GB DVD disc folder in $scratch (once) ..."
  make_disc
fi

# One check under /usr/bin/time: sets `peak` (the maximum resident set in MB), `wall` (its wall time),
# `status` (the check's exit status) and `verdict` (its last line).
measure() {
  status=0
  /usr/bin/time -v "$1" --check "$project" >"$scratch/check.out" 2>"$scratch/time.log" || status=$?
  peak=$(awk -F': ' '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }' "$scratch/time.log")
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$scratch/time.log")
  verdict=$(tail -n 1 "$scratch/check.out")
}

bytes=$(du -sb "$disc/VIDEO_TS" | cut -f1)
vobs=$(find "$disc/VIDEO_TS" -name 'VTS_01_[1-9].VOB' | wc -l)
LC_ALL=C awk -v b="$bytes" -v v="$vobs" 'BEGIN { printf "disc: %.2f GB, %d title VOBs\n", b / 1e9, v }'
measure "$tamber"
echo "tamber --check: exit $status in $wall, $verdict"
echo "disc check peak memory: $peak MB (target: under 256 MB)"
if [ -n "$other" ]; then
  measure "$other"
  echo "disc check peak memory of $other: $peak MB (exit $status in $wall)"
fi
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
