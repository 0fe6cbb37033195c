# The inspector at the editor's narrowest frame (1180 × 720) on Demo: for the project, each video
# and the menu, every showing control lies inside the window and, across, inside the inspector
# pane, as the accessibility bus reports their extents.
source "$E2E_LIB"

e2e_need ffmpeg

P="$E2E_WORK/Projects/Demo"
mkdir -p "$P"
cp "$E2E_ROOT/samples/Demo/Demo.tamber" "$P/Demo.tamber"
bash "$E2E_ROOT/samples/make-media.sh" "$P"

e2e_open_editor "$P/Demo.tamber"
xdotool windowsize --sync "$window" 1180 720 || true
e2e_wait_for 5 "[ \"\$(e2e_window_size $window)\" = '1180 720' ]" ||
  e2e_fail "the editor is $(e2e_window_size "$window"), wanted 1180 720"
xdotool windowactivate --sync "$window" 2>/dev/null || true

fits() { # state
  e2e_wait_still "$window" "$E2E_WORK/fit-$1.png" 20 || e2e_fail "with $1 selected the window never stopped changing"
  /usr/bin/python3 "$E2E_ROOT/scripts/e2e/lib/extents.py" tamber "Inspector" >"$E2E_WORK/fit-$1.txt" ||
    e2e_fail "with $1 selected, controls lie outside: $(head -5 "$E2E_WORK/fit-$1.txt")"
}

e2e_key ctrl+shift+comma
e2e_locate "Disc label" text 10 >/dev/null || e2e_fail "no project inspector"
fits project
for item in "1. Intro" "2. Walk"; do
  e2e_click "$item" "list item"
  e2e_locate "Add Subtitles…" "push button" 10 >/dev/null || e2e_fail "no media inspector for $item"
  fits "${item#* }"
done
e2e_click "Main Menu" "list item"
e2e_locate "Delete Menu" "push button" 10 >/dev/null || e2e_fail "no menu inspector"
fits menu

kill "$TAMBER_PID"
echo "e2e $E2E_CASE: passed"
