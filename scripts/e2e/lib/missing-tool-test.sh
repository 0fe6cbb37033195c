#!/usr/bin/env bash
# The runner with xdotool taken off PATH (which holds every other tool it looks for): under
# CI=true the case fails and names xdotool; otherwise it is skipped (status 77), loudly, naming
# it too.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(mktemp -d)"
trap 'rm -rf "$bin"' EXIT
for tool in bash dirname dbus-run-session xvfb-run Xvfb xauth openbox xprop import compare; do
  found="$(command -v "$tool")" || { echo "missing-tool test: $tool is not installed" >&2; exit 1; }
  ln -s "$found" "$bin/$tool"
done

status=0
err=$(PATH="$bin" CI=true bash "$here/../run.sh" start 2>&1 >/dev/null) || status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 77 ] || { echo "under CI=true: status $status, wanted a failure" >&2; exit 1; }
grep -q 'FAILED: missing xdotool' <<<"$err" || { echo "under CI=true: \"$err\" does not name xdotool" >&2; exit 1; }

status=0
err=$(PATH="$bin" CI= bash "$here/../run.sh" start 2>&1 >/dev/null) || status=$?
[ "$status" -eq 77 ] || { echo "outside CI: status $status, wanted 77" >&2; exit 1; }
grep -q 'SKIPPED: missing xdotool' <<<"$err" || { echo "outside CI: \"$err\" does not name xdotool" >&2; exit 1; }
echo "the runner names a missing xdotool"
