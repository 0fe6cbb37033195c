# The timeline: on Demo, "2. Walk" is selected by its accessible name, the middle of the track's
# "Thumbnails" clicked (the playhead to 4 s of the 8 s clip), then m and i, then Ctrl+S: the
# saved Walk holds 3 chapters (it held 2) and an In point. The track's marks, handles and
# playhead are found by name over AT-SPI, and the pane is saved as a picture.
source "$E2E_LIB"

e2e_need jq

P="$E2E_WORK/Projects"
mkdir -p "$P"
cp "$E2E_ROOT/samples/Demo/Demo.tamber" "$P/Demo.tamber"
[ "$(jq '.media[1].chapters|length' "$P/Demo.tamber")" = 2 ] || e2e_fail "Demo's Walk should start with 2 chapters"

e2e_open_editor "$P/Demo.tamber"

e2e_click "2. Walk" "list item"
e2e_locate "Thumbnails" "image" 15 >/dev/null || e2e_fail "AT-SPI finds no \"Thumbnails\" lane on the timeline"
for part in "Chapter 2: Bridge|push button" "Chapter 3: River|push button" "In point|slider" "Out point|slider" \
  "Playhead|slider" "Add Chapter|push button" "Auto Chapters|push button" "Minutes between chapters|text"; do
  e2e_locate "${part%%|*}" "${part##*|}" >/dev/null || e2e_fail "AT-SPI finds no ${part##*|} named \"${part%%|*}\""
done

# The click moves the playhead to the middle and gives the track the keys; each key waits for the
# one before it to have done its work.
e2e_click "Thumbnails" "image"
e2e_wait_value Playhead slider 3.5 4.5 15 || e2e_fail "the click on the middle left the playhead at ${E2E_VALUE:-none}"
e2e_wait_focus "slider: Playhead" 10 || e2e_fail "the click on the track did not give it the keys"
e2e_key m
e2e_wait_for 10 "/usr/bin/python3 '$E2E_ROOT/scripts/e2e/lib/atspi.py' --prefix 'Chapter 4' 'push button' name 0 >/dev/null 2>&1" ||
  e2e_fail "m added no third chapter mark"
e2e_key i
e2e_wait_value "In point" slider 3.5 4.5 10 || e2e_fail "i left the In point at ${E2E_VALUE:-none}"
e2e_grab "$window" "$E2E_WORK/timeline.png"
e2e_key ctrl+s
e2e_wait_for 10 "[ \"\$(jq '.media[1].chapters|length' '$P/Demo.tamber')\" = 3 ]" ||
  e2e_fail "Walk holds $(jq '.media[1].chapters|length' "$P/Demo.tamber") chapters after m and Ctrl+S, wanted 3"
in=$(jq '.media[1].inPoint' "$P/Demo.tamber")
[ "$in" != null ] || e2e_fail "Walk has no In point after i and Ctrl+S"
awk -v t="$in" 'BEGIN { exit !(t > 3.5 && t < 4.5) }' || e2e_fail "Walk's In point is $in, wanted about 4 (the middle of 8 s)"

kill "$TAMBER_PID"
echo "e2e $E2E_CASE: passed"
