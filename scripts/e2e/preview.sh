# The disc preview on the Demo project: Ctrl+Alt+P opens "Preview Disc" over the main menu, the
# arrow keys move the highlight (Left puts back the very picture Right changed), and Return plays
# the button's title, whose picture moves.
source "$E2E_LIB"

P="$E2E_WORK/Projects/Demo"
mkdir -p "$P"
cp "$E2E_ROOT/samples/Demo/Demo.tamber" "$P/Demo.tamber"
bash "$E2E_ROOT/samples/make-media.sh" "$P"

e2e_start_tamber "$P/Demo.tamber"
main=$(e2e_wait_window Tamber 10) || e2e_fail "no window named Tamber"
e2e_wait_editor "$main" || e2e_fail "Demo did not open on the screen"
xdotool windowactivate --sync "$main" 2>/dev/null || true
e2e_key ctrl+alt+p
preview=$(e2e_wait_window "Preview Disc" 10) || e2e_fail "Ctrl+Alt+P opened no window named Preview Disc"
e2e_activate "$preview" || e2e_fail "the preview never became the active window"

shots="$E2E_WORK/shots"
mkdir -p "$shots"
# The menu is up once the disc picture says a button is lit and its picture, not one flat colour,
# has stopped changing.
lit() { /usr/bin/python3 "$E2E_ROOT/scripts/e2e/lib/focus.py" value "Disc picture" filler 2>/dev/null | grep -q ' lit$'; }
# The disc picture's part of the grab FILE is not one flat colour.
varied() {
  local x y w h wx wy
  read -r x y w h < <(e2e_locate "Disc picture" filler 0) || return 1
  read -r wx wy < <(e2e_window_position "$preview")
  convert "$1" -crop "${w}x${h}+$((x - wx))+$((y - wy))" +repage "$shots/picture.png"
  awk -v d="$(identify -format '%[fx:standard_deviation]' "$shots/picture.png")" 'BEGIN {exit !(d > 0.05)}'
}
e2e_wait_for 20 "lit" || e2e_fail "the preview shows no menu with a lit button"
e2e_wait_for 20 "e2e_wait_still '$preview' '$shots/menu.png' 5 && varied '$shots/menu.png'" ||
  e2e_fail "the preview's menu never settled"
e2e_key Right
e2e_grab_until "$preview" "$shots/right.png" 10 '(($(e2e_compare "$shots/menu.png" "$shots/right.png" | cut -d. -f1) > 0))' ||
  e2e_fail "Right changed nothing in the picture"

e2e_key Left
differ() { compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1 || true; }
e2e_grab_until "$preview" "$shots/left.png" 10 '(($(differ "$shots/menu.png" "$shots/left.png" | cut -d. -f1) < 50))' ||
  e2e_fail "Left did not put the first picture back ($(differ "$shots/menu.png" "$shots/left.png") pixels differ)"

# Return leaves the menu for the title, whose picture then moves.
e2e_key Return
e2e_grab_until "$preview" "$shots/title-1.png" 20 '(($(differ "$shots/left.png" "$shots/title-1.png" | cut -d. -f1) >= 50))' ||
  e2e_fail "Return left the menu on the screen"
e2e_grab_until "$preview" "$shots/title-2.png" 10 '(($(e2e_compare "$shots/title-1.png" "$shots/title-2.png" | cut -d. -f1) > 0))' ||
  e2e_fail "the title's picture did not move after Return"

kill "$TAMBER_PID"
echo "e2e $E2E_CASE: passed"
