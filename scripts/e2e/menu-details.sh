# The menu inspectors: on Demo, the "Main Menu" row and then its layer row "By the River" are
# clicked by name, 300 typed into the field "X" and Return and Ctrl+S store 300 as the element's x;
# "nan" typed into "Y" with Return changes nothing: the field shows the stored y again, and after
# 301 is typed into X and saved the project differs from the one saved before only in that x.
source "$E2E_LIB"

e2e_need jq

P="$E2E_WORK/Projects"
mkdir -p "$P"
cp "$E2E_ROOT/samples/Demo/Demo.tamber" "$P/Demo.tamber"
file="$P/Demo.tamber"

e2e_open_editor "$file"

e2e_click "Main Menu" "list item"
e2e_locate "By the River" "list item" 15 >/dev/null || e2e_fail "AT-SPI finds no layer row named \"By the River\""
# The middle of the row's name, away from its ticks.
e2e_click "By the River" "list item"

# Types into a field found by name and commits with Return.
commit() {
  local fx fy fw fh
  read -r fx fy fw fh < <(e2e_locate "$1" "text" 15) || e2e_fail "AT-SPI finds no field named \"$1\""
  xdotool mousemove --sync $((fx + fw / 2)) $((fy + fh / 2)) click 1
  e2e_key ctrl+a
  e2e_type "$2"
  e2e_key Return
}

commit X 300
e2e_key ctrl+s
e2e_wait_for 10 "[ \"\$(jq '.menus[0].elements[4].frame[0][0]' '$file')\" = 300 ]" ||
  e2e_fail "the saved x is $(jq '.menus[0].elements[4].frame[0][0]' "$file"), wanted 300"
cp "$file" "$E2E_WORK/saved.tamber"
e2e_grab "$window" "$E2E_WORK/menu-details.png"

y=$(jq '.menus[0].elements[4].frame[0][1]' "$file")
commit Y nan
e2e_wait_for 10 "awk -v t=\"\$(/usr/bin/python3 '$E2E_ROOT/scripts/e2e/lib/atspi.py' Y text text 0)\" 'BEGIN {exit !(t == $y)}'" ||
  e2e_fail "after \"nan\" and Return the field Y shows \"$(/usr/bin/python3 "$E2E_ROOT/scripts/e2e/lib/atspi.py" Y text text 0)\", not $y"
e2e_key ctrl+s
# A later change and save show what the project held by then: any change "nan" made is in it.
commit X 301
e2e_key ctrl+s
e2e_wait_for 10 "[ \"\$(jq '.menus[0].elements[4].frame[0][0]' '$file')\" = 301 ]" ||
  e2e_fail "the saved x is $(jq '.menus[0].elements[4].frame[0][0]' "$file"), wanted 301"
[ "$(jq -S '.menus[0].elements[4].frame[0][0] = 301' "$E2E_WORK/saved.tamber")" = "$(jq -S . "$file")" ] ||
  e2e_fail "\"nan\" in Y changed the saved project: $(diff <(jq -S '.menus[0].elements[4].frame[0][0] = 301' "$E2E_WORK/saved.tamber") <(jq -S . "$file") | head -5)"

kill "$TAMBER_PID"
echo "e2e $E2E_CASE: passed"
