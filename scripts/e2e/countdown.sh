# The last project offered at launch loads by itself after ten seconds.
source "$E2E_LIB"

P="$E2E_WORK/Projects"
mkdir -p "$P" "$XDG_CONFIG_HOME/Tamber"
cp "$E2E_ROOT/samples/Demo/Demo.tamber" "$P/Demo.tamber"
printf '[General]\nrecentProjects=%s\n' "$P/Demo.tamber" >"$XDG_CONFIG_HOME/Tamber/Tamber.conf"

e2e_start_tamber
e2e_wait_window Tamber 10 >/dev/null || e2e_fail "no window named Tamber"
e2e_locate "Stop countdown" "push button" 10 >/dev/null || e2e_fail "the start screen counts down to no project"
# Opening Demo takes its lock; nothing but the countdown opens it.
e2e_wait_for 40 "[ \"\$(cat '$P/.Demo.tamber.lock' 2>/dev/null)\" = '$TAMBER_PID' ]" ||
  e2e_fail "40 s after launch the lock file holds \"$(cat "$P/.Demo.tamber.lock" 2>&1)\", not $TAMBER_PID"
kill "$TAMBER_PID"
echo "e2e $E2E_CASE: passed"
