#!/usr/bin/env bash
# A whole build of the sample project with `tamber --build` against the usual hand-made road to
# the same disc: the same encodes with plain ffmpeg (two passes at the rate our plan chose),
# spumux for the subtitles, dvdauthor for VIDEO_TS with the same chapters and a menu, and
# genisoimage for the image. Best of three rounds each, taking turns, each from an empty encode
# cache. Prints the wall-time ratio ours/theirs and the share of our build that is not encoding
# (multiplex, IFO, check, report, image: everything after the last encoding progress line).
# Targets: ratio <= 1.0, not-encoding share < 10 %.
# Usage: bench/build.sh [scratch folder, default build/bench-build]
set -euo pipefail
cd "$(dirname "$0")/.."

scratch="${1:-build/bench-build}"
rounds=3
cmake --build build --target tamber >/dev/null

rm -rf "$scratch"
mkdir -p "$scratch/Demo"
trap 'rm -rf "$scratch"' EXIT
cp samples/Demo/Demo.tamber "$scratch/Demo/"
bash samples/make-media.sh "$scratch/Demo"
media="$scratch/Demo/Assets/Media"
picture="$scratch/Demo/Assets/Pictures/One.png"
font=$(fc-match -f '%{file}' "DejaVu Sans")

now_ns() { date +%s%N; }
best_ours=0
best_theirs=0
share=""
rate=""

time_ours() {
  rm -rf "$scratch/Demo/Build"
  local start=$(now_ns) last_encode=0 line
  while IFS= read -r line; do
    [[ $line == "[Encoding"* ]] && last_encode=$(now_ns)
    [[ $line == "Building "*": video "*" kb/s,"* ]] && rate=${line##*: video } && rate=$((${rate%% *} * 1000))
  done < <(build/tamber --build "$scratch/Demo/Demo.tamber")
  local end=$(now_ns)
  local t=$((end - start))
  if ((best_ours == 0 || t < best_ours)); then
    best_ours=$t
    share=$(LC_ALL=C awk -v a=$((end - last_encode)) -v t=$t 'BEGIN { printf "%.1f", 100 * a / t }')
  fi
  return 0
}

encode() { # source output pass
  ffmpeg -nostdin -loglevel error -y -i "$1" \
    -vf "scale=1024:576:force_original_aspect_ratio=decrease,pad=1024:576:(ow-iw)/2:(oh-ih)/2,scale=720:576,setsar=64/45" \
    -target pal-dvd -aspect 16:9 -b:v "$rate" -maxrate 9000000 -bufsize 1835008 -g 15 -bf 2 \
    -mbd rd -trellis 1 -cmp 2 -subcmp 2 -b:a 192k -ac 2 \
    -pass "$3" -passlogfile "$2-pass" "$2"
}

time_theirs() {
  local work="$scratch/theirs"
  rm -rf "$work"
  mkdir -p "$work"
  local start=$(now_ns)
  for name in Intro Walk; do
    encode "$media/$name.mp4" "$work/$name.mpg" 1
    encode "$media/$name.mp4" "$work/$name.mpg" 2
  done
  ffmpeg -nostdin -loglevel error -y -loop 1 -i "$picture" -f lavfi -i anullsrc=r=48000:cl=stereo -t 1 \
    -vf "scale=720:576,setsar=64/45" -target pal-dvd -aspect 16:9 -b:v "$rate" "$work/menu.mpg"
  cat > "$work/subs.xml" <<XML
<subpictures><stream><textsub filename="$media/Walk.srt" font="$font" fontsize="28" horizontal-alignment="center"
  vertical-alignment="bottom" movie-fps="25" movie-width="720" movie-height="576"/></stream></subpictures>
XML
  VIDEO_FORMAT=PAL spumux -s 0 "$work/subs.xml" < "$work/Walk.mpg" > "$work/Walk-sub.mpg" 2>/dev/null
  cat > "$work/dvd.xml" <<XML
<dvdauthor dest="$work/DVD">
  <vmgm><menus><video format="pal" aspect="16:9"/><pgc entry="title"><vob file="$work/menu.mpg"/>
    <post>jump title 1;</post></pgc></menus></vmgm>
  <titleset><titles><video format="pal" aspect="16:9"/><subpicture lang="en"/>
    <pgc><vob file="$work/Intro.mpg" chapters="0,0:03"/><post>jump title 2;</post></pgc>
    <pgc><vob file="$work/Walk-sub.mpg" chapters="0,0:02.500,0:05"/><post>call vmgm menu;</post></pgc>
  </titles></titleset>
</dvdauthor>
XML
  VIDEO_FORMAT=PAL dvdauthor -x "$work/dvd.xml" >/dev/null 2>&1
  genisoimage -quiet -dvd-video -V DEMO -o "$work/Demo.iso" "$work/DVD"
  local t=$(($(now_ns) - start))
  ((best_theirs == 0 || t < best_theirs)) && best_theirs=$t
  return 0
}

time_ours  # the first build also gives the rate the hand-made road encodes at
for round in $(seq 1 "$rounds"); do
  if ((round % 2)); then time_theirs; time_ours; else time_ours; time_theirs; fi
done

LC_ALL=C awk -v o="$((best_ours / 1000000))" -v t="$((best_theirs / 1000000))" -v s="$share" -v r="$rate" 'BEGIN {
  o /= 1000; t /= 1000
  printf "sample: 2 videos (14 s), 1 menu, subtitles; video %d b/s\n", r
  printf "tamber --build:                     %.2f s\n", o
  printf "ffmpeg + spumux + dvdauthor + iso:  %.2f s\n", t
  printf "wall-time ratio ours/theirs: %.2f (target <= 1.00)\n", o / t
  printf "not encoding (mux, IFO, check, report, image): %s %% of our build (target < 10 %%)\n", s
}'
