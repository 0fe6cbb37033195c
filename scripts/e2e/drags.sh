# Drags land where they are dropped, on Demo with a slideshow and an empty playlist "Evening"
# (lib/demo-plus.sh):
# - the media row "2. Walk" is pressed and dragged onto an empty part of the menu canvas: while the
#   row is held the canvas stays on screen (a press selects nothing), and after the drop the saved
#   menu has one more element and the menu is still what the viewer shows;
# - with "Evening" on the timeline, the row "1. Intro" is dragged onto the playlist's strip: the
#   playlist stays on the timeline and the saved playlist holds Intro;
# - from another program (a stand-in file manager, tamber-drag-source) Walk.srt is dropped on the
#   row "1. Intro": the drop is taken and Intro has a subtitle track; a web address alone dropped
#   on the media list is refused, and the dragging program is told so.
source "$E2E_LIB"

e2e_need ffmpeg jq

source "$E2E_ROOT/scripts/e2e/lib/demo-plus.sh"
elements() { jq '.menus[0].elements | length' "$file"; }
before=$(elements)
# Presses at X Y and moves in steps to X2 Y2 (each step waits for the pointer), then lets go.
drag_row() {
  local x=$1 y=$2 x2=$3 y2=$4 step
  for step in $(seq 1 16); do
    xdotool mousemove --sync $((x + (x2 - x) * step / 16)) $((y + (y2 - y) * step / 16))
  done
  xdotool mouseup 1
}

e2e_open_editor "$file"

# Nothing is selected: the first menu shows read-only; a click selects it.
e2e_click "Main Menu" "canvas"
e2e_locate "By the River" "push button" 10 >/dev/null ||
  e2e_fail "after the click the canvas shows no accessible child named \"By the River\""

read -r rx ry rw rh < <(e2e_locate "2. Walk" "list item" 10) || e2e_fail "AT-SPI finds no row named \"2. Walk\""
read -r cx cy cw ch < <(e2e_locate "Main Menu" "canvas") || e2e_fail "AT-SPI finds no canvas named \"Main Menu\""
startx=$((rx + rw / 3)) starty=$((ry + rh / 2))
xdotool mousemove --sync "$startx" "$starty" mousedown 1
# Held, not yet moved: the viewer still shows the menu.
e2e_locate "Main Menu" "canvas" 2 >/dev/null || e2e_fail "pressing the row took the menu off the viewer"
# Low on the canvas's left, clear of Demo's buttons and words.
drag_row "$startx" "$starty" $((cx + cw / 8)) $((cy + ch * 7 / 8))

xdotool windowactivate --sync "$window" 2>/dev/null || true
e2e_key ctrl+s
e2e_wait_for 10 "[ \"\$(elements)\" -gt $before ]" ||
  e2e_fail "after the drop the saved menu has $(elements) elements, as before ($before)"
e2e_locate "Main Menu" "canvas" 2 >/dev/null || e2e_fail "after the drop the viewer no longer shows the menu"
e2e_grab "$window" "$E2E_WORK/drags.png"

# A row onto the playlist's strip.
e2e_click "Evening" "list item"
e2e_locate "Timeline — Playlist: Evening" filler 10 >/dev/null || e2e_fail "Evening is not on the timeline"
read -r rx ry rw rh < <(e2e_locate "1. Intro" "list item" 10) || e2e_fail "AT-SPI finds no row named \"1. Intro\""
read -r sx sy sw sh < <(e2e_locate "Playlist strip" filler 10) || e2e_fail "AT-SPI finds no playlist strip"
startx=$((rx + rw / 3)) starty=$((ry + rh / 2))
xdotool mousemove --sync "$startx" "$starty" mousedown 1
e2e_locate "Timeline — Playlist: Evening" filler 2 >/dev/null || e2e_fail "pressing Intro's row took Evening off the timeline"
drag_row "$startx" "$starty" $((sx + sw / 2)) $((sy + sh / 2))
xdotool windowactivate --sync "$window" 2>/dev/null || true
e2e_key ctrl+s
e2e_wait_for 10 "jq -e '.playlists[0].items == [.media[0].id]' '$file' >/dev/null" ||
  e2e_fail "after the drop Evening holds $(jq -c '.playlists[0].items' "$file"), wanted Intro alone"
e2e_locate "Timeline — Playlist: Evening" filler 2 >/dev/null || e2e_fail "after the drop Evening is no longer on the timeline"

# Files from another program: a subtitle file on a video's row, then a web address alone.
read -r rx ry rw rh < <(e2e_locate "1. Intro" "list item" 10) || e2e_fail "AT-SPI finds no row named \"1. Intro\""
e2e_drag_files $((rx + rw / 2)) $((ry + rh / 2)) copy "$P/Assets/Media/Walk.srt"
[ "$E2E_DROPPED" = copy ] || e2e_fail "Intro's row answered \"$E2E_DROPPED\" to Walk.srt, wanted copy"
# The file's cues are counted before the track is added: Intro's inspector shows it once it is.
e2e_click "1. Intro" "list item"
e2e_locate "Remove these subtitles" "push button" 15 >/dev/null || e2e_fail "Intro's inspector shows no subtitle track after the drop"
e2e_key ctrl+s
e2e_wait_for 10 "jq -e '.media[0].subtitles | length == 1' '$file' >/dev/null" ||
  e2e_fail "Walk.srt dropped on Intro's row gave Intro $(jq '.media[0].subtitles | length' "$file") subtitle tracks, wanted 1"
cp "$file" "$E2E_WORK/before-web.tamber"
e2e_drag_files $((rx + rw / 2)) $((ry + rh * 3)) none "https://example.org/clip.mp4"
[ "$E2E_DROPPED" = ignore ] || e2e_fail "the media list answered \"$E2E_DROPPED\" to a web address alone, wanted ignore (refused)"
xdotool windowactivate --sync "$window" 2>/dev/null || true
e2e_key ctrl+s
e2e_wait_for 5 "cmp -s '$file' '$E2E_WORK/before-web.tamber'" || e2e_fail "the refused web address changed the project"

kill "$E2E_DRAG_PID" "$TAMBER_PID"
echo "e2e $E2E_CASE: passed"
