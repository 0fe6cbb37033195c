# The whole story without a mouse: a new SD DVD project made on the start screen, a video, its
# subtitle file and a slideshow of two pictures imported through the file dialogs, a menu with a
# text button per item, its Play All button renamed in place and moved with the arrows on the canvas,
# the video chosen by its row's Toggle action, two chapters and an In point set on the timeline by
# keys, the preview opened and closed, the disc size read off its picker, then the disc built as a
# folder from the Build Disc sheet. Only key presses (xdotool) and AT-SPI actions drive the windows;
# after each step exactly one object reports the focus and it has a name (a list's current row,
# never the row and its list), each sheet opens on its first control and gives the keys back as it
# closes (a new menu's canvas after Create Menu), and the build's result line and each save's
# status sentence are announced to assistive tools. The saved project is checked with jq, the disc
# folder with `tamber --check` and lsdvd.
source "$E2E_LIB"

e2e_need ffmpeg jq lsdvd

focus() { /usr/bin/python3 "$E2E_ROOT/scripts/e2e/lib/focus.py" "$@"; }
atspi() { /usr/bin/python3 "$E2E_ROOT/scripts/e2e/lib/atspi.py" "$@"; }

# One named focused object after the step.
after() {
  local said
  said=$(focus one 5) || e2e_fail "after $1 the focus is not on one named object"
  echo "e2e $E2E_CASE: $1: $said"
}
tab_to() { focus tab-to "$@" >/dev/null || e2e_fail "Tab never reached \"$1\""; }
# Listens for a status line's new words beginning with PREFIX to be announced (listen PREFIX
# SECONDS, before the step), then waits for them (heard).
listen() {
  rm -f "$E2E_WORK/announced.out" "$E2E_WORK/announced.err"
  /usr/bin/python3 "$E2E_ROOT/scripts/e2e/lib/announced.py" "$1" "$2" \
    >"$E2E_WORK/announced.out" 2>"$E2E_WORK/announced.err" &
  listener=$!
  e2e_wait_for 10 "grep -qs listening '$E2E_WORK/announced.err'" || e2e_fail "the announcement listener did not start"
}
heard() {
  wait "$listener" || e2e_fail "$1 was not announced: $(cat "$E2E_WORK/announced.err")"
  echo "e2e $E2E_CASE: announced: $(cat "$E2E_WORK/announced.out")"
}
# The step left the focus on the object with that role and name.
focus_on() {
  local said
  said=$(focus one 5) || e2e_fail "after $1 the focus is not on one named object"
  [ "$said" = "$2" ] || e2e_fail "after $1 the focus is on \"$said\", wanted \"$2\""
  echo "e2e $E2E_CASE: $1: $said"
}

M="$E2E_WORK/media"
mkdir -p "$M"
ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=320x240:rate=25:duration=8" \
  -f lavfi -i "sine=frequency=440:duration=8" -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$M/Garden.mp4" ||
  e2e_fail "the test clip could not be made"
printf '1\n00:00:01,000 --> 00:00:03,000\nHello garden\n\n2\n00:00:04,000 --> 00:00:06,000\nGoodbye\n' >"$M/Garden.srt"
for colour in red blue; do
  ffmpeg -nostdin -loglevel error -y -f lavfi -i "color=c=$colour:size=640x480" -frames:v 1 "$M/$colour.png"
done
mkdir -p "$XDG_CONFIG_HOME/Tamber"
printf '[General]\noutputChoice=folder\n' >"$XDG_CONFIG_HOME/Tamber/Tamber.conf"

e2e_start_tamber
window=$(e2e_wait_window Tamber 15) || e2e_fail "no window named Tamber ($(cat "$E2E_WORK/tamber.err"))"
xdotool windowactivate --sync "$window" 2>/dev/null || true

# 1. The start screen: the name field has the focus; Return creates the project.
focus_on "the start screen" "text: Project name"
e2e_key ctrl+a
e2e_type "Keys"
e2e_key Return
P="$HOME/Videos/Tamber/Keys/Keys.tamber"
e2e_wait_for 15 "[ -f '$P' ]" || e2e_fail "Return on the start screen made no project at $P"
e2e_locate "Import Media" "push button" 15 >/dev/null || e2e_fail "the editor did not open"
after "Create"

# 2. The video, through the file dialog.
e2e_key ctrl+i
e2e_wait_for 10 "focus one 1 | grep -q 'File name'" || e2e_fail "Ctrl+I opened no file dialog"
e2e_type "$M/Garden.mp4"
e2e_key Return
e2e_locate "1. Garden" "list item" 20 >/dev/null || e2e_fail "Garden.mp4 was not imported"
after "importing Garden.mp4"

# 3. Its subtitles, from its inspector.
tab_to "Add Subtitles…"
e2e_key space
e2e_wait_for 10 "focus one 1 | grep -q 'File name'" || e2e_fail "Add Subtitles… opened no file dialog"
e2e_type "$M/Garden.srt"
e2e_key Return
after "adding Garden.srt"

# 4. A slideshow of two pictures: the File menu's item by its AT-SPI action.
focus act "New Slideshow from Pictures…" "menu item" press 5 || e2e_fail "no menu item New Slideshow from Pictures…"
e2e_wait_for 10 "focus one 1 | grep -q 'File name'" || e2e_fail "New Slideshow opened no file dialog"
e2e_type "$M/"
e2e_key Return
# The dialog goes into the folder and empties its name field for the names.
e2e_wait_for 10 "[ -z \"\$(atspi 'File name' text text 0)\" ]" || e2e_fail "Return on \"$M/\" did not go into the folder"
e2e_type '"red.png" "blue.png"'
e2e_key Return
e2e_locate "Create Slideshow" "push button" 10 >/dev/null || e2e_fail "no New Slideshow sheet"
focus_on "choosing the pictures" "text: Name"
tab_to "Create Slideshow"
e2e_key space
e2e_locate "2. Slideshow 1" "list item" 20 >/dev/null ||
  e2e_fail "the slideshow was not made"
after "Create Slideshow"

# 5. A menu whose buttons are the items' names.
e2e_key ctrl+shift+m
e2e_locate "Create Menu" "push button" 10 >/dev/null || e2e_fail "Ctrl+Shift+M opened no New Menu sheet"
focus_on "New Menu" "text: Menu name"
tab_to "No buttons"
e2e_key Down space
atspi "Text file names" "radio button" checked 3 || e2e_fail "Down did not choose \"Text file names\""
tab_to "Create Menu"
e2e_key space
e2e_locate "Main Menu" "canvas" 10 >/dev/null || e2e_fail "Create Menu made no menu"
focus_on "Create Menu" "canvas: Main Menu"

# 6. On the canvas: Tab to the Play All button's words, rename it in place and move it 20 units
# down with the arrows. (The items' own text buttons come out of the layout closer together than
# the canvas's spacing rule allows, so the canvas refuses to nudge them.)
tab_to "Play All"
e2e_key Return
after "Return on the button"
e2e_key ctrl+a
e2e_type "Play Everything"
e2e_key Return
after "renaming the button"
jqp() { jq -r "$1" "$P"; }
moved='[.menus[0].elements[]|select(.name=="Play Everything")][0].frame'
e2e_key ctrl+s
e2e_wait_for 10 "[ \"\$(jq -r '$moved' '$P')\" != null ]" || e2e_fail "no element named Play Everything was saved"
y0=$(jqp "$moved[0][1]")
e2e_key shift+Down shift+Down
after "moving the button"
e2e_key ctrl+s
e2e_wait_for 10 "awk -v a=\"\$(jq -r '$moved[0][1]' '$P')\" -v b='$y0' 'BEGIN {d = a - b - 20; exit !(d < 0.01 && d > -0.01)}'" ||
  e2e_fail "Shift+Down twice moved Play Everything from y $y0 to $(jqp "$moved[0][1]"), wanted 20 down"
e2e_key ctrl+Tab
after "leaving the canvas"

# 7. The timeline: Garden chosen by a screen reader's own select action on its row, then chapters
# at 2 s and 4 s and the In point at 1 s, all at the playhead the keys put.
focus act "1. Garden" "list item" toggle 5 || e2e_fail "the row 1. Garden has no Toggle action"
atspi "Timeline of Garden" "*" name 10 >/dev/null || e2e_fail "the row's Toggle action did not show Garden's timeline"
after "Toggle on the row 1. Garden"
tab_to "Timeline of Garden/Playhead"
# Each key waits for the one before it to have moved the playhead or set the mark.
for second in 2 4; do
  e2e_key Home
  for _ in $(seq "$second"); do
    e2e_key shift+Right
  done
  e2e_wait_value Playhead slider $((second - 1)).95 "$second.05" 10 ||
    e2e_fail "Home and Shift+Right $second times left the playhead at ${E2E_VALUE:-none}"
  e2e_key m
  e2e_wait_for 10 "atspi --prefix 'Chapter $((second / 2 + 1))' 'push button' name 0 >/dev/null 2>&1" ||
    e2e_fail "m at $second s added no chapter mark"
  after "the chapter at $second s"
done
e2e_key Home shift+Right
e2e_wait_value Playhead slider 0.95 1.05 10 || e2e_fail "Home and Shift+Right left the playhead at ${E2E_VALUE:-none}"
e2e_key i
e2e_wait_value "In point" slider 0.95 1.05 10 || e2e_fail "i left the In point at ${E2E_VALUE:-none}"
after "the In point"
e2e_key ctrl+s
garden='[.media[]|select(.name=="Garden")][0]'
e2e_wait_for 10 "[ \"\$(jq '$garden.chapters|length' '$P')\" = 2 ]" ||
  e2e_fail "Garden holds $(jq "$garden.chapters|length" "$P") chapters, wanted 2"

# 8. The preview: a frame whose picture has the keys, which Ctrl+W closes, giving the keys back.
e2e_key ctrl+alt+p
e2e_wait_window "Preview Disc" 10 >/dev/null || e2e_fail "Ctrl+Alt+P opened no Preview Disc window"
atspi "Preview Disc" "frame" name 10 >/dev/null || e2e_fail "the preview is not a frame"
focus_on "Preview Disc" "filler: Disc picture"
e2e_key ctrl+w
e2e_wait_for 10 "[ -z \"\$(e2e_windows 'Preview Disc')\" ]" || e2e_fail "Ctrl+W left the preview open"
focus_on "closing the preview" "slider: Playhead"

# 9. A picker says its value: the project's disc size.
focus act "Project Settings" "menu item" press 5 || e2e_fail "no menu item Project Settings"
size=$(focus value "Disc size" "combo box") || e2e_fail "no picker named Disc size"
[ "$size" = "DVD-5 (4.7 GB)" ] || e2e_fail "the Disc size picker says \"$size\", wanted \"DVD-5 (4.7 GB)\""
after "Project Settings"

# 10. The build, to a folder: Build pressed with Space keeps the focus on the sheet, and the result
# line is there for the screen reader.
e2e_key ctrl+b
sheet=$(e2e_wait_window "Build Disc" 10) || e2e_fail "Ctrl+B opened no Build Disc sheet"
focus_on "Build Disc" "radio button: Disc Folder Only"
atspi "Disc Folder Only" "radio button" checked 10 || e2e_fail "\"Disc Folder Only\" is not the chosen output"
tab_to "Build"
listen "Disc folder ready." 600
e2e_key space
focus_on "Build" "push button: Cancel Build"
heard "the result line"
result=$(atspi --prefix "Disc folder ready." "status bar" name 10) || e2e_fail "no status line says \"Disc folder ready.\""
echo "e2e $E2E_CASE: $result"
after "the build"
e2e_key Escape
after "closing the sheet"
e2e_key ctrl+s

# 11. What was saved and what was built: the checks wait for the save.
e2e_wait_for 10 "[ \"\$(jq '$garden.chapters|length' '$P')\" = 2 ] && [ \"\$(jq '$garden.subtitles|length' '$P')\" = 1 ] &&
  jq -e '.menus[0].buttons|map(.name)|index(\"Play Everything\") != null' '$P' >/dev/null" || true
[ "$(jqp "$garden.chapters|length")" = 2 ] || e2e_fail "Garden's chapters: $(jqp "$garden.chapters")"
awk -v a="$(jqp "$garden.chapters[0].time")" -v b="$(jqp "$garden.chapters[1].time")" \
  'BEGIN {exit !(a > 1.9 && a < 2.1 && b > 3.9 && b < 4.1)}' || e2e_fail "the chapters are not at 2 s and 4 s"
awk -v t="$(jqp "$garden.inPoint")" 'BEGIN {exit !(t > 0.9 && t < 1.1)}' || e2e_fail "the In point is $(jqp "$garden.inPoint")"
[ "$(jqp "$garden.subtitles|length")" = 1 ] || e2e_fail "Garden has no subtitle track"
[ "$(jqp '[.media[]|select(.kind=="slideshow")]|length')" = 1 ] || e2e_fail "there is no slideshow"
[ "$(jqp '.menus[0].buttons|map(.name)|index("Play Everything")')" != null ] ||
  e2e_fail "no button named Play Everything: $(jqp '.menus[0].buttons|map(.name)')"

# 12. A sheet dismissed with Escape gives the keys back to the control they were on, and each
# status sentence is told as it comes, a second save's as well (an Undo and a Redo to save, which
# leave the project as checked above).
was=$(focus one 5) || e2e_fail "before New Menu the focus is not on one named object"
e2e_key ctrl+shift+m
e2e_locate "Create Menu" "push button" 10 >/dev/null || e2e_fail "Ctrl+Shift+M opened no New Menu sheet"
focus_on "New Menu again" "text: Menu name"
e2e_key Escape
e2e_wait_for 10 "[ -z \"\$(e2e_windows 'New Menu')\" ]" || e2e_fail "Escape left the New Menu sheet open"
focus_on "Escape on New Menu" "$was"
for step in ctrl+z ctrl+shift+z; do
  e2e_key "$step"
  after "$step"
  listen "Project saved." 20
  e2e_key ctrl+s
  heard "\"Project saved.\" after $step"
done

kill "$TAMBER_PID"
e2e_wait_exit "$TAMBER_PID" 10 || true
"$TAMBER" --check "$P" >"$E2E_WORK/check.out" 2>&1 || e2e_fail "tamber --check failed: $(tail -5 "$E2E_WORK/check.out")"
video_ts=$(find "$(dirname "$P")" -type d -name VIDEO_TS | head -n 1)
[ -n "$video_ts" ] || e2e_fail "no VIDEO_TS folder was built beside the project"
lsdvd -c "$(dirname "$video_ts")" >"$E2E_WORK/lsdvd.out" 2>&1 || e2e_fail "lsdvd cannot read the disc: $(tail -3 "$E2E_WORK/lsdvd.out")"
# Garden's title as libdvdread reads it: 7 s from the In point, its subtitles, and chapters that
# start at the In point, at 2 s and at 4 s of the clip (1 s and 2 s long).
garden_title=$(grep -A3 '^Title: 01,' "$E2E_WORK/lsdvd.out")
grep -q 'Length: 00:00:07.000 .*Subpictures: 01' <<<"$garden_title" ||
  e2e_fail "Garden's title is not 7 s long with one subtitle stream: $(head -1 <<<"$garden_title")"
grep -q 'Chapter: 01, Length: 00:00:01.000' <<<"$garden_title" &&
  grep -q 'Chapter: 02, Length: 00:00:02.000' <<<"$garden_title" ||
  e2e_fail "Garden's chapters on the disc: $garden_title"
echo "e2e $E2E_CASE: passed"
