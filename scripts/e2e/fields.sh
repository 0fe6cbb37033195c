# What is typed into the inspectors lands however the field is left, through the real window: on
# Demo with a motion background and a slideshow (lib/demo-plus.sh), numbers are typed into the
# menu's Timeout, Start at and Length, the subtitle track's Offset and the slides' lengths, and
# each field is left with Tab or with a click elsewhere (the item's row); Ctrl+S saves each value.
# The disc label emptied with Ctrl+A and Backspace shows empty, "abc" typed after it saves ABC.
# Ctrl+Z in a name field being typed in shows the stored name at once, Ctrl+Shift+Z the typed one.
# With the Build Disc sheet open, Ctrl+S saves, Ctrl+Z undoes, and Ctrl+Q asks about the unsaved
# change before it quits (Cancel keeps the window, Don't Save ends it).
source "$E2E_LIB"

e2e_need ffmpeg jq

focus() { /usr/bin/python3 "$E2E_ROOT/scripts/e2e/lib/focus.py" "$@"; }
atspi() { /usr/bin/python3 "$E2E_ROOT/scripts/e2e/lib/atspi.py" "$@"; }
source "$E2E_ROOT/scripts/e2e/lib/demo-plus.sh"

# The field named NAME has the focus (and so the keys that follow).
focused_on() {
  e2e_wait_for 10 "focus one 1 2>/dev/null | grep -qxF 'text: $1'" ||
    e2e_fail "the field \"$1\" never had the focus (it is on $(focus one 1 2>&1))"
}
# Clicks the field NAME until it has the focus: a click while the inspector is still being laid
# out for a new selection can land beside the field.
click_into() {
  local try
  for try in 1 2 3; do
    e2e_scroll_to "$1" text "$window"
    e2e_click "$1" text
    e2e_wait_for 3 "focus one 1 2>/dev/null | grep -qxF 'text: $1'" && return
  done
  focused_on "$1"
}
# Clicks the field NAME and types TEXT over its whole entry.
enter() {
  click_into "$1"
  e2e_key ctrl+a
  e2e_type "$2"
}
# Says which part of the case runs.
step() { echo "e2e $E2E_CASE: $*"; }
# The focus has left the field NAME, after HOW.
left() {
  e2e_wait_for 10 "! focus one 1 2>/dev/null | grep -qxF 'text: $1'" || e2e_fail "$2 left the focus in \"$1\""
}
# Tab out of the field NAME.
tab_out() {
  e2e_key Tab
  left "$1" Tab
}
# Out of the field NAME with a click elsewhere: on the row ROW of the list the item is in.
click_out() {
  e2e_click "$2" "list item"
  left "$1" "a click on \"$2\""
}
# Ctrl+S, then the saved project answers true to the jq TEST within ten seconds.
saved() {
  e2e_key ctrl+s
  e2e_wait_for 10 "jq -e '$1' '$file' >/dev/null" || e2e_fail "after $2 the saved project fails $1"
}
# The field NAME shows TEXT within five seconds.
shows() {
  e2e_wait_for 5 "[ \"\$(atspi '$1' text text 1)\" = '$2' ]" ||
    e2e_fail "$3: the field \"$1\" shows \"$(atspi "$1" text text 1)\", wanted \"$2\""
}

e2e_open_editor "$file"
xdotool windowactivate --sync "$window" 2>/dev/null || true

# The menu: Timeout left with Tab, then Start at, Length and Timeout again each left with a click
# on the menu's row.
e2e_click "Main Menu" "list item"
step "the menu's numbers"
enter Timeout 20
tab_out Timeout
saved '.menus[0].timeout == 20' "Timeout 20 and Tab"
enter "Start at" 2
click_out "Start at" "Main Menu"
enter Length 5
click_out Length "Main Menu"
enter Timeout 30
click_out Timeout "Main Menu"
saved '.menus[0].background.video | .start == 2 and .length == 5' "Start at 2 and Length 5, each left with a click"
saved '.menus[0].timeout == 30' "Timeout 30 left with a click"

# Walk's subtitle track: its Offset, reached with Tab under "Look and timing", left with Tab,
# then typed again and left with a click on Walk's row.
e2e_click "2. Walk" "list item"
step "the subtitle offset"
e2e_click "Look and timing" "check box"
focus tab-to Offset >/dev/null || e2e_fail "Tab never reached the subtitle track's Offset"
e2e_key ctrl+a
e2e_type 1.5
tab_out Offset
saved '.media[1].subtitles[0].offset == 1.5' "Offset 1.5 and Tab"
focus tab-to Offset Shift+Tab >/dev/null || e2e_fail "Shift+Tab never came back to the Offset"
e2e_key ctrl+a
e2e_type 2.5
click_out Offset "2. Walk"
saved '.media[1].subtitles[0].offset == 2.5' "Offset 2.5 left with a click"

# The slideshow: slide 1's length left with Tab, slide 2's with a click. A slide's length field
# opens on its row of the Slides list with F2.
e2e_click "3. Pictures" "list item"
step "the slide lengths"
slide_length() {
  e2e_scroll_to "$1" "list item" "$window"
  e2e_click "$1" "list item"
  e2e_key F2
  focused_on "$2"
  e2e_key ctrl+a
  e2e_type "$3"
}
slide_length "1. One.png" "Length of slide 1" 3
tab_out "Length of slide 1"
slide_length "2. Two.png" "Length of slide 2" 4
click_out "Length of slide 2" "3. Pictures"
saved '.media[2].slideshow.slides | .[0].duration == 3 and .[1].duration == 4' "the slide lengths"

# The disc label (Project Settings): emptied it stays empty while typing; "abc" is stored as ABC.
e2e_key ctrl+shift+comma
step "the disc label"
click_into "Disc label"
e2e_key ctrl+a BackSpace
shows "Disc label" "" "Ctrl+A and Backspace"
e2e_type abc
shows "Disc label" ABC "\"abc\" typed into the emptied label"
tab_out "Disc label"
saved '.discLabel == "ABC"' "the disc label"

# Ctrl+Z while typing a name: the field shows the stored name again; Ctrl+Shift+Z the typed one.
e2e_click "1. Intro" "list item"
step "Ctrl+Z in a name field"
click_into Name
e2e_key End
e2e_type mio
saved '.media[0].name == "Intromio"' "typing \"mio\" after Intro"
e2e_key ctrl+z
shows Name Intro "Ctrl+Z in the name field"
saved '.media[0].name == "Intro"' "Ctrl+Z in the name field"
e2e_key ctrl+shift+z
shows Name Intromio "Ctrl+Shift+Z in the name field"

# Over the Build Disc sheet: Ctrl+S saves, Ctrl+Z undoes, Ctrl+Q asks first.
e2e_key ctrl+b
step "the Build Disc sheet"
sheet=$(e2e_wait_window "Build Disc" 10) || e2e_fail "Ctrl+B opened no Build Disc sheet"
xdotool windowactivate --sync "$sheet" 2>/dev/null || true
saved '.media[0].name == "Intromio"' "Ctrl+S over the sheet"
e2e_key ctrl+z
saved '.media[0].name == "Intro"' "Ctrl+Z and Ctrl+S over the sheet"
e2e_key ctrl+shift+z
e2e_key ctrl+q
e2e_locate "Don't Save" "push button" 10 >/dev/null || e2e_fail "Ctrl+Q over the sheet with a change unsaved asked nothing"
e2e_click Cancel "push button"
e2e_wait_for 10 "! e2e_locate \"Don't Save\" 'push button' 0 >/dev/null 2>&1" || e2e_fail "Cancel left the question open"
kill -0 "$TAMBER_PID" 2>/dev/null || e2e_fail "Cancel on the quit question ended the program"
[ -n "$(e2e_windows "Build Disc")" ] || e2e_fail "Cancel on the quit question closed the sheet"
xdotool windowactivate --sync "$sheet" 2>/dev/null || true
e2e_key ctrl+q
e2e_click "Don't Save" "push button"
e2e_wait_exit "$TAMBER_PID" 15 || e2e_fail "Don't Save did not end the program"
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "the program ended with status $E2E_STATUS after Don't Save"
jq -e '.media[0].name == "Intro"' "$file" >/dev/null || e2e_fail "Don't Save saved the redone name anyway"
echo "e2e $E2E_CASE: passed"
