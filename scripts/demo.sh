#!/usr/bin/env bash
# The main job on the included sample: installs what is missing, builds `tamber`, makes the
# sample's media (a few seconds of generated clips), builds the sample project samples/Demo into
# a checked DVD folder, image and report with `tamber --build`, tests the result with
# `tamber --check`, and says where everything is.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

source scripts/ccache-env.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build build -j "$(nproc)" --target tamber

project=samples/Demo/Demo.tamber
bash samples/make-media.sh samples/Demo

log=$(mktemp)
trap 'rm -f "$log"' EXIT
build/tamber --build "$project" | tee "$log"
build/tamber --check "$project"

folder=$(sed -n 's/^folder: //p' "$log")
image=$(sed -n 's/^image: //p' "$log")
echo
echo "Disc folder: $folder"
echo "Disc image:  $image"
echo "Report:      $folder Report.txt"
