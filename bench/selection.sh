#!/usr/bin/env bash
# What selecting an item costs the GUI thread of the editor window: each kind of item of the
# sample project (two videos, a slideshow, a menu, a playlist), twice, then beside 300 imported
# videos. Prints the longest turn of the event loop for each: the thread's own CPU time, its
# blocked time (a lock, a synchronous wait, the disk) and the wall-clock gap (load included).
# Target: own CPU and blocked time each under 30 ms.
# Usage: bench/selection.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target tamber_ui_tests >/dev/null
QT_QPA_PLATFORM=offscreen build/tests/tamber_ui_tests --gtest_also_run_disabled_tests \
  --gtest_filter='SelectionStall.*' </dev/null | grep '^selecting in'
