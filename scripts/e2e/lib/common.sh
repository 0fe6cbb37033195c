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

# "x y width height" on screen of the first accessible object named NAME with the AT-SPI ROLE
# ("frame", "push button", "check box", "text", "slider", ...), waiting up to SECONDS (10).
e2e_locate() {
  /usr/bin/python3 "$E2E_HERE/locate.py" "$1" "$2" "${3:-10}"
}

# Clicks the middle of the control named NAME with ROLE.
e2e_click() {
  local x y w h
  read -r x y w h < <(e2e_locate "$1" "$2") || e2e_fail "no $2 named \"$1\""
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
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
