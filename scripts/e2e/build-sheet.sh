# The Build Disc sheet over the sample project with its media: with "outputChoice=folder" stored,
# Ctrl+B opens the sheet on "Disc Folder Only"; Return builds; the result reads "Disc folder
# ready." in green with a full bar, "Show Report" and "Show in Folder"; the folder built passes
# `tamber --check`. With TAMBER_SHOTS set the sheet becomes the README's build-sheet picture.
source "$E2E_LIB"

atspi() { /usr/bin/python3 "$E2E_ROOT/scripts/e2e/lib/atspi.py" "$@"; }

P="$E2E_WORK/Projects"
mkdir -p "$P/Demo" "$XDG_CONFIG_HOME/Tamber"
cp "$E2E_ROOT/samples/Demo/Demo.tamber" "$P/Demo/Demo.tamber"
bash "$E2E_ROOT/samples/make-media.sh" "$P/Demo" || e2e_fail "the sample media could not be made"
printf '[General]\noutputChoice=folder\n' >"$XDG_CONFIG_HOME/Tamber/Tamber.conf"

e2e_start_tamber "$P/Demo/Demo.tamber"
window=$(e2e_wait_window Tamber 20) || e2e_fail "no window named Tamber ($(cat "$E2E_WORK/tamber.err"))"
e2e_wait_editor "$window" 20 || e2e_fail "Demo did not open on the screen"
e2e_locate "Build Disc" "push button" 20 >/dev/null || e2e_fail "the editor did not show Demo"
e2e_activate "$window" || e2e_fail "the editor never became the active window"
e2e_key ctrl+b
sheet=$(e2e_wait_window "Build Disc" 20) || e2e_fail "Ctrl+B opened no window named Build Disc"
atspi "Disc Folder Only" "radio button" checked 10 ||
  e2e_fail "\"Disc Folder Only\" is not the checked output (its role: $(atspi "Disc Folder Only" "*" role 2 || true))"

# Return starts the build once the project has been checked.
e2e_locate "Build" "push button" 10 >/dev/null || e2e_fail "no Build button"
e2e_activate "$sheet" || e2e_fail "the Build Disc sheet never became the active window"
e2e_key Return
result=$(atspi --prefix "Disc folder ready." "status bar" name 600) ||
  e2e_fail "no \"Disc folder ready.\" within 10 minutes ($(atspi --prefix "" "status bar" name 1 || true))"
echo "e2e $E2E_CASE: $result"
read -r current maximum < <(atspi "Build progress" "progress bar" value 5) || e2e_fail "no progress bar"
awk -v c="$current" -v m="$maximum" 'BEGIN {exit !(c == m && m > 0)}' || e2e_fail "the bar is at $current of $maximum"
e2e_locate "Show Report" "push button" 5 >/dev/null || e2e_fail "no Show Report button"
e2e_locate "Show in Folder" "push button" 5 >/dev/null || e2e_fail "no Show in Folder button"
# The result line is drawn green once the sheet has painted its new state.
e2e_wait_colour "$sheet" "$E2E_WORK/sheet.png" 48 209 88 12 60 10 ||
  e2e_fail "the result line: $E2E_COUNT pixels of green, wanted at least 60"

if [ -n "${TAMBER_SHOTS:-}" ]; then
  mkdir -p "$TAMBER_SHOTS"
  convert "$E2E_WORK/sheet.png" -strip -define png:compression-level=9 "$TAMBER_SHOTS/build-sheet.png"
  pngcheck -q "$TAMBER_SHOTS/build-sheet.png" >/dev/null || e2e_fail "build-sheet.png is not a clean PNG"
fi

kill "$TAMBER_PID"
e2e_wait_exit "$TAMBER_PID" 10 || true
"$TAMBER" --check "$P/Demo/Demo.tamber" >"$E2E_WORK/check.out" 2>&1 ||
  e2e_fail "tamber --check failed: $(tail -5 "$E2E_WORK/check.out")"
echo "e2e $E2E_CASE: passed"
