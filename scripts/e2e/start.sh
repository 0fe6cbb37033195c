# The windowed start: `tamber` with no arguments shows exactly one window, "Tamber", fitted to the
# start screen (narrower than the editor's 1500 × 940),
# that AT-SPI sees as a frame, with the wordmark's red in it. A picture chosen with Space keeps
# the focus, and a second Space leaves the disc kind alone. Alt+F4 through the window manager
# ends the process with status 0.
source "$E2E_LIB"

focus() { /usr/bin/python3 "$E2E_ROOT/scripts/e2e/lib/focus.py" "$@"; }
atspi() { /usr/bin/python3 "$E2E_ROOT/scripts/e2e/lib/atspi.py" "$@"; }

e2e_start_tamber
window=$(e2e_wait_window Tamber 10) || true
[ -n "$window" ] || e2e_fail "no window named Tamber within 10 s ($(cat "$E2E_WORK/tamber.err"))"
count=$(e2e_windows Tamber | wc -l)
[ "$count" -eq 1 ] || e2e_fail "$count windows named Tamber, wanted one"

width=$(e2e_window_width "$window")
((width < 1300)) || e2e_fail "the main window is $width px wide, wanted the start screen's width"

frame=$(e2e_locate Tamber frame) || e2e_fail "AT-SPI finds no frame named Tamber"
read -r _ _ width height <<<"$frame"
((width > 0 && height > 0)) || e2e_fail "the Tamber frame has no area: $frame"

# The first frame may take a moment to reach the screen.
e2e_wait_colour "$window" "$E2E_WORK/start.png" 216 57 43 2 200 10 ||
  e2e_fail "the wordmark: $E2E_COUNT pixels of the theme's red, wanted at least 200"

# The picture 480i, reached with Shift+Tab from the name and chosen with Space, twice.
xdotool windowactivate --sync "$window" 2>/dev/null || true
ntsc="480i · NTSC (29.97 fps)"
focus tab-to "$ntsc" shift+Tab >/dev/null || e2e_fail "Shift+Tab never reached the picture \"$ntsc\""
for press in 1 2; do
  e2e_key space
  e2e_wait_for 5 "atspi '$ntsc' 'radio button' checked 0" || e2e_fail "Space $press did not choose \"$ntsc\""
  said=$(focus one 5) || e2e_fail "after Space $press the focus is on no one named object"
  [ "$said" = "radio button: $ntsc" ] || e2e_fail "after Space $press the focus is on $said, not on the picture"
  atspi "SD DVD" "radio button" checked 0 || e2e_fail "Space $press on the picture switched the disc kind from SD DVD"
done

e2e_key alt+F4
e2e_wait_exit "$TAMBER_PID" 5 || e2e_fail "tamber still runs 5 s after Alt+F4"
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "tamber ended with status $E2E_STATUS after Alt+F4"
echo "e2e $E2E_CASE: passed"
