#!/usr/bin/env bash
# Subtitle stream speed: writes the DVD and the PGS stream of a generated 1,500-cue SubRip file
# (a two-hour film's worth, one and two lines, some italic and bold) and prints cues per second
# for each. Target: a two-hour film's subtitles in under 10 s on one core, both streams together.
# Usage: bench/subtitles.sh [work folder, default build/bench-subtitles]
set -euo pipefail
cd "$(dirname "$0")/.."

work="${1:-build/bench-subtitles}"
cues=1500
film=7200

cmake --build build --target subtitles_bench >/dev/null
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

LC_ALL=C awk -v n="$cues" -v film="$film" 'function stamp(t,  h, m, s, ms) {
    ms = int(t * 1000 + 0.5); h = int(ms / 3600000); m = int(ms / 60000) % 60; s = int(ms / 1000) % 60
    return sprintf("%02d:%02d:%02d,%03d", h, m, s, ms % 1000)
  }
  BEGIN {
    gap = film / n
    for (i = 0; i < n; i++) {
      start = i * gap + 0.2; end = start + gap * 0.8
      printf "%d\n%s --> %s\n", i + 1, stamp(start), stamp(end)
      if (i % 3 == 0) printf "<i>Where were you</i> on the night of the %dth?\n", i % 28 + 1
      else printf "I told you already, I was at home\n"
      if (i % 2 == 0) printf "and nobody can say <b>otherwise</b>, not even you.\n"
      printf "\n"
    }
  }' > "$work/film.srt"

out=$(taskset -c 0 build/bench/subtitles_bench "$work/film.srt" "$work" 2>/dev/null || build/bench/subtitles_bench "$work/film.srt" "$work")
LC_ALL=C awk -v line="$out" -v film="$film" 'BEGIN {
  n = split(line, fields, " ")
  for (i = 1; i <= n; i++) { split(fields[i], kv, "="); v[kv[1]] = kv[2] }
  total = v["read"] + v["dvd"] + v["pgs"]
  printf "cues: %d\n", v["cues"]
  printf "read:        %.3f s\n", v["read"]
  printf "DVD stream:  %.2f s (%.0f cues/s)\n", v["dvd"], v["cues"] / v["dvd"]
  printf "PGS stream:  %.2f s (%.0f cues/s)\n", v["pgs"], v["cues"] / v["pgs"]
  printf "both:        %.2f s for a %d s film (%.0f x real time; target: under 10 s)\n", total, film, film / total
}'
