#!/usr/bin/env bash
# Builds the same three discs with two tamber binaries and compares their navigation byte for
# byte: the sample project samples/Demo as a DVD, the same project as an HD Blu-ray and as a
# Video CD. A change that should not change the discs (a move of code, a rename) must pass.
# Compared: every IFO and BUP; index.bdmv, MovieObject.bdmv, the playlists and the clip
# information; the cue sheet. Encodes run with TAMBER_REPEATABLE=1 so that both sides encode
# the same pictures.
# With SAVED=1 it also compares the projects each binary saves: the end-to-end case resave opens
# the sample projects and the gesture cases' Demo in each binary's windows, changes their disc
# label and saves them; the saved files must be the same byte for byte (KINDS=none then skips
# the discs).
# Usage: [KINDS="dvd bluray vcd"] [SAVED=1] scripts/compare-discs.sh BEFORE_TAMBER AFTER_TAMBER [WORK_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."

before="$(realpath "${1:?usage: scripts/compare-discs.sh BEFORE_TAMBER AFTER_TAMBER [WORK_FOLDER]}")"
after="$(realpath "${2:?usage: scripts/compare-discs.sh BEFORE_TAMBER AFTER_TAMBER [WORK_FOLDER]}")"
work="${3:-$(mktemp -d)}"
mkdir -p "$work"
export TAMBER_REPEATABLE=1

# One folder per side and kind, each holding the project and its media (the build relinks the
# media it finds beside the project).
media="$work/media"
bash samples/make-media.sh "$media" >/dev/null

project() { # kind folder
  local kind="$1" folder="$2"
  mkdir -p "$folder"
  cp -r "$media/Assets" "$folder/"
  case "$kind" in
    dvd) cp samples/Demo/Demo.tamber "$folder/Demo.tamber" ;;
    bluray) jq '.format = "bluray" | .discSize = "bd25"' samples/Demo/Demo.tamber >"$folder/Demo.tamber" ;;
    vcd) jq '.format = "vcd" | .discSize = "cd80"' samples/Demo/Demo.tamber >"$folder/Demo.tamber" ;;
  esac
}

# The navigation files of a built disc folder, as paths relative to it.
navigation() {
  (cd "$1" && find . -type f \( -name '*.IFO' -o -name '*.BUP' -o -name 'index.bdmv' -o -name 'MovieObject.bdmv' \
    -o -name '*.mpls' -o -name '*.clpi' -o -name '*.cue' \) | sort)
}

failed=0

# The saved projects: the case runs with each binary beside this tree's test helpers.
saved() {
  local side binary bin status
  for side in before after; do
    binary="$before"
    [ "$side" = after ] && binary="$after"
    bin="$work/saved/$side/bin"
    rm -rf "$work/saved/$side"
    mkdir -p "$bin"
    ln -s "$binary" "$bin/tamber"
    for helper in tamber-pixel-probe tamber-drag-source; do
      ln -s "$(realpath "${TAMBER_BUILD_DIR:-build}/$helper")" "$bin/$helper"
    done
    status=0
    TAMBER_BUILD_DIR="$bin" TAMBER_SAVED="$work/saved/$side/projects" bash scripts/e2e/run.sh resave \
      >"$work/saved/$side/run.log" 2>&1 || status=$?
    if [ "$status" != 0 ]; then
      echo "saved projects: the $side run failed (see $work/saved/$side/run.log)"
      return 1
    fi
  done
  local file differ=0
  for file in "$work/saved/before/projects"/*.tamber; do
    file=$(basename "$file")
    if cmp -s "$work/saved/before/projects/$file" "$work/saved/after/projects/$file"; then
      echo "saved projects: $file identical"
    else
      echo "saved projects: $file differs"
      diff "$work/saved/before/projects/$file" "$work/saved/after/projects/$file" | head -20 || true
      differ=1
    fi
  done
  return "$differ"
}
if [ "${SAVED:-}" = 1 ]; then
  saved || failed=1
fi

[ "${KINDS:-}" != none ] || exit "$failed"
for kind in ${KINDS:-dvd bluray vcd}; do
  for side in before after; do
    folder="$work/$side/$kind"
    rm -rf "$folder"
    project "$kind" "$folder"
    binary="$before"
    [ "$side" = after ] && binary="$after"
    if ! "$binary" --build "$folder/Demo.tamber" --folder >"$folder/build.log" 2>&1; then
      echo "$kind: the $side build failed (see $folder/build.log)"
      failed=1
      continue 2
    fi
  done
  disc_before=$(sed -n 's/^folder: //p' "$work/before/$kind/build.log")
  disc_after=$(sed -n 's/^folder: //p' "$work/after/$kind/build.log")
  files_before=$(navigation "$disc_before")
  files_after=$(navigation "$disc_after")
  if [ -z "$files_before" ]; then
    echo "$kind: no navigation files in $disc_before"
    failed=1
    continue
  fi
  if [ "$files_before" != "$files_after" ]; then
    echo "$kind: the discs hold different navigation files"
    diff <(echo "$files_before") <(echo "$files_after") || true
    failed=1
    continue
  fi
  differ=0
  while read -r file; do
    if ! cmp -s "$disc_before/$file" "$disc_after/$file"; then
      echo "$kind: $file differs"
      differ=1
    fi
  done <<<"$files_before"
  [ "$differ" = 0 ] && echo "$kind: $(wc -l <<<"$files_before") navigation files identical"
  [ "$differ" = 0 ] || failed=1
done
exit "$failed"
