#!/usr/bin/env bash
# Opening big projects in the editor: 50 menus and 100 / 300 / 1,000 videos (copies of the Demo
# sample's, each naming a file of its own: hard links of one short clip). Each project is opened
# by `build/tamber P.tamber` under Xvfb while an Xlib probe (bench/first_paint_probe.c) times the
# editor's first paint from launch and then pings the window every 20 ms for a while: a late
# answer is time the GUI thread spent away from its loop. Also counts the ffprobe and ffmpeg runs
# started meanwhile. Prints each size, then the growth from 100 to 1,000 videos against the 10×
# more videos.
# Targets: 1,000 videos + 50 menus painted in < 1 s; no GUI-thread hold over 50 ms; growth no worse
# than linear.
# Usage: bench/editor-open.sh [seconds pinged after the paint, default 15] [sizes, default "100 300 1000"]
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

seconds="${1:-15}"
sizes="${2:-100 300 1000}"
cmake --build build --target tamber >/dev/null
probe=build/bench/first_paint_probe
mkdir -p build/bench
cc -O2 -o "$probe" bench/first_paint_probe.c -lX11

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# ffprobe and ffmpeg as the program finds them on PATH, counting their runs.
mkdir -p "$scratch/bin"
for tool in ffprobe ffmpeg; do
  real=$(command -v "$tool")
  printf '#!/bin/sh\necho >>"%s/%s.runs"\nexec "%s" "$@"\n' "$scratch" "$tool" "$real" >"$scratch/bin/$tool"
  chmod +x "$scratch/bin/$tool"
done

ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=320x240:rate=25:duration=6" \
  -f lavfi -i "sine=frequency=440:duration=6" -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac \
  "$scratch/clip.mp4"
ffmpeg -nostdin -v error -y -f lavfi -i "color=c=navy:size=720x576" -frames:v 1 "$scratch/background.png"
printf '1\n00:00:01,000 --> 00:00:03,000\nHello\n' >"$scratch/subtitles.srt"

# generate N FOLDER: FOLDER/Open.tamber with N videos and 50 menus.
generate() {
  python3 - "$1" "$2" samples/Demo/Demo.tamber "$scratch/clip.mp4" "$scratch/background.png" "$scratch/subtitles.srt" <<'PY'
import json, os, re, sys, uuid
count, folder, demo, clip, background, subtitles = int(sys.argv[1]), *sys.argv[2:]
project = json.load(open(demo))
pattern = re.compile(r'"([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})"')
def fresh(): return str(uuid.uuid4()).upper()
def renamed(value, names):
    return json.loads(pattern.sub(lambda m: '"%s"' % names.setdefault(m.group(1), fresh()), json.dumps(value)))
os.makedirs(folder + "/Media", exist_ok=True)
demo_media = project["media"]
rounds = []  # per round of copies, the Demo media's ids to the copies' ids
media = []
for i in range(count):
    r, j = divmod(i, len(demo_media))
    if j == 0: rounds.append({})
    item = renamed(demo_media[j], rounds[r])
    item["name"] = "Video %d" % i
    item["path"] = os.path.abspath("%s/Media/video-%04d.mp4" % (folder, i))
    os.link(clip, item["path"])
    for track in item["subtitles"]: track["path"] = subtitles
    media.append(item)
menus = []
for m in range(50):
    names = dict(rounds[m % len(rounds)])
    menu = renamed(project["menus"][0], names)
    menu["name"] = "Menu %d" % m
    menu["background"] = {"image": {"_0": background}}
    menus.append(menu)
first = dict(rounds[0])
first[project["menus"][0]["id"]] = menus[0]["id"]
for key in ("playlists", "firstPlay"):
    project[key] = renamed(project[key], first)
project["media"], project["menus"], project["name"] = media, menus, "Open"
json.dump(project, open(folder + "/Open.tamber", "w"), indent=1)
PY
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
declare -A paint hold
for n in $sizes; do
  folder="$scratch/p$n"
  generate "$n" "$folder"
  rm -f "$scratch"/*.runs
  out=$(PATH="$scratch/bin:$PATH" xvfb-run -a -s "-screen 0 1920x1080x24 -br" \
    "$probe" --after-resize --ping "$seconds" build/tamber "$folder/Open.tamber" 2>/dev/null || true)
  value() { sed -n "s/^$1 //p" <<<"$out"; }
  paint[$n]=$(value first-paint)
  hold[$n]=$(value longest-hold)
  runs() { [ -f "$scratch/$1.runs" ] && wc -l <"$scratch/$1.runs" || echo 0; }
  printf "%5d videos + 50 menus: editor painted %s s (target < 1 s); longest GUI-thread hold %s s (its own CPU %s s; target < 0.05), held over 100 ms for %s s of %s s; ffprobe runs %d, ffmpeg runs %d\n" \
    "$n" "${paint[$n]:-never}" "${hold[$n]:-?}" "$(value cpu-in-longest-hold)" "$(value held-over-100ms)" "$seconds" \
    "$(runs ffprobe)" "$(runs ffmpeg)"
  rm -rf "$folder"
done
first=$(awk '{ print $1 }' <<<"$sizes")
last=$(awk '{ print $NF }' <<<"$sizes")
if [ -n "${paint[$first]:-}" ] && [ -n "${paint[$last]:-}" ] && [ "$first" != "$last" ]; then
  awk -v a="${paint[$first]}" -v b="${paint[$last]}" -v ha="${hold[$first]}" -v hb="${hold[$last]}" -v f="$first" -v l="$last" 'BEGIN {
    printf "growth %d -> %d videos (%.1f× the videos): paint %.2f×, longest hold %.2f× (target: no more than the videos)\n",
      f, l, l / f, b / a, (ha > 0 ? hb / ha : 0) }'
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
