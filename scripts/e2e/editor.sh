# The editor's frame: Demo opened by its path fills 1500 × 940 with the toolbar's red in its top
# band, its controls are found by name over AT-SPI, and "Preview Disc" opens its window.
source "$E2E_LIB"

P="$E2E_WORK/Projects"
mkdir -p "$P"
cp "$E2E_ROOT/samples/Demo/Demo.tamber" "$P/Demo.tamber"

e2e_open_editor "$P/Demo.tamber"
e2e_wait_for 10 "[ \"\$(e2e_window_size $window)\" = '1500 940' ]" ||
  e2e_fail "the editor is $(e2e_window_size "$window"), wanted 1500 940"

for name in "Import Media" "New Menu" "Preview Disc" "Build Disc" "SAVE PROJECT"; do
  e2e_locate "$name" "push button" >/dev/null || e2e_fail "AT-SPI finds no button named \"$name\""
done

# The first frame may take a moment to reach the screen.
e2e_wait_colour "$window" "$E2E_WORK/top.png" 216 57 43 2 100 10 1500x64+0+0 ||
  e2e_fail "the top 64 px hold $E2E_COUNT pixels of the theme's red, wanted at least 100"

e2e_click "Preview Disc" "push button"
e2e_wait_window "Preview Disc" 30 >/dev/null || e2e_fail "no window named Preview Disc after clicking Preview Disc ($(tail -3 "$E2E_WORK/tamber.err"))"

kill "$TAMBER_PID"
echo "e2e $E2E_CASE: passed"
