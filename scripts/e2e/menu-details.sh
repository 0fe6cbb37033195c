# The menu inspectors: on Demo, the "Main Menu" row and then its layer row "By the River" are
# clicked by name, 300 typed into the field "X" and Return and Ctrl+S store 300 as the element's x;
# "nan" typed into "Y" with Return leaves the saved file byte for byte.
source "$E2E_LIB"

e2e_need jq

P="$E2E_WORK/Projects"
mkdir -p "$P"
cp "$E2E_ROOT/samples/Demo/Demo.tamber" "$P/Demo.tamber"
file="$P/Demo.tamber"

e2e_start_tamber "$file"
window=$(e2e_wait_window Tamber 15) || e2e_fail "no window named Tamber ($(cat "$E2E_WORK/tamber.err"))"

e2e_click "Main Menu" "list item"
read -r x y w h < <(e2e_locate "By the River" "list item" 15) || e2e_fail "AT-SPI finds no layer row named \"By the River\""
# The middle of the row's name, away from its ticks.
xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1

# Types into a field found by name and commits with Return.
commit() {
  local fx fy fw fh
  read -r fx fy fw fh < <(e2e_locate "$1" "text" 15) || e2e_fail "AT-SPI finds no field named \"$1\""
  xdotool mousemove --sync $((fx + fw / 2)) $((fy + fh / 2)) click 1
  e2e_key ctrl+a
  e2e_type "$2"
  e2e_key Return
  sleep 0.3
}

commit X 300
e2e_key ctrl+s
e2e_wait_for 10 "[ \"\$(jq '.menus[0].elements[4].frame[0][0]' '$file')\" = 300 ]" ||
  e2e_fail "the saved x is $(jq '.menus[0].elements[4].frame[0][0]' "$file"), wanted 300"
cp "$file" "$E2E_WORK/saved.tamber"
e2e_grab "$window" "$E2E_WORK/menu-details.png"

commit Y nan
e2e_key ctrl+s
sleep 1
cmp -s "$file" "$E2E_WORK/saved.tamber" || e2e_fail "\"nan\" in Y changed the saved project"

kill "$TAMBER_PID"
echo "e2e $E2E_CASE: passed"
