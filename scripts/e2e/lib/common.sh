# What every end-to-end case may use; sourced by the case (source "$E2E_LIB").
# Windows are found by name, controls by accessible name and role over AT-SPI, so cases click
# by name rather than by guessed pixels.
set -euo pipefail
E2E_HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

e2e_fail() {
  echo "e2e $E2E_CASE: FAILED: $*" >&2
  exit 1
}

# Skips the case (status 77) when a tool it needs is missing; in CI a missing tool is a failure.
e2e_need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 && continue
    [ "${CI:-}" = "true" ] && e2e_fail "missing $tool"
    echo "e2e $E2E_CASE: SKIPPED: missing $tool" >&2
    exit 77
  done
}

# Starts build/tamber with the arguments in the background; its pid in TAMBER_PID, its output in
# the case's folder.
e2e_start_tamber() {
  "$TAMBER" "$@" >"$E2E_WORK/tamber.out" 2>"$E2E_WORK/tamber.err" &
  TAMBER_PID=$!
}

# Waits up to SECONDS (10) for a visible window named exactly NAME; prints its id.
e2e_wait_window() {
  timeout "${2:-10}" xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

# The ids of every visible window named exactly NAME, one a line.
e2e_windows() {
  xdotool search --onlyvisible --name "^$1\$" || true
}

# Waits up to SECONDS (30) until the window WINDOW-ID shows the editor (at least 1300 px wide) and
# has stopped moving: a project opened at launch grows the window from the start screen's frame,
# and the window manager then places it again, taking every control with it.
# On a busy machine the window manager has been seen to place the window while it still had the
# size it first showed with, so that the grown editor sticks out past the screen's bottom right;
# that is said loudly and the window moved back, as a person would drag it, so that the case
# still tests what it is about.
e2e_wait_editor() {
  local window=$1 limit=${2:-30} deadline before now x y w h sw sh
  deadline=$((SECONDS + limit))
  while :; do
    before="$(e2e_window_position "$window") $(e2e_window_size "$window")"
    sleep 0.2
    now="$(e2e_window_position "$window") $(e2e_window_size "$window")"
    [ "$before" = "$now" ] && (($(e2e_window_width "$window") >= 1300)) && break
    ((SECONDS < deadline)) || return 1
  done
  read -r x y w h <<<"$now"
  read -r sw sh < <(xdotool getdisplaygeometry)
  ((x + w <= sw && y + h <= sh)) && return 0
  echo "e2e $E2E_CASE: NOTE: the editor opened at $x $y, $w × $h, past the screen's edge; moved back" >&2
  xdotool windowmove --sync "$window" 0 0 || true
  e2e_wait_for 5 "read -r x y < <(e2e_window_position $window) && ((x + $w <= $sw && y + $h <= $sh))"
}

# Starts the program on PROJECT and waits until its editor is on the screen, at rest, and shows
# the project (its Import Media button is there); `window` is then the main window's id.
e2e_open_editor() {
  e2e_start_tamber "$1"
  window=$(e2e_wait_window Tamber 15) || e2e_fail "no window named Tamber ($(cat "$E2E_WORK/tamber.err"))"
  e2e_wait_editor "$window" || e2e_fail "the editor did not come to rest on the screen"
  e2e_locate "Import Media" "push button" 15 >/dev/null || e2e_fail "the editor did not open $1"
}

# Gives the window WINDOW-ID the keyboard and waits up to SECONDS (5) until the window manager
# reports it as the active window, so that the keys pressed next reach it.
e2e_activate() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  e2e_wait_for "${2:-5}" "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = '$1' ]"
}

# "x y width height" on screen of the first accessible object named NAME with the AT-SPI ROLE
# ("frame", "push button", "check box", "text", "slider", ...), waiting up to SECONDS (10).
e2e_locate() {
  /usr/bin/python3 "$E2E_HERE/locate.py" "$1" "$2" "${3:-10}"
}

# Exits 0 when the control named NAME with ROLE is what lies at the screen point X Y (or holds
# what lies there), so that a click there lands on it.
e2e_lies_under() { /usr/bin/python3 "$E2E_HERE/under.py" "$@"; }

# Clicks the middle of the control named NAME with ROLE once the pointer rests on it: a control
# found while its pane is still being laid out may have moved by the time the pointer gets there,
# so it is found again until the pointer is over it, for up to SECONDS (10).
e2e_click() {
  local x y w h cx cy at deadline=$((SECONDS + ${3:-10}))
  while :; do
    read -r x y w h < <(e2e_locate "$1" "$2") || e2e_fail "no $2 named \"$1\""
    cx=$((x + w / 2)) cy=$((y + h / 2))
    xdotool mousemove --sync "$cx" "$cy"
    # A point off the screen leaves the pointer at its edge.
    at=$(xdotool getmouselocation | sed -E 's/^x:([0-9]+) y:([0-9]+).*/\1 \2/')
    if [ "$at" != "$cx $cy" ]; then
      echo "the middle $cx $cy lies off the screen (the pointer stopped at $at)" >"$E2E_WORK/under.err"
    elif e2e_lies_under "$1" "$2" "$cx" "$cy" 2>"$E2E_WORK/under.err"; then
      break
    fi
    ((SECONDS < deadline)) || e2e_fail "the pointer never rested on the $2 named \"$1\": $(cat "$E2E_WORK/under.err")"
    sleep 0.2
  done
  xdotool click 1
}

# Scrolls the pane under the control NAME of ROLE in window WINDOW-ID with the wheel until the
# control lies above the window's bottom edge (the info bar's height kept clear), as a person
# scrolls a tall inspector to reach its last fields.
e2e_scroll_to() {
  local x y w h wy wh bottom try
  read -r _ wy < <(e2e_window_position "$3")
  read -r _ wh < <(e2e_window_size "$3")
  bottom=$((wy + wh - 70))
  for try in 1 2 3 4 5 6 7 8 9 10; do
    read -r x y w h < <(e2e_locate "$1" "$2") || return 0
    ((y + h <= bottom)) && return 0
    xdotool mousemove --sync $((x + w / 2)) $((bottom - 120)) click 5
  done
}

e2e_type() { xdotool type --delay 20 -- "$1"; }
e2e_key() { xdotool key --clearmodifiers "$@"; }

# Grabs the window WINDOW-ID into FILE (PNG).
e2e_grab() { import -window "$1" "$2"; }

# How many pixels of FILE lie within TOLERANCE (2) of R G B.
e2e_count_near() { "$E2E_PROBE" count "$1" "$2" "$3" "$4" "${5:-2}"; }

# Grabs the window WINDOW-ID into FILE until at least MIN of its pixels (of the part CROP,
# "WxH+X+Y", when given) lie within TOLERANCE of R G B, for up to SECONDS: what was drawn may take
# a moment to reach the screen. Sets E2E_COUNT to the last count; false when it never got there.
e2e_wait_colour() {
  local window=$1 file=$2 r=$3 g=$4 b=$5 tolerance=$6 min=$7 limit=$8 crop=${9:-} deadline
  deadline=$((SECONDS + limit))
  while :; do
    e2e_grab "$window" "$file"
    [ -z "$crop" ] || convert "$file" -crop "$crop" +repage "$file"
    E2E_COUNT=$(e2e_count_near "$file" "$r" "$g" "$b" "$tolerance")
    ((E2E_COUNT >= min)) && return 0
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# Grabs the window WINDOW-ID into FILE until two grabs a poll apart are the same picture: what it
# shows has settled (laid out, pictures loaded). False when it still changes after SECONDS.
e2e_wait_still() {
  local window=$1 file=$2 limit=$3 deadline
  deadline=$((SECONDS + limit))
  e2e_grab "$window" "$file"
  while :; do
    sleep 0.3
    e2e_grab "$window" "$file.next.png"
    if [ "$(e2e_compare "$file" "$file.next.png")" = 0 ]; then
      rm -f "$file.next.png"
      return 0
    fi
    mv "$file.next.png" "$file"
    ((SECONDS < deadline)) || return 1
  done
}

# Grabs the window WINDOW-ID into FILE until CONDITION (evaluated after each grab) holds; false
# after SECONDS. For a picture that changes once a key has been handled.
e2e_grab_until() {
  local window=$1 file=$2 limit=$3 condition=$4 deadline
  deadline=$((SECONDS + limit))
  while :; do
    e2e_grab "$window" "$file"
    eval "$condition" && return 0
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# "R G B" of FILE at X Y.
e2e_pixel() { "$E2E_PROBE" at "$1" "$2" "$3"; }

# The number of pixels that differ between two pictures of one size.
e2e_compare() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# Waits up to SECONDS for the process (a child of the case) to end and sets E2E_STATUS to its
# exit status; returns 1 when it runs on.
e2e_wait_exit() {
  local pid=$1 limit=$2 waited=0
  while kill -0 "$pid" 2>/dev/null; do
    ((waited >= limit * 10)) && return 1
    sleep 0.1
    waited=$((waited + 1))
  done
  E2E_STATUS=0
  wait "$pid" || E2E_STATUS=$?
}

# The size of the window WINDOW-ID as "WIDTH HEIGHT", its width alone, its position as "X Y".
e2e_window_size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}'; }
e2e_window_width() { e2e_window_size "$1" | cut -d' ' -f1; }
e2e_window_position() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}'; }

# Evaluates the condition every 0.1 s until it holds; false after SECONDS.
e2e_wait_for() {
  local limit=$1 condition=$2 waited=0
  until eval "$condition"; do
    ((waited >= limit * 10)) && return 1
    sleep 0.1
    waited=$((waited + 1))
  done
}

# Waits up to SECONDS until the value of the object named NAME with ROLE (a slider's) lies from
# LOW up to HIGH; false otherwise. E2E_VALUE holds the last value read.
e2e_wait_value() {
  local name=$1 role=$2 low=$3 high=$4 limit=$5
  e2e_wait_for "$limit" "E2E_VALUE=\$(/usr/bin/python3 '$E2E_HERE/atspi.py' '$name' '$role' value 0 2>/dev/null | cut -d' ' -f1) &&
    awk -v v=\"\$E2E_VALUE\" 'BEGIN {exit !(v != \"\" && v >= $low && v < $high)}'"
}

# Waits up to SECONDS (10) until exactly one named object of tamber has the focus and it is WHAT
# ("role: name", as lib/focus.py prints it).
e2e_wait_focus() {
  e2e_wait_for "${2:-10}" "[ \"\$(/usr/bin/python3 '$E2E_HERE/focus.py' one 0 2>/dev/null)\" = '$1' ]"
}

# Drags FILES (paths, or web addresses) in from another program, as from a file manager: a
# stand-in window (tamber-drag-source) is pressed and the pointer moved to X Y on the screen.
# With WAIT "copy" it lets go once the window there has answered that it takes the drop; with
# "none" after the pointer has rested there three seconds without the window taking it, or as
# soon as it does (a refusal is no news: the drag starts refused). Sets E2E_DROPPED to the
# window's last answer: "copy", "move", "link" or "ignore" (refused). The stand-in stays to hand
# over the files until the next drag ends it, or the case does (its pid in E2E_DRAG_PID).
e2e_drag_files() {
  local x=$1 y=$2 wait=$3 source sx sy step wanted="over $3" polls=50
  shift 3
  [ "$wait" != none ] || wanted='over (copy|move|link)' polls=30
  [ -z "${E2E_DRAG_PID:-}" ] || kill "$E2E_DRAG_PID" 2>/dev/null || true
  "$E2E_DRAG_SOURCE" "$@" >"$E2E_WORK/drag.out" 2>"$E2E_WORK/drag.err" &
  E2E_DRAG_PID=$!
  source=$(e2e_wait_window "Drag Source" 10) || e2e_fail "the drag source did not show ($(cat "$E2E_WORK/drag.err"))"
  read -r sx sy < <(e2e_window_position "$source")
  sx=$((sx + 80)) sy=$((sy + 50))
  xdotool mousemove --sync "$sx" "$sy" mousedown 1
  for step in $(seq 1 20); do
    xdotool mousemove --sync $((sx + (x - sx) * step / 20)) $((sy + (y - sy) * step / 20))
  done
  # Each small move asks the window under the pointer again.
  for step in $(seq 1 "$polls"); do
    grep -Eqx "$wanted" "$E2E_WORK/drag.out" && break
    xdotool mousemove --sync $((x + step % 2)) "$y"
    sleep 0.1
  done
  xdotool mouseup 1
  e2e_wait_for 10 "grep -q '^dropped ' '$E2E_WORK/drag.out'" || e2e_fail "the drag from the drag source never ended"
  E2E_DROPPED=$(sed -n 's/^dropped //p' "$E2E_WORK/drag.out")
}
