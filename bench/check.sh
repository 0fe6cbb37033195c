#!/usr/bin/env bash
# `tamber --check` of a 4 GB DVD with its image beside it, against `cat` of the disc folder and
# the image to /dev/null: the check reads the folder's every VOB and compares every file of the
# image with the folder, so it reads what `cat` reads. Prints the best of three runs of each, the
# ratio and the check's peak memory (/usr/bin/time -v).
# The disc folder is check-memory.sh's (a looped minute of MPEG-2 authored by dvdauthor, made
# once in the scratch folder); the image is made from it once with genisoimage's UDF writer.
# Targets: ratio at most 1.3, peak memory under 256 MB.
# Usage: bench/check.sh [tamber binary, default build/tamber]
# Environment: CHECK_MEMORY_SCRATCH and CHECK_MEMORY_GB as for check-memory.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tamber="$(realpath "${1:-$root/build/tamber}")"
for tool in genisoimage bc /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "check bench: missing $tool" >&2; exit 77; }
done
gigabytes="${CHECK_MEMORY_GB:-4}"
scratch="${CHECK_MEMORY_SCRATCH:-${TMPDIR:-/tmp}/tamber-check-memory}/${gigabytes}GB"
project="$scratch/Demo/Demo.tamber"
disc="$scratch/Demo/Build/Demo"
image="$scratch/Demo/Build/Demo.iso"

[ -f "$scratch/.made" ] || bash "$root/bench/check-memory.sh" "$tamber"
if [ ! -f "$image" ]; then
  echo "making the disc image (once) ..."
  genisoimage -quiet -dvd-video -udf -V DEMO -o "$image.part" "$disc" && mv "$image.part" "$image"
fi
LC_ALL=C awk -v f="$(du -sb "$disc" | cut -f1)" -v i="$(stat -c %s "$image")" \
  'BEGIN { printf "disc folder %.2f GB, image %.2f GB\n", f / 1e9, i / 1e9 }'

# Wall seconds of one run of the command.
seconds() {
  local start
  start=$(date +%s.%N)
  "$@" >/dev/null
  echo "$(date +%s.%N) - $start" | bc -l
}
# The least of three runs.
best() {
  local least="" t
  for _ in 1 2 3; do
    t=$(seconds "$@")
    if [ -z "$least" ] || [ "$(echo "$t < $least" | bc -l)" = 1 ]; then least=$t; fi
  done
  echo "$least"
}
catBoth() { find "$disc" -type f -exec cat {} + && cat "$image"; }
check() {
  "$tamber" --check "$project" >"$scratch/check.out" || { tail -n 3 "$scratch/check.out" >&2; return 1; }
}

check  # fails loudly before anything is timed; also leaves both in the page cache, as cat would
plain=$(best catBoth)
checked=$(best check)
/usr/bin/time -v "$tamber" --check "$project" >/dev/null 2>"$scratch/time.log"
peak=$(awk -F': ' '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }' "$scratch/time.log")
# Processor time too: on a busy machine the check's two readers cannot run side by side.
cpu() { awk -F': ' '/User time|System time/ { s += $2 } END { printf "%.2f", s }' "$1"; }
/usr/bin/time -v bash -c "$(declare -f catBoth); disc='$disc' image='$image' catBoth" >/dev/null 2>"$scratch/cat-time.log"
LC_ALL=C printf 'cat of folder and image: %.2f s (processor %s s)\n' "$plain" "$(cpu "$scratch/cat-time.log")"
LC_ALL=C printf 'tamber --check:          %.2f s (processor %s s)\n' "$checked" "$(cpu "$scratch/time.log")"
LC_ALL=C printf 'ratio: %.2f (target: at most 1.3)\n' "$(echo "$checked / $plain" | bc -l)"
echo "peak memory of the check: $peak MB (target: under 256 MB)"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
