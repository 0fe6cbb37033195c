#!/usr/bin/env bash
# Discs damaged by hand after `tamber --build` made them, for every disc kind: each damage fails
# `tamber --check` with exit status 1 and a sentence naming it, within seconds (a pipe in place
# of a disc file must not make it wait), and the undamaged disc still passes.
# Usage: tests/app/damaged-discs.sh TAMBER [CASE-NAME-PATTERN]
set -euo pipefail
tamber="${1:?usage: damaged-discs.sh TAMBER [PATTERN]}"
only="${2:-}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
for tool in jq ffmpeg timeout truncate; do
  command -v "$tool" >/dev/null || { echo "damaged: SKIPPED: missing $tool" >&2; exit 77; }
done
work="$(mktemp -d "${TMPDIR:-/tmp}/tamber-damaged.XXXXXX")"
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME"
failures=0
fail() {
  echo "damaged $1: FAILED: $2" >&2
  failures=$((failures + 1))
}

# The sample (menus and all) for DVD and Video CD; a one-second title without menus for the
# Blu-ray kinds, whose 4K encode would otherwise take minutes.
bash "$root/samples/make-media.sh" "$work/media" >/dev/null
ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=320x180:rate=25:duration=1" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=1" -c:v libx264 -pix_fmt yuv420p -c:a aac -ac 2 \
  -shortest "$work/media/Assets/Media/One.mp4"

# Builds KIND into $work/NAME (NAME defaults to KIND); prints the disc folder. The DVD is made
# into its image too, which its check then holds against the folder.
build() { # kind size [name filter]
  local kind=$1 name=${3:-$1} folder="$work/${3:-$1}" filter=${4:-} output=--folder
  mkdir -p "$folder"
  cp -al "$work/media/Assets" "$folder/Assets"
  case "$kind" in
  dvd | vcd) filter=${filter:-.} ;;
  *)
    filter='.popUpMenu = false | .menus = [] | .playlists = [] | .firstPlay = {media: {_0: .media[0].id}} |
            .media = [.media[0] | .path = $one | .info.duration = 1 | .info.width = 320 | .info.height = 180 |
                      .chapters = [] | .endAction = {stop: {}} | .subtitles = []]'
    ;;
  esac
  [ "$kind" != dvd ] || output=""
  jq --arg kind "$kind" --arg size "$2" --arg one "$folder/Assets/Media/One.mp4" \
    ".format = \$kind | .discSize = \$size | $filter" "$root/samples/Demo/Demo.tamber" >"$folder/Demo.tamber"
  # Only a guard against a hang: a 4K build beside a full test run on a busy machine takes minutes.
  timeout 1800 "$tamber" --build "$folder/Demo.tamber" $output >"$folder/build.out" 2>&1 ||
    { echo "damaged: FAILED: the $name sample did not build: $(tail -n 3 "$folder/build.out")" >&2; exit 1; }
  sed -n 's/^folder: //p' "$folder/build.out"
}

# One damage: NAME KIND SENTENCE, then the shell commands that spoil the disc folder (run in it)
# on standard input. The disc is put back afterwards. KIND dvd-image spoils the DVD's image
# instead, named by $IMAGE.
damage() {
  local name=$1 kind=${2%-image} sentence=$3 spoil before=$failures
  spoil="$(cat)"
  [ -z "$only" ] || [[ "$name" == $only ]] || return 0
  local disc="${discs[$kind]}" kept="$work/kept-$kind" image="" keptImage="$work/kept-$kind.image"
  [ "$2" = "$kind" ] || image="${images[$kind]}"
  [ -d "$kept" ] || cp -a "$disc" "$kept"
  [ -z "$image" ] || cp "$image" "$keptImage"
  (cd "$disc" && IMAGE="$image" eval "$spoil")
  local status=0 out
  out="$(timeout -k 5 30 "$tamber" --check "$work/$kind/Demo.tamber" 2>&1)" || status=$?
  rm -rf "$disc"
  cp -a "$kept" "$disc"
  [ -z "$image" ] || mv -f "$keptImage" "$image"
  if [ "$status" != 1 ]; then
    fail "$name" "exit status $status, not 1: $(tail -n 3 <<<"$out")"
    return
  fi
  grep -qF -- "Disc check problem: $sentence" <<<"$out" ||
    fail "$name" "no \"$sentence\" in: $(grep -m3 -E 'problem|FAILED' <<<"$out")"
  [ "$(grep -c '^Disc check problem: ' <<<"$out")" -le 3 ] ||
    fail "$name" "more than three sentences: $(grep '^Disc check problem: ' <<<"$out" | head -n 5)"
  [ "$failures" != "$before" ] || echo "damaged $name: ok"
}

declare -A discs images
discs[dvd]="$(build dvd dvd5)"
images[dvd]="$(sed -n 's/^image: //p' "$work/dvd/build.out")"
discs[vcd]="$(build vcd cd80)"
# Another Video CD, of the same videos in the other order, whose bin is put under the first one's
# cue sheet: as long as the first one's, so only its tables tell it apart.
discs[vcd-other]="$(build vcd cd80 vcd-other '.media = [.media[1], .media[0]]')"
discs[bluray]="$(build bluray bd25)"
discs[hdDVD]="$(build hdDVD dvd5)"
discs[uhdBluray]="$(build uhdBluray bd66)"

for kind in dvd vcd bluray hdDVD uhdBluray; do
  status=0
  out="$(timeout 60 "$tamber" --check "$work/$kind/Demo.tamber" 2>&1)" || status=$?
  [ "$status" = 0 ] || fail "good-$kind" "the undamaged disc failed its check: $(grep -m3 -E 'problem|FAILED' <<<"$out")"
done

# Both copies of a BDMV file get the same damage, so only the damage itself is to be found.
both() { # file command-with-FILE
  local file=$1
  shift
  for f in "BDMV/$file" "BDMV/BACKUP/$file"; do
    [ -e "$f" ] || continue
    FILE="$f" eval "$*"
  done
}
mark() { printf '%s' "$2" | dd of="$1" bs=1 seek="${3:-0}" conv=notrunc 2>/dev/null; }
for kind in bluray hdDVD uhdBluray; do
  damage "index-type-$kind" "$kind" 'index.bdmv is not an index file.' <<<'both index.bdmv mark \$FILE XXXX'
  damage "index-version-$kind" "$kind" 'index.bdmv has a version players do not know.' <<<'both index.bdmv mark \$FILE 0999 4'
  damage "index-pipe-$kind" "$kind" 'index.bdmv' <<<'rm BDMV/index.bdmv && mkfifo BDMV/index.bdmv'
  damage "objects-type-$kind" "$kind" 'MovieObject.bdmv is not a movie object file.' \
    <<<'both MovieObject.bdmv mark \$FILE MOBX'
  damage "objects-cut-$kind" "$kind" 'MovieObject.bdmv is cut short or damaged' \
    <<<'both MovieObject.bdmv truncate -s 60 \$FILE'
  damage "playlist-type-$kind" "$kind" 'PLAYLIST/00001.mpls is not a playlist file.' \
    <<<'both PLAYLIST/00001.mpls mark \$FILE MPLX'
  damage "playlist-cut-$kind" "$kind" 'PLAYLIST/00001.mpls is cut short or damaged' \
    <<<'both PLAYLIST/00001.mpls truncate -s 100 \$FILE'
  damage "playlist-empty-$kind" "$kind" 'PLAYLIST/00001.mpls is not a playlist file.' \
    <<<'both PLAYLIST/00001.mpls truncate -s 0 \$FILE'
  damage "clip-type-$kind" "$kind" 'CLIPINF/00001.clpi is not a clip information file.' \
    <<<'both CLIPINF/00001.clpi mark \$FILE HDMX'
  damage "clip-cut-$kind" "$kind" 'CLIPINF/00001.clpi is cut short or damaged' \
    <<<'both CLIPINF/00001.clpi truncate -s 100 \$FILE'
  damage "stream-empty-$kind" "$kind" 'STREAM/00001.m2ts is empty.' <<<': >BDMV/STREAM/00001.m2ts'
  damage "stream-cut-$kind" "$kind" 'STREAM/00001.m2ts does not end on a whole 6144-byte unit.' \
    <<<'truncate -s 1000 BDMV/STREAM/00001.m2ts'
done

# The Video CD's bin: emptied, cut in half, and the user data of its volume descriptor, disc
# information and entry table zeroed (their sectors keep their sync marks).
bin='"$(ls *.bin)"'
zero() { dd if=/dev/zero of="$1" bs=1 seek=$(($2 * 2352 + 24)) count=2048 conv=notrunc 2>/dev/null; }
damage vcd-empty vcd 'The Video CD image ends before its track 1 begins.' <<<": >$bin"
damage vcd-half vcd 'The Video CD image holds ' <<<"truncate -s \$((\$(stat -c %s $bin) / 2352 / 2 * 2352)) $bin"
damage vcd-volume vcd 'The Video CD image has no file system.' <<<"zero $bin 16"
damage vcd-info vcd 'The Video CD image has no disc information (INFO.VCD) where players look for it.' <<<"zero $bin 150"
damage vcd-entries vcd 'The Video CD image has no entry table (ENTRIES.VCD) where players look for it.' <<<"zero $bin 151"
damage vcd-pipe vcd 'The Video CD image cannot be read.' <<<"rm $bin && mkfifo Demo.bin"
# What vcd-info reads before the tracks: the root directory (it gives up on the disc), the list
# table and play sequence (the menus are gone), and a bin of another disc under this cue sheet.
damage vcd-root vcd "The Video CD image's file system has no root directory a player can read." <<<"zero $bin 22"
damage vcd-lot vcd "The Video CD image's list table (LOT.VCD) does not lead to its play sequence (PSD.VCD)" \
  <<<"zero $bin 152"
damage vcd-psd vcd "The Video CD image's list table (LOT.VCD) does not lead to its play sequence (PSD.VCD)" \
  <<<"zero $bin 184"
damage vcd-other-bin vcd "The Video CD image's file system does not list MPEGAV/AVSEQ01.DAT and 1 more files" \
  <<<"cp -f \"${discs[vcd-other]}\"/*.bin $bin"

# The DVD: a menu VOB that its IFO names deleted, the video manager zeroed or a pipe.
damage dvd-menu-vob dvd 'VTS_01_0.VOB is missing, but VTS_01_0.IFO names it for its menus.' <<<'rm VIDEO_TS/VTS_01_0.VOB'
damage dvd-manager-zeroed dvd 'VIDEO_TS.IFO is not a DVD video manager' \
  <<<'for f in VIDEO_TS/VIDEO_TS.IFO VIDEO_TS/VIDEO_TS.BUP; do truncate -s 0 $f; truncate -s 4096 $f; done'
damage dvd-manager-pipe dvd 'VIDEO_TS.BUP is not the same as VIDEO_TS.IFO.' <<<'rm VIDEO_TS/VIDEO_TS.IFO && mkfifo VIDEO_TS/VIDEO_TS.IFO'
damage dvd-title-cut dvd 'The DVD files of the videos do not end on a whole sector.' <<<'truncate -s 100000 VIDEO_TS/VTS_01_1.VOB'

# Table pointers of the IFOs, set in the IFO and its backup alike: the title set's VOBU address
# map zeroed or past the file (lsdvd crashes, libdvdnav cannot open the title set), its menu
# table zeroed or wild, the manager's menu table at sector 5 (libdvdnav cannot open the disc).
pointer() { # IFO-base offset sector
  local bytes
  bytes="$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($3 >> 24 & 255)) $(($3 >> 16 & 255)) $(($3 >> 8 & 255)) $(($3 & 255)))"
  for f in "VIDEO_TS/$1.IFO" "VIDEO_TS/$1.BUP"; do
    printf "$bytes" | dd of="$f" bs=1 seek=$(($2)) conv=notrunc 2>/dev/null
  done
}
damage dvd-vobu-map-zeroed dvd 'VTS_01_0.IFO has no video VOBU address map (VTS_VOBU_ADMAP) a player can read.' \
  <<<'pointer VTS_01_0 0xE4 0'
damage dvd-vobu-map-past dvd 'VTS_01_0.IFO has no video VOBU address map (VTS_VOBU_ADMAP) a player can read.' \
  <<<'pointer VTS_01_0 0xE4 100000'
damage dvd-menu-table-zeroed dvd 'VTS_01_0.IFO has no menu table (VTSM_PGCI_UT) a player can read.' \
  <<<'pointer VTS_01_0 0xD0 0'
damage dvd-menu-table-wild dvd 'VTS_01_0.IFO has no menu table (VTSM_PGCI_UT) a player can read.' \
  <<<'pointer VTS_01_0 0xD0 8323327'
damage dvd-manager-menu-table dvd 'VIDEO_TS.IFO has no menu table (VMGM_PGCI_UT) a player can read.' \
  <<<'pointer VIDEO_TS 0xC8 5'

# The image that would be burned: 1,000 sectors zeroed inside its title VOB, found through the
# image's ISO 9660 directory (isoinfo lists each file's first sector).
if command -v isoinfo >/dev/null; then
  damage dvd-image-zeroed dvd-image 'The disc image "Demo.iso" differs from the disc folder in VIDEO_TS/VTS_01_1.VOB' <<<'
    start=$(isoinfo -i "$IMAGE" -l | sed -n "s/.*\[ *\([0-9]*\) [0-9]*\] *VTS_01_1\.VOB;1 *\$/\1/p")
    dd if=/dev/zero of="$IMAGE" bs=2048 seek=$((start + 100)) count=1000 conv=notrunc 2>/dev/null'
fi

if [ "$failures" -gt 0 ]; then
  echo "damaged: $failures failed; files kept in $work" >&2
  trap - EXIT
  exit 1
fi
echo "damaged: all passed"
