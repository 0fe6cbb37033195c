#!/usr/bin/env bash
# A rebuild killed at any moment (SIGKILL while it encodes, authors or writes the image: a power
# cut, the out-of-memory killer) never costs the last good disc. Whatever starts next in the
# project with its build folder free (a check, a build refused before it starts, a build that
# runs) first puts the previous disc back, byte for byte, where `tamber --check` finds it.
# Usage: tests/app/killed-builds.sh TAMBER [CASE-NAME-PATTERN]
set -euo pipefail
tamber="${1:?usage: killed-builds.sh TAMBER [PATTERN]}"
only="${2:-}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
for tool in jq ffmpeg timeout setsid; do
  command -v "$tool" >/dev/null || { echo "killed: SKIPPED: missing $tool" >&2; exit 77; }
done
work="$(mktemp -d "${TMPDIR:-/tmp}/tamber-killed.XXXXXX")"
running=""
trap '[ -z "$running" ] || kill -KILL "$running" 2>/dev/null; rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
if locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then export LC_ALL=de_DE.UTF-8; fi
unset DISPLAY WAYLAND_DISPLAY
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME"

bash "$root/samples/make-media.sh" "$work/media" >/dev/null
failures=0
fail() {
  echo "killed $1: FAILED: $2" >&2
  failures=$((failures + 1))
}

project_of() { # kind name -> path of the project file
  local kind=$1 name=$2 folder="$work/cases/$2" size
  mkdir -p "$folder"
  cp -al "$work/media/Assets" "$folder/Assets"
  case "$kind" in vcd) size=cd80 ;; dvd) size=dvd5 ;; bluray) size=bd25 ;; esac
  jq --arg kind "$kind" --arg size "$size" '.format = $kind | .discSize = $size' \
    "$root/samples/Demo/Demo.tamber" >"$folder/Demo.tamber"
  echo "$folder/Demo.tamber"
}

# Every file of the disc folders, images and reports in Build (not its work folder), with its bytes.
results_of() { (cd "$1/Build" && find . -path ./Work -prune -o -type f -print0 | sort -z | xargs -0 sha256sum); }

# Whether the running build is at the moment now.
at_moment() { # folder moment
  local build="$1/Build"
  case "$2" in
  encoding) compgen -G "$build/.*.previous" >/dev/null && [ -n "$(find "$build/Work" -type f -newer "$work/stamp" 2>/dev/null | head -n 1)" ] ;;
  authoring) [ -n "$(find "$build/Demo" "$build/Demo (Video CD)" -type f 2>/dev/null | head -n 1)" ] ;;
  image) compgen -G "$build/.Demo.iso.part-*" >/dev/null ;;
  esac
}

# Waits (at most two minutes) until the running build reaches the moment: true when it did,
# false when the build ended first. Writing the image of a small disc is over in a moment, so
# once the disc folder is being written the build runs only in short slices between looks.
reached() { # folder moment
  local i stepping=""
  for ((i = 0; i < 12000; i++)); do
    kill -0 "$running" 2>/dev/null || return 1
    [ -n "$stepping" ] && kill -STOP "$running"
    if at_moment "$1" "$2"; then return 0; fi
    if [ "$2" = image ] && [ -z "$stepping" ] && at_moment "$1" authoring; then stepping=yes; continue; fi
    if [ -n "$stepping" ]; then
      kill -CONT "$running"
      sleep 0.002
    else
      sleep 0.01
    fi
  done
  return 1
}

# One case: a disc of KIND built, then a changed rebuild killed at MOMENT, then NEXT run in the
# project (check, refused or build); the disc must be the first one, and pass its check.
case_() { # kind moment next
  local name="$1-$2-then-$3" before=$failures
  [ -z "$only" ] || [[ "$name" == $only ]] || return 0
  local file folder status=0 results attempt
  # A build can end before the watcher catches it at a moment that lasts milliseconds (writing a
  # small image on a busy machine): that is no failure of the build, so the case starts over.
  for attempt in 1 2 3 4 5; do
    rm -rf "${work:?}/cases/$name"
    file="$(project_of "$1" "$name")"
    folder="$(dirname "$file")"
    status=0
    timeout 300 "$tamber" --build "$file" >"$work/out" 2>&1 </dev/null || status=$?
    [ "$status" = 0 ] || { fail "$name" "the first build ended with $status: $(tail -n 3 "$work/out")"; return; }
    results="$(results_of "$folder")"
    jq '.menus[0].elements[0].kind.text._0.string = "Changed"' "$file" >"$file.new" && mv "$file.new" "$file"
    rm -rf "$folder/Build/Work/Encoded"
    touch "$work/stamp"
    setsid "$tamber" --build "$file" >"$work/killed" 2>&1 </dev/null &
    running=$!
    if reached "$folder" "$2"; then break; fi
    kill -KILL "$running" 2>/dev/null || true
    wait "$running" 2>/dev/null || true
    running=""
    [ "$attempt" -lt 5 ] || { fail "$name" "the build never got to $2 in five tries: $(tail -n 2 "$work/killed")"; return; }
    echo "killed $name: the build ended before it got to $2; once more"
  done
  kill -KILL "$running" 2>/dev/null || true
  wait "$running" 2>/dev/null || true
  running=""
  case "$3" in
  check) ;;
  refused)
    mv "$folder/Assets/Media/Walk.mp4" "$folder/Walk.moved"
    status=0
    timeout 120 "$tamber" --build "$file" >"$work/out" 2>&1 </dev/null || status=$?
    [ "$status" = 2 ] || fail "$name" "the build without its video ended with $status, not 2: $(tail -n 2 "$work/out")"
    mv "$folder/Walk.moved" "$folder/Assets/Media/Walk.mp4"
    ;;
  esac
  status=0
  timeout 120 "$tamber" --check "$file" >"$work/out" 2>&1 </dev/null || status=$?
  [ "$status" = 0 ] || fail "$name" "the check ended with $status: $(tail -n 2 "$work/out")"
  [ "$(results_of "$folder")" = "$results" ] || fail "$name" "the previous disc is not as it was: $(ls -A "$folder/Build")"
  [ -z "$(find "$folder/Build" -maxdepth 1 \( -name '.*.previous' -o -name '.*.dropped' -o -name '.*.part-*' \))" ] ||
    fail "$name" "left behind: $(ls -A "$folder/Build")"
  [ "$failures" != "$before" ] || echo "killed $name: ok"
}

case_ dvd encoding check
case_ dvd authoring refused
case_ dvd image check
case_ vcd encoding refused
case_ vcd authoring check
case_ bluray image refused

if [ "$failures" -gt 0 ]; then
  echo "killed: $failures failed; files kept in $work" >&2
  trap - EXIT
  exit 1
fi
echo "killed: all passed"
