# The menu canvas on Demo: a click on the viewer's read-only first menu selects it; "By the River"
# is clicked through its accessible child and moved with Shift+Right four times, and Ctrl+S
# stores x = 452; an xdotool drag moves it elsewhere, and one Ctrl+Z brings back 452; the canvas
# and each of its accessible children have a name, a role and a place on screen. Clicked again,
# "By the River" is cut with the Edit menu's Cut, and the saved menu no longer has it.
source "$E2E_LIB"

e2e_need ffmpeg jq

P="$E2E_WORK/Projects"
mkdir -p "$P/Demo"
cp "$E2E_ROOT/samples/Demo/Demo.tamber" "$P/Demo/Demo.tamber"
bash "$E2E_ROOT/samples/make-media.sh" "$P/Demo" >/dev/null
file="$P/Demo/Demo.tamber"
x_of() { jq '.menus[0].elements[4].frame[0][0]' "$file"; }

e2e_open_editor "$file"

# Nothing is selected: the first menu shows read-only; a click selects it.
e2e_click "Main Menu" "canvas"
e2e_locate "By the River" "push button" 10 >/dev/null ||
  e2e_fail "after the click the canvas shows no accessible child named \"By the River\""

e2e_click "By the River" "push button"
e2e_wait_focus "push button: By the River" 10 || e2e_fail "the click did not give \"By the River\" the keys"
# The keys are handled in the order they come, the save after the moves.
e2e_key shift+Right shift+Right shift+Right shift+Right
e2e_key ctrl+s
e2e_wait_for 10 "[ \"\$(x_of)\" = 452 ]" || e2e_fail "after four Shift+Right the saved x is $(x_of), wanted 452"

# A real drag: press on it, move in small steps, let go.
read -r x y w h < <(e2e_locate "By the River" "push button") || e2e_fail "no child named \"By the River\""
startx=$((x + w / 2)) starty=$((y + h / 2))
xdotool mousemove --sync "$startx" "$starty" mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove --sync $((startx - 6 * step)) $((starty - 9 * step))
done
# It is let go once the element has followed the pointer.
e2e_wait_for 10 "read -r nx ny _ < <(e2e_locate 'By the River' 'push button' 0) && ((nx < x - 30 && ny < y - 45))" ||
  e2e_fail "\"By the River\" did not follow the pointer ($(e2e_locate 'By the River' 'push button' 0 || true), from $x $y)"
xdotool mouseup 1
e2e_key ctrl+s
e2e_wait_for 10 "[ \"\$(x_of)\" != 452 ]" || e2e_fail "the drag left the saved x at 452"
moved=$(jq -c '.menus[0].elements[4].frame' "$file")

e2e_key ctrl+z ctrl+s
e2e_wait_for 10 "[ \"\$(x_of)\" = 452 ]" ||
  e2e_fail "one Ctrl+Z after the drag (to $moved) saved x = $(x_of), wanted 452"

# The canvas and every child: a name, a role of its kind and a place on screen.
problems=$(/usr/bin/python3 - <<'EOF'
import sys
import pyatspi

def find(node, depth=0):
    if node is None or depth > 60:
        return None
    try:
        if node.getRoleName() == "canvas" and node.name == "Main Menu" and node.childCount > 0:
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None

canvas = find(pyatspi.Registry.getDesktop(0))
if canvas is None:
    print("no canvas named Main Menu with children")
    sys.exit(0)
kinds = {"push button", "label", "image", "text"}
for i in range(canvas.childCount):
    child = canvas.getChildAtIndex(i)
    box = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if not child.name.strip():
        print(f"child {i} has no name")
    if child.getRoleName() not in kinds:
        print(f"child {i} ({child.name}) has the role {child.getRoleName()}")
    if box.width <= 0 or box.height <= 0:
        print(f"child {i} ({child.name}) has no place on screen")
EOF
)
[ -z "$problems" ] || e2e_fail "accessibility: $problems"

e2e_grab "$window" "$E2E_WORK/canvas.png"

# Cut, from the Edit menu, takes the selected element.
river() { jq '[.menus[0].elements[] | select(.name == "By the River")] | length' "$file"; }
e2e_click "By the River" "push button"
/usr/bin/python3 "$E2E_ROOT/scripts/e2e/lib/focus.py" act Cut "menu item" press 5 || e2e_fail "no menu item Cut"
e2e_key ctrl+s
e2e_wait_for 10 "[ \"\$(river)\" = 0 ]" || e2e_fail "after Cut the saved menu still has By the River"
e2e_wait_for 5 "! e2e_locate 'By the River' 'push button' 0 >/dev/null 2>&1" ||
  e2e_fail "after Cut the canvas still shows By the River"
kill "$TAMBER_PID"
echo "e2e $E2E_CASE: passed"
