#!/usr/bin/env bash
# Installs what is missing, builds everything with Ninja and ccache, and runs every test in parallel.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build build -j "$jobs"

# Run under a German locale where one is installed: numbers written for ffmpeg or into
# files must never pick up a decimal comma.
if locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then
  export LC_ALL=de_DE.UTF-8
fi
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600

# Name order must not follow the locale: its tests run once more under plain C.UTF-8.
LC_ALL=C.UTF-8 ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600 \
  -R 'NameOrder|PicturesMakeASlideshow|TheListIsSortedAsAFileManagerSorts'
