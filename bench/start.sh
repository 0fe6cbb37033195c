#!/usr/bin/env bash
# Time to first paint of tamber's start screen against a minimal Qt Widgets window built with the
# same Qt, both under the same Xvfb, timed from outside by an Xlib probe (bench/first_paint_probe.c:
# from launch to the moment the window's pixels are the program's own). Best and median of N
# launches each, alternating. Prints both and their ratio (target: ratio <= 1.5).
# Usage: bench/start.sh [launches, default 9]
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

launches="${1:-9}"
cmake --build build --target tamber minimal_window >/dev/null
probe=build/bench/first_paint_probe
cc -O2 -o "$probe" bench/first_paint_probe.c -lX11

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A home of its own: no recent projects, no saved window frame, no running instance to hand over to.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

xvfb-run -a -s "-screen 0 1920x1080x24 -br" bash -c '
  for ((i = 0; i < $1; i++)); do
    printf "tamber %s\n" "$("$2" build/tamber | sed -n "s/^first-paint //p")"
    printf "minimal %s\n" "$("$2" build/bench/minimal_window | sed -n "s/^first-paint //p")"
  done' _ "$launches" "$probe" 2>/dev/null >"$scratch/times"

summary() {
  grep "^$1 " "$scratch/times" | cut -d' ' -f2 | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.3f %.3f", v[1], v[int((NR + 1) / 2)] }'
}
read -r ours_best ours_median <<<"$(summary tamber)"
read -r peer_best peer_median <<<"$(summary minimal)"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "first paint, best / median of $launches: tamber $ours_best / $ours_median s; minimal Qt window $peer_best / $peer_median s"
awk -v a="$ours_median" -v b="$peer_median" 'BEGIN { printf "ratio (median): %.2f (target <= 1.5)\n", a / b }'
