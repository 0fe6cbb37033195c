#!/usr/bin/env bash
# A one-title PAL DVD build of a generated 1080p50 source (8 minutes unless told), with the tamber
# of a base revision (today's chain, titles whole) and the tamber of this tree, one after the
# other in one run, each from an empty encode cache. Prints each build's wall and CPU time, their
# wall-time ratio and the average busy cores (CPU time / wall); then the busy cores of N copies
# of the title's encode side by side (N = 3, 4, 6, 8, each copy cut to a short length), from
# which the runner's width is chosen; then whether the base's and the new picture chain give the
# same frames on a 60 s source (framemd5 of bit-exact encodes); then, when it exists,
# bench/check-memory.sh with the new tamber.
# Targets: ratio <= 0.6, >= 6 of 8 cores busy while encoding, same frames: yes.
# Usage: bench/encode-speed.sh [--short] [--seconds N] [--base REVISION] [--scratch FOLDER]
#   --short       a 60 s source instead of 8 minutes, for a quick try
#   --seconds N   the source's length in seconds
#   --base REV    the revision built as "today" (default 5e269ba, or $BASE_REVISION)
#   --scratch DIR where the base build, the sources and the builds go (kept: the base build and
#                 the sources are reused by later runs; default build/bench-encode-speed)
# Environment: WIDTH_SECONDS (default 30), the length of each copy in the side-by-side runs.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)

seconds=480
base="${BASE_REVISION:-5e269ba}"
scratch="build/bench-encode-speed"
while (($#)); do
  case "$1" in
    --short) seconds=60 ;;
    --seconds) seconds="${2:?--seconds needs a number}"; shift ;;
    --base) base="${2:?--base needs a revision}"; shift ;;
    --scratch) scratch="${2:?--scratch needs a folder}"; shift ;;
    *) echo "usage: bench/encode-speed.sh [--short] [--seconds N] [--base REVISION] [--scratch FOLDER]" >&2; exit 2 ;;
  esac
  shift
done
[[ $seconds =~ ^[0-9]+$ ]] && ((seconds >= 10)) || { echo "--seconds must be a whole number of at least 10" >&2; exit 2; }
width_seconds="${WIDTH_SECONDS:-30}"
[[ $width_seconds =~ ^[0-9]+$ ]] && ((width_seconds >= 1)) || { echo "WIDTH_SECONDS must be a whole number" >&2; exit 2; }
mkdir -p "$scratch"
scratch=$(realpath "$scratch")
cores=$(nproc)

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_BASEDIR="${CCACHE_BASEDIR:-/work}" CCACHE_NOHASHDIR=1
calc() { LC_ALL=C awk "BEGIN { printf \"$1\", $2 }"; }

# --- The two programs -----------------------------------------------------------------------
echo "building the new tamber ..."
cmake --build build --target tamber >/dev/null
new_tamber="$top/build/tamber"

revision=$(git rev-parse --verify "$base^{commit}")
base_src="$scratch/base-${revision:0:12}"
base_tamber="$base_src/build/tamber"
if [[ ! -x $base_tamber ]]; then
  echo "building the tamber of ${revision:0:12} (once) ..."
  rm -rf "$base_src"
  mkdir -p "$base_src"
  git archive "$revision" | tar -x -C "$base_src"
  cmake -S "$base_src" -B "$base_src/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
  ninja -C "$base_src/build" -j4 tamber >/dev/null
fi

# --- The source and its one-title project ---------------------------------------------------
source_of() { # seconds -> path; made once, reused
  local file="$scratch/source-1080p50-$1s.mp4"
  if [[ ! -s $file ]]; then
    echo "making a ${1} s 1080p50 source (once) ..." >&2
    ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=50:duration=$1" \
      -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$1" \
      -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$file.part.mp4"
    mv "$file.part.mp4" "$file"
  fi
  echo "$file"
}
source=$(source_of "$seconds")
size=$(stat -c %s "$source")

project_dir="$scratch/Speed"
project="$project_dir/Speed.tamber"
mkdir -p "$project_dir"
# The sample project reduced to one title without menus, playing the generated source at once.
jq --arg path "$source" --argjson seconds "$seconds" --argjson size "$size" '
  .media = [.media[0] | .name = "Speed" | .path = $path | .chapters = [] | .subtitles = [] | .soundTracks = []
            | .endAction = {"stop": {}}
            | .info = {"audio": "aac, 48000 Hz, stereo", "codec": "h264", "colourSpace": "bt709",
                       "duration": $seconds, "fileSize": $size, "fps": 50, "hdr": false, "height": 1080,
                       "interlaced": false, "pixelAspect": 1, "width": 1920}]
  | .menus = [] | .playlists = [] | .discLabel = "SPEED"
  | .firstPlay = {"media": {"_0": .media[0].id}}' samples/Demo/Demo.tamber > "$project"

# --- Whole builds -----------------------------------------------------------------------------
build_with() { # name program -> prints "wall cpu"; the build's log in $scratch/<name>.log
  rm -rf "$project_dir/Build"
  if ! /usr/bin/time -f "%e %U %S" -o "$scratch/$1.time" "$2" --build "$project" --folder > "$scratch/$1.log" 2>&1; then
    echo "the $1 build failed; its log is $scratch/$1.log" >&2
    tail -5 "$scratch/$1.log" >&2
    exit 1
  fi
  read -r wall user system < "$scratch/$1.time"
  echo "$wall $(calc %.2f "$user + $system")"
}

echo "building a one-title PAL DVD of $seconds s with both ..."
read -r today_wall today_cpu < <(build_with today "$base_tamber")
read -r new_wall new_cpu < <(build_with new "$new_tamber")
rm -rf "$project_dir/Build"

echo
echo "one-title PAL DVD, ${seconds} s 1080p50 source, $cores cores"
printf '  today (%s): wall %7.2f s  CPU %8.2f s  busy cores %s\n' "${revision:0:12}" "$today_wall" "$today_cpu" \
  "$(calc %.2f "$today_cpu / $today_wall")"
printf '  new   (%s): wall %7.2f s  CPU %8.2f s  busy cores %s\n' "$(git rev-parse --short=12 HEAD)" "$new_wall" \
  "$new_cpu" "$(calc %.2f "$new_cpu / $new_wall")"
echo "  wall-time ratio new/today: $(calc %.3f "$new_wall / $today_wall")  (target <= 0.6)"
echo "  busy cores, new: $(calc %.2f "$new_cpu / $new_wall") of $cores  (target >= 6 of 8)"

# --- The title's encode, N copies side by side --------------------------------------------------
# The logged line shows an argument with a space in double quotes; everything else is bare.
split_line() { # line -> args[]
  local rest="${1#ffmpeg }" arg
  args=()
  while [[ -n $rest ]]; do
    if [[ $rest == \"* ]]; then
      rest=${rest#\"}
      arg=${rest%%\"*}
      rest=${rest#*\"}
    else
      arg=${rest%% *}
      [[ $rest == *" "* ]] && rest=${rest#* } || rest=""
    fi
    rest=${rest# }
    args+=("$arg")
  done
}

title_line() { # log -> the first ffmpeg line that reads the source
  grep -F -- "ffmpeg " "$1" | grep -m1 -F -- "$source"
}

line=$(title_line "$scratch/new.log") || { echo "no title encode in the new build's log" >&2; exit 1; }
split_line "$line"
template=("${args[@]}")
side="$scratch/side"

side_by_side() { # N -> prints "wall cpu"
  rm -rf "$side"
  mkdir -p "$side"
  local n=$1 i k after_filter
  local threads=$((cores / n))
  ((threads >= 1)) || threads=1
  for ((i = 1; i <= n; i++)); do
    local copy=("${template[@]}")
    after_filter=0
    for ((k = 0; k < ${#copy[@]}; k++)); do
      case "${copy[k]}" in
        -filter_complex) after_filter=1 ;;
        -filter_complex_threads) copy[k + 1]=$threads ;;
        -passlogfile) copy[k + 1]="$side/pass-$i" ;;
        -t) ((after_filter)) && copy[k + 1]=$(calc %.3f "(${copy[k + 1]} < $width_seconds) ? ${copy[k + 1]} : $width_seconds") ;;
      esac
    done
    local last=$((${#copy[@]} - 1))
    copy[last]="$side/copy-$i.${copy[last]##*.}"
    printf '%s\0' "${copy[@]}" > "$side/args-$i"
  done
  /usr/bin/time -f "%e %U %S" -o "$side/time" bash -c '
    for ((i = 1; i <= $1; i++)); do xargs -0 -a "$2/args-$i" ffmpeg > /dev/null & done
    wait' _ "$n" "$side"
  read -r wall user system < "$side/time"
  echo "$wall $(calc %.2f "$user + $system")"
}

echo
echo "the title's encode, N copies of ${width_seconds} s side by side (filter threads = cores / N)"
for n in 3 4 6 8; do
  read -r wall cpu < <(side_by_side "$n")
  printf '  N=%d: wall %6.2f s  CPU %7.2f s  busy cores %s\n' "$n" "$wall" "$cpu" "$(calc %.2f "$cpu / $wall")"
done
rm -rf "$side"

# --- Same frames -------------------------------------------------------------------------------
# Each build's picture chain (the filter graph up to its first ";") on a 60 s source, encoded the
# same bit-exact way and decoded: one checksum line per frame, with its timestamp.
chain_of() { # log -> picture chain
  local logged
  logged=$(title_line "$1")
  split_line "$logged"
  local k
  for ((k = 0; k < ${#args[@]}; k++)); do
    [[ ${args[k]} == -filter_complex ]] && { echo "${args[k + 1]%%;*}"; return; }
  done
}
frames_of() { # chain source output
  ffmpeg -nostdin -loglevel error -y -i "$2" -filter_complex "$1" -map "[v]" -t 60 -c:v mpeg2video -q:v 4 -g 12 \
    -bitexact -flags +bitexact -fflags +bitexact -f mpeg "$3"
  ffmpeg -nostdin -loglevel error -bitexact -i "$3" -map 0:v -flags +bitexact -fflags +bitexact -f framemd5 -
}
sixty=$(source_of 60)
today_chain=$(chain_of "$scratch/today.log")
new_chain=$(chain_of "$scratch/new.log")
frames_of "$today_chain" "$sixty" "$scratch/frames-today.mpg" > "$scratch/frames-today.txt"
frames_of "$new_chain" "$sixty" "$scratch/frames-new.mpg" > "$scratch/frames-new.txt"
rm -f "$scratch/frames-today.mpg" "$scratch/frames-new.mpg"
echo
echo "today's chain: $today_chain"
echo "new chain:     $new_chain"
if cmp -s "$scratch/frames-today.txt" "$scratch/frames-new.txt"; then same=yes; else same=no; fi
echo "same frames: $same ($(grep -vc '^#' "$scratch/frames-new.txt") frames of 60 s)"

echo
echo "load: $(uptime)"

if [[ -x bench/check-memory.sh ]]; then
  echo
  bench/check-memory.sh "$new_tamber"
fi
