#!/usr/bin/env bash
# Builds that only do the work that is left, each beside its peer, in one run:
#  1. A 30-title, 10-menu DVD (text-button menus) rebuilt with every encode cached (`tamber
#     --build`, image made) against dvdauthor + genisoimage on MPEG-2 files of the same titles
#     and menus. Also the ffprobe and ffmpeg runs of the rebuild (stand-ins on TAMBER_TOOLS count
#     them). Targets: ratio <= 2, no ffprobe run. With CHAPTER_MENUS=1 six of the menus are
#     chapter menus with a picture of every chapter instead (each rebuild draws them again).
#  2. A 10-minute Blu-ray title whose picture is kept, built from an empty cache, against
#     ffmpeg's copy to m2ts plus genisoimage's UDF image of it; and the Build folder's peak size
#     (the space its files take on the disk, sampled every 0.1 s, hard links counted once, the
#     holes of a file read as it is written not counted) against the finished disc folder, for a
#     folder-only build and for a build with its image. Targets: ratio <= 1.5, peak < 1.3 x.
# Each ratio is the median of three paired runs, the two sides taking turns. Every timed run
# starts after a sync, so none pays for the writeback of the files the one before left dirty.
# Sources are made once and kept in the scratch folder.
# Usage: bench/rebuild.sh [scratch folder, default build/bench-rebuild]
set -euo pipefail
cd "$(dirname "$0")/.."

scratch="$(realpath -m "${1:-build/bench-rebuild}")"
titles=30
menus=10
rounds=3
cmake --build build --target tamber rebuild_bench >/dev/null
mkdir -p "$scratch"
tamber="$(realpath build/tamber)"
bench="$(realpath build/bench/rebuild_bench)"

# Stand-ins that count their runs and hand each to the real tool.
tools="$scratch/tools"
mkdir -p "$tools"
for tool in ffmpeg ffprobe; do
  real=$(command -v "$tool")
  printf '#!/bin/sh\necho "$$" >> "%s/%s.runs"\nexec %s "$@"\n' "$tools" "$tool" "$real" > "$tools/$tool"
  chmod +x "$tools/$tool"
done
runs() { [ -f "$tools/$1.runs" ] && wc -l < "$tools/$1.runs" || echo 0; }
now_ns() { date +%s%N; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { LC_ALL=C awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# ---- sources
dvdsrc="$scratch/dvd-sources"
mkdir -p "$dvdsrc"
for i in $(seq 1 "$titles"); do
  [ -s "$dvdsrc/title$i.mp4" ] && continue
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=10" \
    -f lavfi -i "sine=frequency=$((200 + 10 * i)):sample_rate=48000:duration=10" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$dvdsrc/title$i.part.mp4"
  mv "$dvdsrc/title$i.part.mp4" "$dvdsrc/title$i.mp4"
done
for i in $(seq 1 "$titles"); do
  [ -s "$dvdsrc/title$i.mpg" ] && continue
  ffmpeg -v error -y -i "$dvdsrc/title$i.mp4" -target pal-dvd -aspect 4:3 "$dvdsrc/title$i.part.mpg"
  mv "$dvdsrc/title$i.part.mpg" "$dvdsrc/title$i.mpg"
done
if [ ! -s "$dvdsrc/menu.mpg" ]; then
  ffmpeg -v error -y -f lavfi -i "color=c=navy:size=720x576:rate=25:duration=1" -f lavfi -i anullsrc=r=48000:cl=stereo \
    -t 1 -target pal-dvd -aspect 4:3 "$dvdsrc/menu.part.mpg"
  mv "$dvdsrc/menu.part.mpg" "$dvdsrc/menu.mpg"
fi
bdclip="$scratch/bd-600.mp4"
if [ ! -s "$bdclip" ]; then
  # Thirty seconds of 1080p25 H.264 High 4.1 at 8 Mb/s with a key frame every second and AC-3
  # sound, repeated to ten minutes: a picture and sound a Blu-ray keeps as they are.
  nice ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=30" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=30" -c:v libx264 -threads 2 -preset superfast \
    -profile:v high -level 4.1 -g 25 -keyint_min 25 -b:v 8M -minrate 8M -maxrate 8M -bufsize 8M \
    -x264-params nal-hrd=cbr -pix_fmt yuv420p -c:a ac3 -b:a 192k -ar 48000 -ac 2 -shortest "$scratch/bd-30.mp4"
  ffmpeg -v error -y -stream_loop 19 -i "$scratch/bd-30.mp4" -c copy "$bdclip.part.mp4"
  mv "$bdclip.part.mp4" "$bdclip"
fi

# ---- 1. the DVD rebuild
menukind=dvd
[ "${CHAPTER_MENUS:-0}" = 1 ] && menukind=chapters
dvd="$scratch/$menukind"
if [ ! -s "$dvd/Rebuild.tamber" ]; then
  mkdir -p "$dvd"
  clips=()
  for i in $(seq 1 "$titles"); do clips+=("$dvdsrc/title$i.mp4"); done
  "$bench" "$menukind" "$dvd/Rebuild.tamber" "$menus" "${clips[@]}"
fi
echo "first DVD build (fills the encode cache when it is empty)..." >&2
TAMBER_TOOLS="$tools" "$tamber" --build "$dvd/Rebuild.tamber" > "$scratch/dvd-first.log" 2>&1

theirs_dvd() {
  local work="$scratch/theirs-dvd"
  rm -rf "$work" && mkdir -p "$work"
  {
    echo "<dvdauthor dest=\"$work/DVD\"><vmgm><menus><video format=\"pal\" aspect=\"4:3\"/>"
    echo "<pgc entry=\"title\"><vob file=\"$dvdsrc/menu.mpg\"/><post>jump titleset 1 menu;</post></pgc></menus></vmgm>"
    echo "<titleset><menus><video format=\"pal\" aspect=\"4:3\"/>"
    for m in $(seq 2 "$menus"); do
      if ((m == 2)); then echo "<pgc entry=\"root\">"; else echo "<pgc>"; fi
      echo "<vob file=\"$dvdsrc/menu.mpg\"/><post>jump title 1;</post></pgc>"
    done
    echo "</menus><titles><video format=\"pal\" aspect=\"4:3\"/>"
    for i in $(seq 1 "$titles"); do echo "<pgc><vob file=\"$dvdsrc/title$i.mpg\" chapters=\"0,0:05\"/></pgc>"; done
    echo "</titles></titleset></dvdauthor>"
  } > "$work/dvd.xml"
  sync
  local start=$(now_ns)
  VIDEO_FORMAT=PAL dvdauthor -x "$work/dvd.xml" >/dev/null 2>&1
  genisoimage -quiet -dvd-video -V REBUILD -o "$work/Rebuild.iso" "$work/DVD"
  echo $(($(now_ns) - start))
}
ours_dvd() {
  rm -f "$tools/ffmpeg.runs" "$tools/ffprobe.runs"
  sync
  local start=$(now_ns)
  TAMBER_TOOLS="$tools" "$tamber" --build "$dvd/Rebuild.tamber" > "$scratch/dvd-rebuild.log" 2>&1
  echo $(($(now_ns) - start))
}
dvd_ratios=()
dvd_ours=()
dvd_theirs=()
for round in $(seq 1 "$rounds"); do
  if ((round % 2)); then o=$(ours_dvd); t=$(theirs_dvd); else t=$(theirs_dvd); o=$(ours_dvd); fi
  dvd_ours+=("$o"); dvd_theirs+=("$t"); dvd_ratios+=("$(ratio "$o" "$t")")
  echo "DVD pair $round: tamber $((o / 1000000)) ms, peer $((t / 1000000)) ms" >&2
done
dvd_probes=$(runs ffprobe)
dvd_encodes=$(runs ffmpeg)

# ---- 2. the kept Blu-ray title
bd="$scratch/bd"
rm -rf "$bd" && mkdir -p "$bd"
"$bench" bluray "$bd/Rebuild.tamber" "$bdclip"

# Runs a build while sampling the Build folder's size; prints "nanoseconds peak-bytes disc-bytes".
ours_bd() { # [--folder]
  rm -rf "$bd/Build"
  mkdir -p "$bd/Build"
  sync
  local start=$(now_ns)
  TAMBER_TOOLS="$tools" "$tamber" --build "$bd/Rebuild.tamber" "$@" > "$scratch/bd-build.log" 2>&1 &
  local build=$! peak=0 size
  while kill -0 "$build" 2>/dev/null; do
    size=$(du -s -B1 "$bd/Build" 2>/dev/null | cut -f1) || size=0
    ((size > peak)) && peak=$size
    sleep 0.1
  done
  wait "$build"
  local t=$(($(now_ns) - start))
  local disc
  disc=$(du -s -B1 "$bd/Build/Rebuild" | cut -f1)
  echo "$t $peak $disc"
}
theirs_bd() {
  local work="$scratch/theirs-bd"
  rm -rf "$work" && mkdir -p "$work/BDMV/STREAM"
  sync
  local start=$(now_ns)
  ffmpeg -v error -y -i "$bdclip" -map 0 -c copy -f mpegts -mpegts_m2ts_mode 1 "$work/BDMV/STREAM/00001.m2ts"
  genisoimage -quiet -udf -allow-limited-size -V REBUILD -o "$work/Rebuild.iso" "$work"
  echo $(($(now_ns) - start))
}
bd_ratios=()
bd_ours=()
bd_theirs=()
for round in $(seq 1 "$rounds"); do
  if ((round % 2)); then o=$(ours_bd); t=$(theirs_bd); else t=$(theirs_bd); o=$(ours_bd); fi
  read -r ns peak disc <<< "$o"
  bd_ours+=("$ns"); bd_theirs+=("$t"); bd_ratios+=("$(ratio "$ns" "$t")")
  echo "Blu-ray pair $round: tamber $((ns / 1000000)) ms, peer $((t / 1000000)) ms" >&2
  image_peak=$peak image_disc=$disc
done
grep -q "original picture kept" "$scratch/bd-build.log" || echo "warning: the Blu-ray title was not kept" >&2
read -r _ folder_peak folder_disc <<< "$(ours_bd --folder)"

LC_ALL=C awk -v cores="$(nproc)" -v dratio="$(median "${dvd_ratios[@]}")" -v dours="$(median "${dvd_ours[@]}")" \
  -v dtheirs="$(median "${dvd_theirs[@]}")" -v probes="$dvd_probes" -v encodes="$dvd_encodes" \
  -v br="$(median "${bd_ratios[@]}")" -v bo="$(median "${bd_ours[@]}")" -v bt="$(median "${bd_theirs[@]}")" \
  -v fp="$folder_peak" -v fd="$folder_disc" -v ip="$image_peak" -v id="$image_disc" -v titles="$titles" -v menus="$menus" -v mk="$menukind" 'BEGIN {
  printf "machine: %d cores\n", cores
  printf "DVD rebuild, %d titles and %d menus (" mk "), all cached: tamber %.2f s, dvdauthor + genisoimage %.2f s\n", titles, menus, dours / 1e9, dtheirs / 1e9
  printf "  ratio (median of 3 pairs): %.2f (target <= 2)\n", dratio
  printf "  ffprobe runs in the last rebuild: %d (target 0); ffmpeg runs: %d\n", probes, encodes
  printf "Blu-ray, 10-minute kept title: tamber %.2f s, ffmpeg copy to m2ts + genisoimage UDF %.2f s\n", bo / 1e9, bt / 1e9
  printf "  ratio (median of 3 pairs): %.2f (target <= 1.5)\n", br
  printf "  Build folder peak, folder build: %.2f GB = %.2f x the disc folder (%.2f GB) (target < 1.3)\n", fp / 1e9, fp / fd, fd / 1e9
  printf "  Build folder peak, image build: %.2f GB = %.2f x the disc folder, %.2f x folder and image\n", ip / 1e9, ip / id, ip / (2 * id)
}'
