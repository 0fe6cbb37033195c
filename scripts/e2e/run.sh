#!/usr/bin/env bash
# Runs one end-to-end case, scripts/e2e/CASE.sh, against the real build/tamber: on a private X
# server (Xvfb, 1600 × 1000) with openbox as the window manager, on a private session bus whose
# accessibility bus AT-SPI clients read, with fresh HOME and XDG folders. A tool that is missing
# fails the case under CI=true, naming it, and skips it loudly (status 77) otherwise.
# Usage: scripts/e2e/run.sh CASE
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
case_name="${1:?usage: scripts/e2e/run.sh CASE}"
script="$here/$case_name.sh"
[ -f "$script" ] || { echo "e2e: there is no case $case_name ($script)" >&2; exit 64; }
build="${TAMBER_BUILD_DIR:-$root/build}"

missing=()
for tool in dbus-run-session xvfb-run Xvfb xauth openbox xdotool xprop import compare; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ! -x /usr/bin/python3 ] || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  missing+=(python3-pyatspi)
fi
[ -x /usr/libexec/at-spi-bus-launcher ] || missing+=(at-spi-bus-launcher)
for program in tamber tamber-pixel-probe tamber-drag-source; do
  [ -x "$build/$program" ] || missing+=("$build/$program")
done
if ((${#missing[@]})); then
  if [ "${CI:-}" = "true" ]; then
    echo "e2e $case_name: FAILED: missing ${missing[*]}" >&2
    exit 1
  fi
  echo "e2e $case_name: SKIPPED: missing ${missing[*]} (scripts/install-deps.sh installs them)" >&2
  exit 77
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/tamber-e2e-$case_name.XXXXXX")"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 0700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export E2E_CASE="$case_name" E2E_WORK="$work" E2E_ROOT="$root" E2E_LIB="$here/lib/common.sh"
export TAMBER="$build/tamber" E2E_PROBE="$build/tamber-pixel-probe" E2E_DRAG_SOURCE="$build/tamber-drag-source"

# xvfb-run -a picks the first display number free at that moment, and cases started together can
# pick the same one: the loser's server never comes up (session.sh then exits 75). Each try takes
# a number of its own at random, and a lost race is tried again.
status=75
for _ in 1 2 3 4 5; do
  [ "$status" -eq 75 ] || break
  status=0
  dbus-run-session -- xvfb-run -n $((100 + RANDOM % 5000)) -s '-screen 0 1600x1000x24' \
    bash "$here/lib/session.sh" "$script" || status=$?
done
if [ "$status" -eq 0 ]; then
  rm -rf "$work"
else
  echo "e2e $case_name: exit status $status; its files are kept in $work" >&2
fi
exit "$status"
