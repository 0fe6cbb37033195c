#!/usr/bin/env bash
# Inside the private X server and session bus: starts openbox, waits until it manages the
# screen, runs the case and stops what it started.
# Usage (from run.sh): session.sh CASE-SCRIPT
set -euo pipefail
# In plain C, so its messages read the same whatever the run's language.
LC_ALL=C openbox --sm-disable >"$E2E_WORK/openbox.log" 2>&1 &
openbox_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || {
  # No display to manage (the X server lost its number to another case, or openbox could not
  # reach the one it got): run.sh tries again.
  if ! xprop -root >/dev/null 2>&1 || grep -q 'Failed to open the display' "$E2E_WORK/openbox.log"; then
    echo "e2e $E2E_CASE: the X server did not come up; trying another display" >&2
    kill "$openbox_pid" 2>/dev/null || true
    exit 75
  fi
  echo "e2e $E2E_CASE: FAILED: openbox did not start" >&2
  exit 1
}
status=0
bash "$1" || status=$?
kill "$openbox_pid" 2>/dev/null || true
wait "$openbox_pid" 2>/dev/null || true
exit "$status"
