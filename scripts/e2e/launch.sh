# One running copy: the first launch shows the start screen; a second launch with a project file
# hands it over and ends at once while the first opens it at the editor's size; a copy killed
# outright leaves a socket that the next launch replaces.
source "$E2E_LIB"

P="$E2E_WORK/Projects"
mkdir -p "$P"
cp "$E2E_ROOT/samples/Demo/Demo.tamber" "$P/Demo.tamber"

e2e_start_tamber
first=$TAMBER_PID
window=$(e2e_wait_window Tamber 10) || true
[ -n "$window" ] || e2e_fail "no window named Tamber within 10 s ($(cat "$E2E_WORK/tamber.err"))"
[ "$(e2e_windows Tamber | wc -l)" -eq 1 ] || e2e_fail "more than one window named Tamber"
width=$(e2e_window_width "$window")
((width < 1300)) || e2e_fail "the start screen's window is $width px wide, wanted under 1300"
locks=$(find "$HOME" "$P" -name '.*.tamber.lock' | wc -l)
[ "$locks" -eq 0 ] || e2e_fail "the start screen made a lock file"

started=$(date +%s%N)
status=0
timeout 5 "$TAMBER" "$P/Demo.tamber" || status=$?
[ "$status" -eq 0 ] || e2e_fail "the second launch ended with status $status"
elapsed=$((($(date +%s%N) - started) / 1000000))
((elapsed < 5000)) || e2e_fail "the second launch took $elapsed ms"

e2e_wait_for 10 "[ \"\$(cat '$P/.Demo.tamber.lock' 2>/dev/null)\" = '$first' ]" ||
  e2e_fail "the lock file does not hold the first copy's pid $first: $(cat "$P/.Demo.tamber.lock" 2>&1)"
e2e_wait_for 10 "[ \"\$(e2e_window_size $window)\" = '1500 940' ]" ||
  e2e_fail "the editor is $(e2e_window_size "$window"), wanted 1500 940"
[ "$(e2e_windows Tamber | wc -l)" -eq 1 ] || e2e_fail "the hand-off made a second window"

kill -9 "$first"
wait "$first" 2>/dev/null || true
e2e_start_tamber
window=$(e2e_wait_window Tamber 10) || true
[ -n "$window" ] || e2e_fail "after a crash the next launch shows no window ($(cat "$E2E_WORK/tamber.err"))"
kill -0 "$TAMBER_PID" || e2e_fail "the launch after a crash handed over to nobody and ended"
kill "$TAMBER_PID"
echo "e2e $E2E_CASE: passed"
