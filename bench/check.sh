#!/usr/bin/env bash
# `tamber --check` of a 4 GB DVD with its image beside it, against `cat` of the disc folder and
# the image to /dev/null: the check reads the folder's every VOB, comparing each window it reads
# with the image's copy, and then the image's other files with the folder's, so it reads what
# `cat` reads, once. On a shared machine one run says little: cat and the check run in turn
# CHECK_PAIRS times (default 5), each pair printed with the load average, and the medians give
# the ratio. Also prints the check's peak memory (/usr/bin/time -v).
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
# The middle one of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
catBoth() { find "$disc" -type f -exec cat {} + && cat "$image"; }
check() {
  "$tamber" --check "$project" >"$scratch/check.out" || { tail -n 3 "$scratch/check.out" >&2; return 1; }
}

check  # fails loudly before anything is timed; also leaves both in the page cache, as cat would
pairs="${CHECK_PAIRS:-5}"
plains=() checks=()
for ((i = 1; i <= pairs; i++)); do
  p=$(seconds catBoth)
  c=$(seconds check)
  plains+=("$p") checks+=("$c")
  LC_ALL=C printf 'pair %d: cat %.2f s, check %.2f s, ratio %.2f, load %s\n' "$i" "$p" "$c" \
    "$(echo "$c / $p" | bc -l)" "$(cut -d' ' -f1-3 /proc/loadavg)"
done
plain=$(printf '%s\n' "${plains[@]}" | median)
checked=$(printf '%s\n' "${checks[@]}" | median)
/usr/bin/time -v "$tamber" --check "$project" >/dev/null 2>"$scratch/time.log"
peak=$(awk -F': ' '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }' "$scratch/time.log")
# Processor time too: on a busy machine the check's two readers cannot run side by side.
cpu() { awk -F': ' '/User time|System time/ { s += $2 } END { printf "%.2f", s }' "$1"; }
/usr/bin/time -v bash -c "$(declare -f catBoth); disc='$disc' image='$image' catBoth" >/dev/null 2>"$scratch/cat-time.log"
LC_ALL=C printf 'cat of folder and image: %.2f s median (processor %s s)\n' "$plain" "$(cpu "$scratch/cat-time.log")"
LC_ALL=C printf 'tamber --check:          %.2f s median (processor %s s)\n' "$checked" "$(cpu "$scratch/time.log")"
LC_ALL=C printf 'ratio of the medians: %.2f (target: at most 1.3)\n' "$(echo "$checked / $plain" | bc -l)"
echo "peak memory of the check: $peak MB (target: under 256 MB)"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
