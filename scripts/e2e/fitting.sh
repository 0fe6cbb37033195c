# The editor comes back where the user left it: resized, closed to the start screen, reopened
# from its recent row; never smaller than 1180 × 720; quitting from the start screen keeps the
# stored frame byte for byte.
source "$E2E_LIB"

P="$E2E_WORK/Projects"
mkdir -p "$P"
cp "$E2E_ROOT/samples/Demo/Demo.tamber" "$P/Demo.tamber"
conf="$XDG_CONFIG_HOME/Tamber/Tamber.conf"

e2e_start_tamber "$P/Demo.tamber"
window=$(e2e_wait_window Tamber 10) || e2e_fail "no window named Tamber"
e2e_wait_for 10 "[ \"\$(e2e_window_size $window)\" = '1500 940' ]" || e2e_fail "the editor did not open"

xdotool windowsize --sync "$window" 1800 1000
e2e_wait_for 5 "[ \"\$(e2e_window_size $window)\" = '1800 1000' ]" || e2e_fail "the resize did not take"
before=$(e2e_window_position "$window")
xdotool windowactivate --sync "$window" 2>/dev/null || true
e2e_key ctrl+shift+w
e2e_wait_for 5 "((\$(e2e_window_width $window) < 1300))" || e2e_fail "Close Project left the window wide"

e2e_click Demo "push button"
e2e_wait_for 10 "[ \"\$(e2e_window_size $window)\" = '1800 1000' ]" ||
  e2e_fail "Demo reopened at $(e2e_window_size "$window"), wanted 1800 1000"
after=$(e2e_window_position "$window")
[ "$before" = "$after" ] || e2e_fail "Demo reopened at $after, it was at $before"

# The window manager answers the request within the editor's least size.
xdotool windowsize --sync "$window" 800 600 || true
e2e_wait_for 5 "[ \"\$(e2e_window_size $window)\" != '1800 1000' ]" || e2e_fail "the editor kept 1800 × 1000"
read -r w h <<<"$(e2e_window_size "$window")"
((w >= 1180 && h >= 720)) || e2e_fail "the editor shrank to $w × $h"

# The editor at its least size is already under 1300 px wide, so the width alone does not say
# that Close Project has run: wait for the start screen's recent row too.
e2e_key ctrl+shift+w
e2e_locate Demo "push button" >/dev/null || e2e_fail "Close Project did not show the start screen"
e2e_wait_for 5 "((\$(e2e_window_width $window) < 1300))" || e2e_fail "Close Project left the window wide"
cp "$conf" "$E2E_WORK/before.conf"
e2e_key ctrl+q
e2e_wait_exit "$TAMBER_PID" 5 >/dev/null || e2e_fail "Quit did not end tamber"
[ "$(grep editorFrame "$conf")" = "$(grep editorFrame "$E2E_WORK/before.conf")" ] ||
  e2e_fail "Quit from the start screen changed editorFrame"
echo "e2e $E2E_CASE: passed"
