#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in a folder of their own
# (build-asan) and runs the whole suite there. Leaks that fontconfig and x265 keep until exit on
# purpose are suppressed by name (scripts/lsan.supp); any other finding fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/ccache-env.sh
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan -j "${JOBS:-6}"

export ASAN_OPTIONS="detect_leaks=1 abort_on_error=1 detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1"
if locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then
  export LC_ALL=de_DE.UTF-8
fi
ctest --test-dir build-asan -j "${CTEST_JOBS:-4}" --output-on-failure --timeout 1200
