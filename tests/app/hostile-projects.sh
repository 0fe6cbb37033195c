#!/usr/bin/env bash
# Hostile variants of the sample project, built and checked by the real `tamber` for every disc
# kind: each is refused with one sentence and its exit status, or builds a disc that passes its
# check. None may hang (every run is time-bounded), crash, write outside the project's "Build"
# folder, or take more than its share of memory.
# Usage: tests/app/hostile-projects.sh TAMBER [CASE-NAME-PATTERN]
set -euo pipefail
tamber="${1:?usage: hostile-projects.sh TAMBER [PATTERN]}"
only="${2:-}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
for tool in jq ffmpeg /usr/bin/time timeout; do
  command -v "$tool" >/dev/null || { echo "hostile: SKIPPED: missing $tool" >&2; exit 77; }
done
work="$(mktemp -d "${TMPDIR:-/tmp}/tamber-hostile.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
if locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then export LC_ALL=de_DE.UTF-8; fi
unset DISPLAY WAYLAND_DISPLAY
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME"

bash "$root/samples/make-media.sh" "$work/media" >/dev/null
failures=0
fail() {
  echo "hostile $1: FAILED: $2" >&2
  failures=$((failures + 1))
}

# The sample as a project of KIND in a folder of its own, its media hard-linked in.
project_of() { # kind name -> path of the project file
  local kind=$1 name=$2 folder="$work/cases/$2"
  mkdir -p "$folder"
  cp -al "$work/media/Assets" "$folder/Assets"
  local size
  case "$kind" in
  vcd) size=cd80 ;; dvd | hdDVD) size=dvd5 ;; bluray) size=bd25 ;; uhdBluray) size=bd66 ;;
  esac
  jq --arg kind "$kind" --arg size "$size" '.format = $kind | .discSize = $size' \
    "$root/samples/Demo/Demo.tamber" >"$folder/Demo.tamber"
  echo "$folder/Demo.tamber"
}

# Runs `tamber ARGS` bounded in time; sets STATUS, OUT (its output), SECONDS_TAKEN and PEAK_KB.
# SECONDS_TAKEN is the smaller of the run's wall time and the processor time it and its children
# used: a busy machine stretches the first and parallel encodes raise the second, while work that
# grows out of bounds raises both.
run_bounded() { # limit-seconds args...
  local limit=$1
  shift
  STATUS=0
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" timeout -k 5 "$limit" "$tamber" "$@" >"$work/out" 2>"$work/err" </dev/null ||
    STATUS=$?
  OUT="$(cat "$work/out" "$work/err")"
  local wall user system
  read -r wall user system PEAK_KB < <(tail -n 1 "$work/time") || true
  SECONDS_TAKEN=$(LC_ALL=C awk -v w="$wall" -v u="$user" -v s="$system" 'BEGIN { c = u + s; printf "%.2f", (c < w ? c : w) }')
  if [ "${wall:-}" = "" ] || ! [[ "$wall" =~ ^[0-9.]+$ ]]; then SECONDS_TAKEN=0 PEAK_KB=0; fi
}

# One case: NAME KIND MODE (build or check) STATUS SENTENCE SECONDS MEGABYTES, then the jq filter
# that makes the project hostile on standard input (empty: the project as it is). SENTENCE is a
# fixed text the output must hold. PREPARE, when set, names a function that spoils the case's
# folder further. A build that succeeds must also pass `tamber --check`.
case_() {
  local name=$1 kind=$2 mode=$3 want=$4 sentence=$5 seconds=$6 megabytes=$7 filter
  # Under the sanitizers (scripts/sanitize.sh) our code runs a few times slower in more memory.
  if [ -n "${ASAN_OPTIONS:-}" ]; then
    seconds=$((seconds * 5))
    megabytes=$((megabytes * 4))
  fi
  filter="$(cat)"
  local before=$failures
  [ -z "$only" ] || [[ "$name" == $only ]] || return 0
  local file
  file="$(project_of "$kind" "$name")"
  if [ -n "$filter" ]; then
    jq "$filter" "$file" >"$file.new" && mv "$file.new" "$file"
  fi
  local folder stamp
  folder="$(dirname "$file")"
  [ -z "${PREPARE:-}" ] || "$PREPARE" "$folder"
  touch "$work/stamp"
  sleep 0.01
  run_bounded 120 "--$mode" "$file"
  if [ "$STATUS" -ge 124 ]; then
    fail "$name" "status $STATUS (a hang, a signal or an abort): $(tail -n 3 <<<"$OUT")"
    return
  fi
  [ "$STATUS" = "$want" ] || fail "$name" "exit status $STATUS, not $want: $(tail -n 5 <<<"$OUT")"
  [ -z "$sentence" ] || grep -qF -- "$sentence" <<<"$OUT" || fail "$name" "no \"$sentence\" in: $(head -n 5 <<<"$OUT")"
  awk -v t="$SECONDS_TAKEN" -v most="$seconds" 'BEGIN { exit !(t <= most) }' ||
    fail "$name" "took $SECONDS_TAKEN s, more than $seconds s"
  [ "$PEAK_KB" -le $((megabytes * 1024)) ] || fail "$name" "peaked at $((PEAK_KB / 1024)) MB, more than $megabytes MB"
  stray="$(find "$folder" -newer "$work/stamp" ! -path "$folder/Build" ! -path "$folder/Build/*" ! -path "$folder" | head -n 3)"
  [ -z "$stray" ] || fail "$name" "wrote outside Build: $stray"
  local said="$OUT" took="$SECONDS_TAKEN s, $((PEAK_KB / 1024)) MB"
  if [ "$mode" = build ] && [ "$STATUS" = 0 ] && [ "$want" = 0 ]; then
    run_bounded 120 --check "$file"
    said+=$'\n'"$OUT"
    [ "$STATUS" = 0 ] || fail "$name" "built, but its check failed: $(grep -m2 -E 'problem|FAILED' <<<"$OUT")"
  fi
  if grep -qE 'terminate called|Aborted|core dumped|runtime error:|Sanitizer' <<<"$said"; then
    fail "$name" "crashed or a sanitizer spoke: $(grep -m1 -E 'terminate|Aborted|core|runtime error|Sanitizer' <<<"$said")"
  fi
  [ ! -e "$work/cases/pwned" ] || fail "$name" "a name ran a command"
  [ "$failures" != "$before" ] || echo "hostile $name: ok ($took)"
}

# 10,000 buttons, each a copy of the last one's element at its own small place.
many_buttons='
  def uid($n; $p): "\($p)000000-0000-4000-8000-" + ("000000000000" + ($n | tostring))[-12:];
  .menus[0].elements[-1] as $e | .menus[0].buttons[-1] as $b |
  .menus[0].elements += [range(10000) as $i | $e + {id: uid($i; "EE"), name: "E\($i)",
                          frame: [[($i % 90) * 10, (($i / 90 | floor) % 50) * 10], [8, 8]]}] |
  .menus[0].buttons += [range(10000) as $i | ($b | del(.up, .down, .left, .right)) +
                          {id: uid($i; "BB"), name: "B\($i)", elementIDs: [uid($i; "EE")]}]'

for kind in dvd vcd hdDVD bluray uhdBluray; do
  case_ "buttons-10000-$kind" "$kind" build 2 '" has 10003 buttons; the most a ' 1 200 <<<"$many_buttons"
done

# Refused on loading, with the reader's sentence: wrong types and a file that is no project.
case_ wrong-type-menus dvd build 1 'FAILED: ' 1 300 <<<'.menus = "three"'
case_ wrong-type-frame dvd build 1 'FAILED: ' 1 300 <<<'.menus[0].elements[0].frame = "wide"'
case_ missing-format dvd build 0 '' 60 1024 <<<'del(.format)'
case_ not-an-object dvd check 1 'FAILED: ' 1 300 <<<'[.]'
# Numbers no disc can hold: refused before anything is built, in words.
case_ chapter-2147483647 dvd build 2 'plays chapter 99999 of "Walk", which has only 3.' 1 300 \
  <<<'.menus[0].buttons[1].target.chapter._1 = 2147483647'
case_ chapter-negative dvd build 0 '' 60 1024 <<<'.menus[0].buttons[1].target.chapter._1 = -5'
case_ duration-huge vcd build 2 'ERROR: ' 1 300 <<<'.media[0].info.duration = 1e308'
case_ duration-nan bluray build 2 'ERROR: ' 1 300 <<<'.media[1].info.duration = "nan"'
case_ text-frame-huge dvd build 0 '' 60 1024 <<<'.menus[0].elements[0].frame = [[1e308, 40], [1e308, 80]]'
case_ text-frame-inf bluray build 0 '' 60 1024 <<<'.menus[0].elements[0].frame = [["inf", 40], [600, "-inf"]]'
case_ chapter-time-nan dvd build 2 'plays chapter 3 of "Walk", which has only 2.' 1 300 \
  <<<'.media[1].chapters[0].time = "nan"'
# 10,000 menus, each without buttons.
case_ menus-10000 vcd build 2 'A Video CD made by Tamber can hold 31 menu pages; this Project has 10001.' 1 400 <<<'
  .menus += [range(10000) as $i | .menus[0] + {id: ("AA000000-0000-4000-8000-" + ("000000000000" + ($i | tostring))[-12:]),
                                                name: "M\($i)", buttons: [], elements: []}]'
# Texts longer than any screen shows (pasted by mistake): refused by name before anything is drawn.
case_ menu-text-10mb dvd build 2 \
  'Menu "Main Menu": the text of "Title" has 10,000,000 characters; a menu can show at most 4,000 in one text.' 5 600 \
  <<<'.menus[0].elements[0].kind.text._0.string = ("x" * 10000000)'
case_ menu-caption-1mb bluray build 2 \
  'Menu "Main Menu": the caption of "Title" has 1,000,000 characters; a menu can show at most 4,000 in one text.' 5 400 \
  <<<'.menus[0].elements[0].caption = (.menus[0].elements[0].kind.text._0 | .string = ("ü" * 1000000))'
long_subtitle() { rm "$1/Assets/Media/Walk.srt" && { printf '1\n00:00:01,000 --> 00:00:03,000\n'; head -c 3000000 /dev/zero | tr '\0' 'w'; printf '\n'; } >"$1/Assets/Media/Walk.srt"; }
for kind in dvd bluray; do
  PREPARE=long_subtitle case_ "subtitle-line-3mb-$kind" "$kind" build 2 \
    '"Walk": subtitle file Walk.srt has a line of 3,000,000 characters; a subtitle can show at most 4,000.' 5 400 <<<''
done
# Targets that go round in circles: a disc may loop, so these build.
case_ cyclic-end-actions dvd build 0 '' 60 1024 <<<'
  .media[0].endAction = {media: {_0: .media[1].id}} | .media[1].endAction = {media: {_0: .media[0].id}}'
# Names a shell or a tool could misread: nothing runs, nothing is written outside Build.
case_ name-shell-dvd dvd build 0 '' 60 1024 <<<'.name = "-rf $(touch ../pwned) `id` \"q\" '"'"'s\nline"'
case_ name-shell-vcd vcd build 0 '' 60 1024 <<<'.name = "--help $(touch ../pwned)\n-i"'
case_ name-shell-bluray bluray build 0 '' 90 1024 <<<'.name = "-x $(id) \"; rm -rf ~\n"'

# Media that are no plain files: refused before anything is built (ffmpeg would wait for ever).
for kind in dvd vcd bluray; do
  case_ "media-dev-zero-$kind" "$kind" build 2 '"Intro": zero is not a file Tamber can read.' 2 300 \
    <<<'.media[0].path = "/dev/zero"'
done
walk_as_fifo() { rm "$1/Assets/Media/Walk.mp4" && mkfifo "$1/Assets/Media/Walk.mp4"; }
for kind in dvd hdDVD; do
  PREPARE=walk_as_fifo case_ "media-fifo-$kind" "$kind" build 2 '"Walk": Walk.mp4 is not a file Tamber can read.' 2 300 <<<''
done

# Sound files ffmpeg cannot read as sound: refused before encoding, in our words.
bad_sound() { echo "not sound at all" >"$1/Assets/Media/Bad.wav"; }
PREPARE=bad_sound case_ sound-track-unreadable dvd build 2 \
  '"Intro": sound track Bad.wav is not sound Tamber can read. Choose another file, or convert it first.' 5 300 <<<'
  .media[0].soundTracks = [{id: "5D0C0A3E-7C61-4F3B-9A55-2B1C7E0F6A11", language: "de",
                            path: "/home/ann/Videos/Demo/Assets/Media/Bad.wav"}]'
case_ menu-music-picture bluray build 2 \
  'Menu "Main Menu": its music One.png is not sound Tamber can read. Choose another file, or convert it first.' 5 300 \
  <<<'.menus[0].music = "/home/ann/Videos/Demo/Assets/Pictures/One.png"'
music_fifo() { mkfifo "$1/Assets/Media/Song.mp3"; }
PREPARE=music_fifo case_ menu-music-fifo vcd build 2 'Menu "Main Menu": its music Song.mp3 is not sound Tamber can read.' 5 300 \
  <<<'.menus[0].music = "/home/ann/Videos/Demo/Assets/Media/Song.mp3"'

# A video cut short whose index, at the front, still promises the whole length: the build fails
# naming it, instead of making a short title that passes its check.
cut_walk() {
  local media="$1/Assets/Media"
  rm "$media/Walk.mp4"
  ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=320x240:rate=25:duration=8" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=8" -c:v libx264 -pix_fmt yuv420p -c:a aac -ac 2 \
    -shortest -movflags +faststart "$media/whole.mp4"
  head -c $(($(stat -c %s "$media/whole.mp4") / 2)) "$media/whole.mp4" >"$media/Walk.mp4"
  rm "$media/whole.mp4"
}
for kind in dvd vcd bluray; do
  PREPARE=cut_walk case_ "video-cut-short-$kind" "$kind" build 1 'Walk.mp4 ends after ' 90 1024 <<<''
done

# A video replaced by a shorter one that the probe reads whole: refused before anything is encoded.
short_walk() {
  rm "$1/Assets/Media/Walk.mp4"
  ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=320x240:rate=25:duration=4" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=4" -c:v libx264 -pix_fmt yuv420p -c:a aac -ac 2 \
    -shortest "$1/Assets/Media/Walk.mp4"
}
PREPARE=short_walk case_ video-shorter-now dvd build 2 \
  '"Walk": Walk.mp4 now lasts 4.0 s, but the Project plays it to 8.0 s. Import the file again.' 5 300 <<<''

# A rebuild that fails part-way (its menu picture cannot be written) leaves the previous disc
# folder, report and image byte for byte as they were, and says which file and why.
results_of() { (cd "$1/Build" && find . -path ./Work -prune -o -type f -print0 | sort -z | xargs -0 sha256sum); }
failed_rebuild() { # kind
  local name="failed-rebuild-$1" file folder before=$failures
  [ -z "$only" ] || [[ "$name" == $only ]] || return 0
  file="$(project_of "$1" "$name")"
  folder="$(dirname "$file")"
  run_bounded 300 --build "$file"
  [ "$STATUS" = 0 ] || { fail "$name" "the first build failed: $(tail -n 3 <<<"$OUT")"; return; }
  local results
  results="$(results_of "$folder")"
  rm -f "$folder"/Build/Work/menu-*.png
  mkdir -p "$folder/Build/Work/menu-F805F4FC.png/in the way"
  run_bounded 300 --build "$file"
  [ "$STATUS" = 1 ] || fail "$name" "the spoiled rebuild ended with $STATUS, not 1: $(tail -n 3 <<<"$OUT")"
  grep -qF 'FAILED: Could not write "menu-F805F4FC.png": ' <<<"$OUT" ||
    fail "$name" "the failure does not name the file and the reason: $(tail -n 2 <<<"$OUT")"
  [ "$(results_of "$folder")" = "$results" ] || fail "$name" "the previous results changed"
  [ -z "$(find "$folder/Build" -maxdepth 1 -name '.*previous')" ] || fail "$name" "a set-aside was left behind"
  [ "$failures" != "$before" ] || echo "hostile $name: ok"
}
for kind in dvd vcd bluray; do failed_rebuild "$kind"; done

# A rebuild whose terminal goes away (SIGHUP: a closed window, a lost SSH session) is cancelled
# as SIGTERM cancels it, and the previous disc is back in place; a build refused after it (a
# video moved away) keeps it there, and its check passes.
hung_up_rebuild() { # kind
  local name="hung-up-rebuild-$1" file folder before=$failures
  [ -z "$only" ] || [[ "$name" == $only ]] || return 0
  file="$(project_of "$1" "$name")"
  folder="$(dirname "$file")"
  run_bounded 300 --build "$file"
  [ "$STATUS" = 0 ] || { fail "$name" "the first build failed: $(tail -n 3 <<<"$OUT")"; return; }
  local results
  results="$(results_of "$folder")"
  jq '.menus[0].elements[0].kind.text._0.string = "Changed"' "$file" >"$file.new" && mv "$file.new" "$file"
  rm -rf "$folder/Build/Work/Encoded"
  setsid "$tamber" --build "$file" >"$work/out" 2>&1 </dev/null &
  local pid=$! i
  for ((i = 0; i < 3000; i++)); do
    compgen -G "$folder/Build/.*.previous" >/dev/null && break
    sleep 0.01
  done
  kill -HUP "$pid"
  STATUS=0
  wait "$pid" || STATUS=$?
  [ "$STATUS" = 1 ] || fail "$name" "the hung-up build ended with $STATUS, not 1: $(tail -n 2 "$work/out")"
  grep -qF 'Stopping the build (signal 1).' "$work/out" || fail "$name" "the hang-up was not taken as a stop: $(tail -n 2 "$work/out")"
  mv "$folder/Assets/Media/Walk.mp4" "$folder/Walk.moved"
  run_bounded 120 --build "$file"
  [ "$STATUS" = 2 ] || fail "$name" "the build without its video ended with $STATUS, not 2: $(tail -n 2 <<<"$OUT")"
  mv "$folder/Walk.moved" "$folder/Assets/Media/Walk.mp4"
  [ "$(results_of "$folder")" = "$results" ] || fail "$name" "the previous disc is not as it was: $(ls -A "$folder/Build")"
  [ -z "$(find "$folder/Build" -maxdepth 1 -name '.*previous')" ] || fail "$name" "a set-aside was left behind"
  run_bounded 120 --check "$file"
  [ "$STATUS" = 0 ] || fail "$name" "its check failed: $(tail -n 2 <<<"$OUT")"
  [ "$failures" != "$before" ] || echo "hostile $name: ok"
}
for kind in vcd dvd; do hung_up_rebuild "$kind"; done

if [ "$failures" -gt 0 ]; then
  echo "hostile: $failures failed; files kept in $work" >&2
  trap - EXIT
  exit 1
fi
echo "hostile: all passed"
