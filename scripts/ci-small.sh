#!/usr/bin/env bash
# Rehearses CI on a two-core machine: clones this repository's committed HEAD into a new folder
# and runs `.ci/run` there on cores 0 and 1 only (nproc then says 2), with the compiler cache the
# scripts use. `.ci/run` prints its step times at its end; this adds the whole run's time. The
# clone is removed afterwards; its log is kept.
# Usage: scripts/ci-small.sh [cores, default 0,1]
set -euo pipefail
cd "$(dirname "$0")/.."

cores="${1:-0,1}"
clone=$(mktemp -d /tmp/tamber-ci-small.XXXXXX)
log="$clone.log"
trap 'rm -rf "$clone"' EXIT
git clone --quiet --no-hardlinks . "$clone"
echo "fresh clone of $(git rev-parse --short HEAD) in $clone; log in $log"

start=$SECONDS
status=0
# The run happens inside the clone: its own build folder, nothing reused from this tree.
(cd "$clone" && taskset -c "$cores" bash -c 'echo "cores: $(nproc) in $(pwd)"; exec bash .ci/run') 2>&1 | tee "$log" ||
  status=$?
echo "whole run: $(( (SECONDS - start) / 60 )) min $(( (SECONDS - start) % 60 )) s, exit status $status"
exit "$status"
