#!/usr/bin/env bash
# How long the windows' GUI thread goes without turning its event loop, in the real program on a
# private X server (Xvfb with openbox), with the sample project open: an X-level probe sends the
# window manager's ping to the main window every 20 ms and times each answer (the toolkit answers
# on its GUI thread). Prints the longest wait and the 99th percentile for
#   (a) idle, (b) while a DVD build encodes on every core beside it (`tamber --build` of the demo
#   project, over and over), (c) while 300 videos import, (d) while the preview plays.
# The probe and the X server run at a raised priority, so the figures are the program's and not
# theirs. Target: longest < 100 ms in (b)-(d) on 8 cores.
# Usage: bench/responsive.sh [scratch folder, default build/bench-responsive] [seconds a case, default 15]
# TAMBER_BIN names another build of the program to measure (to compare with an earlier one).
set -euo pipefail
cd "$(dirname "$0")/.."
here="$(pwd)"

if [ "${1:-}" = "--session" ]; then
  # Inside the private X server.
  scratch="$2" seconds="$3"
  log="$scratch/log"
  openbox --sm-disable >"$log/openbox.log" 2>&1 &
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  renice -n -10 -p "$(pgrep -n Xvfb)" >/dev/null 2>&1 || true
  probe() { nice -n -10 "$here/build/bench/responsive_probe" "$window" "$seconds" 20 || true; }
  loadavg() { cut -d' ' -f1 /proc/loadavg; }

  "$TAMBER_BIN" "$scratch/Sample/Sample.tamber" >"$log/tamber.out" 2>"$log/tamber.err" &
  tamber=$!
  trap 'kill $tamber 2>/dev/null || true; kill $(jobs -p) 2>/dev/null || true' EXIT
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$tamber" | head -n 1)
  [ -n "$window" ] || { echo "responsive: the window did not open" >&2; exit 1; }
  sleep 8  # the project's lookups (probes, thumbnails, levels) settle
  import -window root "$log/opened.png" 2>/dev/null || true
  echo "(a) idle:                      $(probe)"

  # (b) Builds of the demo project, one after another, beside the window.
  setsid bash -c "while :; do '$TAMBER_BIN' --build '$scratch/Demo/Demo.tamber' >/dev/null 2>&1 || true; done" &
  builds=$!
  sleep 3
  result=$(probe)
  echo "(b) a DVD build beside it:     $result (load $(loadavg))"
  kill -- -"$builds" 2>/dev/null || true
  wait "$builds" 2>/dev/null || true
  sleep 2

  # (c) Import Media: Qt's own file dialog is taken to the folder, every file in its list is
  # selected and opened.
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+i
  timeout 20 xdotool search --sync --onlyvisible --name "^Choose videos" >/dev/null
  xdotool type --delay 5 -- "$scratch/Videos/"
  xdotool key Return
  sleep 2
  xdotool key shift+Tab ctrl+a  # from the name field back to the list, and all of it
  sleep 1
  import -window root "$log/import-dialog.png" 2>/dev/null || true
  xdotool key Return
  result=$(probe)
  echo "(c) 300 videos importing:      $result"
  import -window root "$log/imported.png" 2>/dev/null || true
  # The import has ended once no lookup has run for a few seconds.
  quiet=0
  for _ in $(seq 300); do
    if pgrep -P "$tamber" >/dev/null; then quiet=0; else quiet=$((quiet + 1)); fi
    [ "$quiet" -ge 5 ] && break
    sleep 1
  done

  # (d) Preview Disc: the preview window plays the disc from its first play.
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+alt+p
  sleep 3
  xdotool key Return
  result=$(probe)
  echo "(d) the preview playing:       $result"
  import -window root "$log/preview.png" 2>/dev/null || true
  exit 0
fi

scratch="$(realpath -m "${1:-build/bench-responsive}")"
seconds="${2:-15}"
[ -n "${TAMBER_BIN:-}" ] || cmake --build build --target tamber >/dev/null
export TAMBER_BIN="$(realpath "${TAMBER_BIN:-build/tamber}")"
cmake --build build --target responsive_probe >/dev/null

rm -rf "$scratch"
mkdir -p "$scratch/Sample" "$scratch/Demo" "$scratch/Videos" "$scratch/log"
cp samples/Sample/Sample.tamber "$scratch/Sample/"
bash samples/make-media.sh "$scratch/Sample"
cp samples/Demo/Demo.tamber "$scratch/Demo/"
bash samples/make-media.sh "$scratch/Demo"
ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=4" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=4" -c:v libx264 -pix_fmt yuv420p -c:a aac \
  -shortest "$scratch/Videos/v001.mp4"
for i in $(seq -f "%03g" 2 300); do cp "$scratch/Videos/v001.mp4" "$scratch/Videos/v$i.mp4"; done

# A home of its own: no settings, no recent projects, and no other running Tamber to hand over to.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache" XDG_STATE_HOME="$scratch/state" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 0700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=xcb
echo "responsive: $(nproc) cores, $TAMBER_BIN, $seconds s a case; longest wait for the GUI thread (target < 100 ms in b-d)"
xvfb-run -n $((100 + RANDOM % 5000)) -s '-screen 0 1600x1000x24' bash "$here/bench/responsive.sh" --session "$scratch" "$seconds"
