#!/usr/bin/env bash
# Builds the model and platform test programs with ThreadSanitizer in a folder of their own
# (build-tsan) and runs the tests that share values across threads: the copy-on-write list,
# the child-process waits, the font look-ups, the answers gathered from parallel probes and the
# pictures libmpv draws on a thread of our own. A race found fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/ccache-env.sh
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1 -g" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build-tsan -j "${JOBS:-6}" --target tamber_model_tests tamber_platform_tests

export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp"
# ThreadSanitizer needs the classic address-space layout, which some kernels randomise beyond.
run() { setarch "$(uname -m)" -R "$@"; }
run build-tsan/tests/tamber_model_tests --gtest_filter='CowList*'
run build-tsan/tests/tamber_platform_tests --gtest_filter='ChildProcess*:FontResolver.LookUpsFromManyThreadsAtOnce:ParallelFor*:MpvPictures*'
