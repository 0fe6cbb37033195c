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
e2e_wait_for 10 "((\$(e2e_window_width $main) >= 1300))" || e2e_fail "Demo did not open"
xdotool windowactivate --sync "$main" 2>/dev/null || true
e2e_key ctrl+alt+p
preview=$(e2e_wait_window "Preview Disc" 10) || e2e_fail "Ctrl+Alt+P opened no window named Preview Disc"
xdotool windowactivate --sync "$preview" 2>/dev/null || true
sleep 2

shots="$E2E_WORK/shots"
mkdir -p "$shots"
e2e_grab "$preview" "$shots/menu.png"
e2e_key Right
sleep 1
e2e_grab "$preview" "$shots/right.png"
moved=$(e2e_compare "$shots/menu.png" "$shots/right.png")
((${moved%%.*} > 0)) || e2e_fail "Right changed nothing in the picture"

e2e_key Left
sleep 1
e2e_grab "$preview" "$shots/left.png"
back=$(compare -metric AE -fuzz 2% "$shots/menu.png" "$shots/left.png" null: 2>&1 || true)
((${back%%.*} < 50)) || e2e_fail "Left did not put the first picture back ($back pixels differ)"

e2e_key Return
sleep 2
e2e_grab "$preview" "$shots/title-1.png"
sleep 1
e2e_grab "$preview" "$shots/title-2.png"
playing=$(e2e_compare "$shots/title-1.png" "$shots/title-2.png")
((${playing%%.*} > 0)) || e2e_fail "the title's picture did not move after Return"

kill "$TAMBER_PID"
echo "e2e $E2E_CASE: passed"
