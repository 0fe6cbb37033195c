# A project held by another copy, and a damaged project file, are refused with their sentence
# from the start screen and from the command line, and nothing on disk changes.
source "$E2E_LIB"

P="$E2E_WORK/Projects"
mkdir -p "$P" "$XDG_CONFIG_HOME/Tamber"
cp "$E2E_ROOT/samples/Demo/Demo.tamber" "$P/Demo.tamber"
printf '[General]\nrecentProjects=%s\n' "$P/Demo.tamber" >"$XDG_CONFIG_HOME/Tamber/Tamber.conf"
held='"Demo" is already open in another Tamber window or copy of Tamber. Close it there first.'

# The other copy: a process that holds the lock for as long as the case may need it.
flock "$P/.Demo.tamber.lock" sleep 60 &
holder=$!
e2e_wait_for 5 "[ -e '$P/.Demo.tamber.lock' ]" || e2e_fail "flock made no lock file"
sums=$(cd "$P" && sha256sum Demo.tamber)

e2e_start_tamber
e2e_wait_window Tamber 10 >/dev/null || e2e_fail "no window named Tamber"
e2e_click Demo "push button"
e2e_locate "Could not open Demo.tamber: $held" label 10 >/dev/null ||
  e2e_fail "the start screen does not tell that Demo is held elsewhere"
kill "$TAMBER_PID"
wait "$TAMBER_PID" 2>/dev/null || true

e2e_start_tamber "$P/Demo.tamber"
e2e_locate "Could not open Demo.tamber" label 10 >/dev/null || e2e_fail "no alert \"Could not open Demo.tamber\""
e2e_locate "$held" label 5 >/dev/null || e2e_fail "the alert does not tell why"
kill "$TAMBER_PID"
wait "$TAMBER_PID" 2>/dev/null || true
kill -0 "$holder" || e2e_fail "the holder lost its lock"
[ "$(cd "$P" && sha256sum Demo.tamber)" = "$sums" ] || e2e_fail "Demo.tamber changed"
kill "$holder"

head -c 300 "$E2E_ROOT/samples/Demo/Demo.tamber" >"$P/Demo.tamber"
sums=$(cd "$P" && sha256sum Demo.tamber)
e2e_start_tamber "$P/Demo.tamber"
e2e_locate "Could not open Demo.tamber" label 10 >/dev/null || e2e_fail "no alert for a damaged Demo.tamber"
kill "$TAMBER_PID"
wait "$TAMBER_PID" 2>/dev/null || true
[ "$(cd "$P" && sha256sum Demo.tamber)" = "$sums" ] || e2e_fail "the damaged Demo.tamber changed"
echo "e2e $E2E_CASE: passed"
