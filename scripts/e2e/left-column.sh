# The left column: on a project of four clips the media rows, "Import Media", "New Playlist" and
# "New Menu" are found by name; dragging row 1 to below row 3 and saving with Ctrl+S stores the
# order B, C, A, D.
source "$E2E_LIB"

e2e_need ffmpeg jq

P="$E2E_WORK/Four"
mkdir -p "$P/Media"
items='[]'
for name in A B C D; do
  ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=320x240:rate=25:duration=2" \
    -pix_fmt yuv420p "$P/Media/$name.mp4"
  id=$(tr a-z A-Z </proc/sys/kernel/random/uuid)
  items=$(jq --arg id "$id" --arg name "$name" --arg path "$P/Media/$name.mp4" \
    '. + [{id: $id, name: $name, path: $path, kind: "video", language: "en", chapters: [],
           endAction: {nextMedia: {}}, soundTracks: [], subtitles: [],
           info: {duration: 2, width: 320, height: 240, fps: 25, codec: "h264", pixelAspect: 1,
                  interlaced: false, hdr: false, colourSpace: "bt709", fileSize: 100000}}]' <<<"$items")
done
jq --argjson media "$items" '.name = "Four" | .media = $media | .menus = [] | .playlists = [] |
  .firstPlay = {playAll: {}}' "$E2E_ROOT/samples/Demo/Demo.tamber" >"$P/Four.tamber"

e2e_open_editor "$P/Four.tamber"

for button in "Import Media" "New Playlist" "New Menu"; do
  e2e_locate "$button" "push button" >/dev/null || e2e_fail "AT-SPI finds no button named \"$button\""
done
read -r x1 y1 w1 h1 < <(e2e_locate "1. A" "list item" 15) || e2e_fail "AT-SPI finds no row named \"1. A\""
read -r x3 y3 w3 h3 < <(e2e_locate "3. C" "list item") || e2e_fail "AT-SPI finds no row named \"3. C\""

# Press on row 1 and move in small steps to the lower part of row 3, so the drag starts and
# the list follows the pointer.
startx=$((x1 + w1 / 3)) starty=$((y1 + h1 / 2))
endy=$((y3 + h3 * 3 / 4))
xdotool mousemove --sync "$startx" "$starty" mousedown 1
for step in $(seq 1 12); do
  xdotool mousemove --sync "$startx" $((starty + (endy - starty) * step / 12))
done
xdotool mouseup 1
e2e_wait_for 10 "e2e_locate '1. B' 'list item' 0 >/dev/null 2>&1" || e2e_fail "after the drag no row is named \"1. B\""

e2e_activate "$window" || e2e_fail "the editor never became the active window"
e2e_key ctrl+s
e2e_wait_for 10 "[ \"\$(jq -r '[.media[].name]|join(\",\")' '$P/Four.tamber')\" = 'B,C,A,D' ]" ||
  e2e_fail "the saved order is $(jq -r '[.media[].name]|join(",")' "$P/Four.tamber"), wanted B,C,A,D"
e2e_locate "1. B" "list item" >/dev/null || e2e_fail "after the move no row is named \"1. B\""
e2e_grab "$window" "$E2E_WORK/left-column.png"

kill "$TAMBER_PID"
echo "e2e $E2E_CASE: passed"
