# The viewer's keys and its Play button in the real window, on a machine whatever its sound: on
# Demo (lib/demo-plus.sh) with Intro's In point at 2 s, Space with Intro's row focused plays it
# (the button turns "Pause"); at its end the button says "Play" again, and Play then starts again
# from the In point; Space pauses. With the slideshow shown, Space ticks the focused "Ken Burns pan
# and zoom" box, and Ctrl+S saves it ticked.
source "$E2E_LIB"

e2e_need ffmpeg jq

focus() { /usr/bin/python3 "$E2E_ROOT/scripts/e2e/lib/focus.py" "$@"; }
atspi() { /usr/bin/python3 "$E2E_ROOT/scripts/e2e/lib/atspi.py" "$@"; }
source "$E2E_ROOT/scripts/e2e/lib/demo-plus.sh"
jq '.media[0].inPoint = 2' "$file" >"$file.new" && mv "$file.new" "$file"

# The viewer's button is named after what it does next.
button_is() { e2e_locate "$1" "push button" 0 >/dev/null 2>&1; }
# The playhead's second, from the timeline's "HH:MM:SS:FF / length".
second() {
  atspi --prefix "00:00:" label name 1 | awk -F'[: ]' '{print $3 + $4 / 100}'
}

e2e_open_editor "$file"
xdotool windowactivate --sync "$window" 2>/dev/null || true

e2e_click "1. Intro" "list item"
e2e_wait_for 10 "button_is Play" || e2e_fail "Intro shows no Play button"
e2e_key space
e2e_wait_for 10 "button_is Pause" || e2e_fail "Space with Intro's row focused did not play it"
# Intro is 6 s long: its end comes within a few seconds of playing time.
e2e_wait_for 30 "button_is Play" || e2e_fail "at Intro's end the button still says \"$(atspi --prefix Pa 'push button' name 0)\""
at=$(second)
awk -v t="$at" 'BEGIN {exit !(t >= 5)}' || e2e_fail "the button said Play again at $at s, before Intro's end"

e2e_click Play "push button"
e2e_wait_for 10 "button_is Pause" || e2e_fail "Play at the end did not play again"
e2e_wait_for 10 "awk -v t=\"\$(second)\" 'BEGIN {exit !(t >= 2 && t < 4.5)}'" ||
  e2e_fail "Play at the end went to $(second) s, not back to the In point (2 s)"
e2e_key space
e2e_wait_for 10 "button_is Play" || e2e_fail "Space did not pause"

# The slideshow: a focused check box keeps the Space bar.
e2e_click "3. Pictures" "list item"
focus tab-to "Ken Burns pan and zoom" >/dev/null || e2e_fail "Tab never reached \"Ken Burns pan and zoom\""
e2e_key space
e2e_wait_for 5 "atspi 'Ken Burns pan and zoom' 'check box' checked 0" ||
  e2e_fail "Space on the focused \"Ken Burns pan and zoom\" did not tick it"
e2e_key ctrl+s
e2e_wait_for 10 "jq -e '.media[2].slideshow.kenBurns' '$file' >/dev/null" || e2e_fail "Ken Burns was not saved ticked"

kill "$TAMBER_PID"
echo "e2e $E2E_CASE: passed"
