#!/usr/bin/env bash
# Makes the README's pictures of the windows (docs/screenshots/*.png) with the end-to-end runner
# under Xvfb. Build first; run again whenever a window changes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export TAMBER_SHOTS="$root/docs/screenshots"
mkdir -p "$TAMBER_SHOTS"
bash "$root/scripts/e2e/run.sh" screenshots
bash "$root/scripts/e2e/run.sh" build-sheet
ls -l "$TAMBER_SHOTS"
