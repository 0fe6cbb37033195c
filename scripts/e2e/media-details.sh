# The inspector column with nothing selected and with a video: on Demo the field "Disc label" is
# found by name, "my disc 2" typed and saved with Ctrl+S stores MY_DISC_2; with "1. Intro"
# selected, "Add Subtitles…" opens the file dialog, Walk.srt is chosen by typing its path, and
# Ctrl+S stores the new track with language en.
source "$E2E_LIB"

e2e_need ffmpeg jq

P="$E2E_WORK/Projects/Demo"
mkdir -p "$P"
cp "$E2E_ROOT/samples/Demo/Demo.tamber" "$P/Demo.tamber"
bash "$E2E_ROOT/samples/make-media.sh" "$P"
file="$P/Demo.tamber"

e2e_open_editor "$file"

# Nothing selected (Project Settings, Ctrl+Shift+,): the project inspector. Demo opens with its
# first menu selected.
e2e_locate "Import Media" "push button" 15 >/dev/null || e2e_fail "the editor did not open Demo"
xdotool windowactivate --sync "$window" 2>/dev/null || true
e2e_key ctrl+shift+comma
e2e_click "Disc label" "text"
e2e_wait_focus "text: Disc label" 10 || e2e_fail "the click did not give the field \"Disc label\" the keys"
e2e_key ctrl+a
e2e_type "my disc 2"
e2e_wait_for 10 "[ \"\$(/usr/bin/python3 '$E2E_ROOT/scripts/e2e/lib/atspi.py' 'Disc label' text text 0 | tr ' a-z' '_A-Z')\" = MY_DISC_2 ]" ||
  e2e_fail "the field \"Disc label\" never showed what was typed"
e2e_key ctrl+s
e2e_wait_for 10 "[ \"\$(jq -r .discLabel '$file')\" = MY_DISC_2 ]" ||
  e2e_fail "the saved disc label is $(jq -r .discLabel "$file"), wanted MY_DISC_2"
e2e_grab "$window" "$E2E_WORK/project-details.png"

# A video: its inspector, and a subtitle file chosen in the real file dialog.
e2e_click "1. Intro" "list item"
e2e_click "Add Subtitles…" "push button"
# The dialog opens with its file name field focused.
e2e_wait_for 10 "/usr/bin/python3 '$E2E_ROOT/scripts/e2e/lib/focus.py' one 1 2>/dev/null | grep -q 'File name'" ||
  e2e_fail "Add Subtitles… opened no file dialog with its name field focused"
e2e_type "$P/Assets/Media/Walk.srt"
e2e_key Return
e2e_wait_for 10 "e2e_locate 'Remove these subtitles' 'push button' 1 >/dev/null" ||
  e2e_fail "no subtitle track after choosing Walk.srt"
xdotool windowactivate --sync "$window" 2>/dev/null || true
e2e_key ctrl+s
e2e_wait_for 10 "[ \"\$(jq -r '.media[0].subtitles[0].language' '$file')\" = en ]" ||
  e2e_fail "the saved language is $(jq -r '.media[0].subtitles[0].language' "$file"), wanted en"
e2e_grab "$window" "$E2E_WORK/media-details.png"

kill "$TAMBER_PID"
echo "e2e $E2E_CASE: passed"
