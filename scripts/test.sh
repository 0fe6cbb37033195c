#!/usr/bin/env bash
# Installs what is missing, builds everything with Ninja and ccache, and runs every test in parallel.
# Usage: scripts/test.sh [build|tests]   (one of the two steps; both without an argument)
# TEST_PATTERN, when set, is a ctest pattern that picks the tests to run (for a quick rehearsal).
set -euo pipefail
cd "$(dirname "$0")/.."

step="${1:-all}"
jobs=$(nproc)
if [ "$step" != tests ]; then
  bash scripts/install-deps.sh
  source scripts/ccache-env.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
  cmake --build build -j "$jobs"
fi
[ "$step" != build ] || exit 0

# Run under a German locale where one is installed: numbers written for ffmpeg or into
# files must never pick up a decimal comma.
if locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then
  export LC_ALL=de_DE.UTF-8
fi
# A test that fails is run once more before the run fails: a second failure is a real one.
if [ -n "${TEST_PATTERN:-}" ]; then
  ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600 --repeat until-pass:2 -R "$TEST_PATTERN"
else
  # The GUI-thread stall tests time the GUI thread, so they run one at a time after the others:
  # beside a full suite they would time the machine's load instead. Two sheet tests belong with
  # them: their GUI thread waits for Qt's own painting helpers and for a copy on disk.
  alone='Stall|NeverHold|HugeProject|WithoutHoldingTheWindow|CardsAreDrawnAndTheirBackgroundsKept'
  ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600 --repeat until-pass:2 -E "$alone"
  ctest --test-dir build -j 1 --output-on-failure --timeout 600 --repeat until-pass:2 -R "$alone"
fi

# Name order must not follow the locale: its tests run once more under plain C.UTF-8.
if [ -z "${TEST_PATTERN:-}" ]; then
  LC_ALL=C.UTF-8 ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600 \
    -R 'NameOrder|PicturesMakeASlideshow|TheListIsSortedAsAFileManagerSorts'
fi
