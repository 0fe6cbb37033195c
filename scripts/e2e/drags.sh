# Drags from the media list land where they are dropped: on Demo, with "Main Menu" on the canvas,
# the row "2. Walk" is pressed and dragged onto an empty part of the canvas. While the row is
# held the canvas stays on screen (a press selects nothing), and after the drop the saved menu
# has one more element and the menu is still what the viewer shows.
source "$E2E_LIB"

e2e_need ffmpeg jq

P="$E2E_WORK/Projects"
mkdir -p "$P/Demo"
cp "$E2E_ROOT/samples/Demo/Demo.tamber" "$P/Demo/Demo.tamber"
bash "$E2E_ROOT/samples/make-media.sh" "$P/Demo" >/dev/null
file="$P/Demo/Demo.tamber"
elements() { jq '.menus[0].elements | length' "$file"; }
before=$(elements)

e2e_start_tamber "$file"
window=$(e2e_wait_window Tamber 15) || e2e_fail "no window named Tamber ($(cat "$E2E_WORK/tamber.err"))"
sleep 1

# Nothing is selected: the first menu shows read-only; a click selects it.
e2e_click "Main Menu" "canvas"
e2e_locate "By the River" "push button" 10 >/dev/null ||
  e2e_fail "after the click the canvas shows no accessible child named \"By the River\""

read -r rx ry rw rh < <(e2e_locate "2. Walk" "list item" 10) || e2e_fail "AT-SPI finds no row named \"2. Walk\""
read -r cx cy cw ch < <(e2e_locate "Main Menu" "canvas") || e2e_fail "AT-SPI finds no canvas named \"Main Menu\""
startx=$((rx + rw / 3)) starty=$((ry + rh / 2))
# Low on the canvas's left, clear of Demo's buttons and words.
endx=$((cx + cw / 8)) endy=$((cy + ch * 7 / 8))
xdotool mousemove --sync "$startx" "$starty" mousedown 1
sleep 0.3
# Held, not yet moved: the viewer still shows the menu.
e2e_locate "Main Menu" "canvas" 2 >/dev/null || e2e_fail "pressing the row took the menu off the viewer"
for step in $(seq 1 16); do
  xdotool mousemove --sync $((startx + (endx - startx) * step / 16)) $((starty + (endy - starty) * step / 16))
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1
sleep 0.5

xdotool windowactivate --sync "$window" 2>/dev/null || true
e2e_key ctrl+s
e2e_wait_for 10 "[ \"\$(elements)\" -gt $before ]" ||
  e2e_fail "after the drop the saved menu has $(elements) elements, as before ($before)"
e2e_locate "Main Menu" "canvas" 2 >/dev/null || e2e_fail "after the drop the viewer no longer shows the menu"
e2e_grab "$window" "$E2E_WORK/drags.png"

kill "$TAMBER_PID"
echo "e2e $E2E_CASE: passed"
