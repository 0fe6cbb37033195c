# Opening and saving keep what tamber wrote: each of the sample projects (samples/Demo,
# samples/Sample) and the gesture cases' Demo (lib/demo-plus.sh) is opened, its disc label changed
# in Project Settings and saved with Ctrl+S; opened and saved once more with another label, the
# file differs from the first save only in that label, byte for byte. (The samples themselves are
# written by hand, with whole numbers as 1 rather than 1.0 and without the keys of later defaults.)
# With TAMBER_SAVED naming a folder the first saves are copied there as NAME.tamber, so that two
# binaries' can be compared (SAVED=1 scripts/compare-discs.sh does).
source "$E2E_LIB"

e2e_need ffmpeg jq

# Opens PROJECT in tamber, types LABEL into "Disc label", saves, and ends tamber.
resave() {
  local project=$1 label=$2 window
  e2e_open_editor "$project"
  e2e_activate "$window" || e2e_fail "the editor never became the active window"
  e2e_key ctrl+shift+comma
  # Typed once the field has the keys; a click while the inspector is still being built for
  # Project Settings can land beside the field, and is made again.
  local try shown=
  for try in 1 2 3; do
    e2e_click "Disc label" "text"
    # (Asked of the field alone: older binaries also report the focus on the list's row.)
    e2e_wait_for 5 "/usr/bin/python3 '$E2E_ROOT/scripts/e2e/lib/atspi.py' 'Disc label' text focused 0" || continue
    e2e_key ctrl+a
    e2e_type "$label"
    e2e_wait_for 10 "[ \"\$(/usr/bin/python3 '$E2E_ROOT/scripts/e2e/lib/atspi.py' 'Disc label' text text 0)\" = '$label' ]" &&
      shown=yes && break
  done
  [ -n "$shown" ] || e2e_fail "the field \"Disc label\" never showed $label (the focus: $(/usr/bin/python3 "$E2E_ROOT/scripts/e2e/lib/focus.py" one 0 2>&1))"
  e2e_key ctrl+s
  e2e_wait_for 10 "[ \"\$(jq -r .discLabel '$project')\" = '$label' ]" ||
    e2e_fail "the saved disc label of $project is $(jq -r .discLabel "$project"), wanted $label"
  kill "$TAMBER_PID"
  e2e_wait_exit "$TAMBER_PID" 10 || e2e_fail "tamber did not end"
}

# Copies the saved PROJECT to TAMBER_SAVED as NAME.tamber, the case's own folder (which differs
# from run to run) written as "WORK".
keep() {
  [ -z "${TAMBER_SAVED:-}" ] || { mkdir -p "$TAMBER_SAVED" && sed "s#$E2E_WORK#WORK#g" "$1" >"$TAMBER_SAVED/$2.tamber"; }
}

# Saves PROJECT twice, keeping the first as NAME; the second must differ only in its label.
twice() {
  local project=$1 name=$2
  resave "$project" RESAVED
  keep "$project" "$name"
  sed -E '0,/^  "discLabel": "RESAVED"/s//  "discLabel": "AGAIN"/' "$project" >"$E2E_WORK/$name.expected"
  resave "$project" AGAIN
  cmp -s "$project" "$E2E_WORK/$name.expected" ||
    e2e_fail "$name saved again differs from its first save in more than its label: $(diff "$E2E_WORK/$name.expected" "$project" | head -8)"
}

for sample in Demo Sample; do
  mkdir -p "$E2E_WORK/$sample"
  cp "$E2E_ROOT/samples/$sample/$sample.tamber" "$E2E_WORK/$sample/$sample.tamber"
  twice "$E2E_WORK/$sample/$sample.tamber" "$sample"
done
source "$E2E_ROOT/scripts/e2e/lib/demo-plus.sh"
twice "$file" demo-plus
echo "e2e $E2E_CASE: passed"
