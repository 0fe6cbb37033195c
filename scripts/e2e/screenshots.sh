# The README's pictures of the windows: the start screen, the editor on the sample project, the
# inspector of its main menu, its menu canvas with an element selected, its timeline with a video
# selected, the media inspector of a video and its disc preview.
# scripts/screenshots.sh runs this case with TAMBER_SHOTS naming docs/screenshots; as a test it
# writes into its own folder and checks the pictures.
source "$E2E_LIB"

shots="${TAMBER_SHOTS:-$E2E_WORK/shots}"
mkdir -p "$shots"
P="$E2E_WORK/Projects"
mkdir -p "$P/Demo" "$XDG_CONFIG_HOME/Tamber"
cp "$E2E_ROOT/samples/Demo/Demo.tamber" "$P/Demo/Demo.tamber"
# The editor's picture shows the sample with its media, as a user's project would.
bash "$E2E_ROOT/samples/make-media.sh" "$P/Demo"
cp -r "$E2E_ROOT/samples/Sample" "$P/Sample"
printf '[General]\nrecentProjects=%s, %s\nlastFolder=%s\n' "$P/Demo/Demo.tamber" "$P/Sample/Sample.tamber" \
  "$HOME/Videos/Tamber" >"$XDG_CONFIG_HOME/Tamber/Tamber.conf"

# A small, sharp copy of the window (or of the part a third argument crops) in 256 colours: flat
# colours compress well, and a live menu preview cannot push the picture past the size limit.
shoot() {
  import -window "$1" "$E2E_WORK/raw.png"
  convert "$E2E_WORK/raw.png" ${3:+-crop "$3" +repage} -strip -resize '80%' +dither -colors 256 -define png:compression-level=9 "$shots/$2"
  pngcheck -q "$shots/$2" >/dev/null || e2e_fail "$2 is not a clean PNG"
  local bytes deviation
  bytes=$(stat -c %s "$shots/$2")
  ((bytes < 200000)) || e2e_fail "$2 is $bytes bytes"
  deviation=$(identify -format '%[fx:standard_deviation]' "$shots/$2")
  awk -v d="$deviation" 'BEGIN {exit !(d > 0.05)}' || e2e_fail "$2 is nearly one colour ($deviation)"
}

e2e_start_tamber
window=$(e2e_wait_window Tamber 10) || e2e_fail "no window named Tamber"
# Each picture is taken once the window has stopped changing.
settled() { e2e_wait_still "$1" "$E2E_WORK/still.png" 30 || e2e_fail "the window never settled for $2"; }

e2e_click "Stop countdown" "push button"
e2e_wait_for 10 "! /usr/bin/python3 '$E2E_ROOT/scripts/e2e/lib/atspi.py' 'Stop countdown' 'push button' showing 0" ||
  e2e_fail "the countdown did not stop"
settled "$window" start-screen.png
shoot "$window" start-screen.png

e2e_click Demo "push button"
e2e_wait_editor "$window" || e2e_fail "Demo did not open on the screen"
settled "$window" editor.png
shoot "$window" editor.png

# The menu inspector: the right-hand column with the main menu selected in the list.
e2e_click "Main Menu" "list item"
e2e_locate "Delete Menu" "push button" 10 >/dev/null || e2e_fail "no menu inspector"
settled "$window" editor-menu.png
shoot "$window" editor-menu.png 330x940+1170+0

# The first menu, clicked to edit it, with "By the River" selected on the canvas.
e2e_click "Main Menu" "canvas"
e2e_click "By the River" "push button"
e2e_wait_focus "push button: By the River" 10 || e2e_fail "the click did not select \"By the River\""
settled "$window" canvas.png
shoot "$window" canvas.png

# The timeline with a video's thumbnails, chapters and handles.
e2e_click "2. Walk" "list item"
e2e_locate "Thumbnails" "image" 10 >/dev/null || e2e_fail "no timeline for Walk"
settled "$window" timeline.png
shoot "$window" timeline.png

# The media inspector: the right-hand column with a video selected.
e2e_click "1. Intro" "list item"
e2e_locate "Add Subtitles…" "push button" 10 >/dev/null || e2e_fail "no media inspector for Intro"
settled "$window" media-details.png
shoot "$window" media-details.png 330x940+1170+0

e2e_key ctrl+alt+p
preview=$(e2e_wait_window "Preview Disc" 10) || e2e_fail "Ctrl+Alt+P opened no window named Preview Disc"
settled "$preview" preview.png
shoot "$preview" preview.png
kill "$TAMBER_PID"
echo "e2e $E2E_CASE: passed"
