#!/usr/bin/env bash
# Prints how often each folder of src/ includes another (folder -> folder: count) and fails
# when the folders include each other in a cycle: the layers must point one way. The folders of
# src/ui are checked the same way among themselves.
set -euo pipefail
cd "$(dirname "$0")/.."

# edges ROOT PREFIX: "from to count" for every include of "PREFIXfolder/…" in ROOT's folders.
edges() {
  grep -rHoE "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"$2[a-z]+/" "$1" --include='*.h' --include='*.cpp' |
    sed -E "s#^$1/([a-z]+)/[^:]*:.*\"$2([a-z]+)/\$#\\1 \\2#" |
    awk '$1 != $2' | sort | uniq -c | awk '{print $2, $3, $1}'
}

# floors EDGES WHAT: prints the edges and fails when they make a loop (tsort reads "a b" pairs,
# a before b, and reports any loop among them).
floors() {
  printf '%s\n' "$1" | awk -v p="$3" 'NF == 3 {printf "%-12s -> %-12s %5d\n", p $1, p $2, $3}'
  if ! printf '%s\n' "$1" | awk 'NF == 3 {print $2, $1}' | tsort >/dev/null 2>/tmp/include-graph.$$; then
    echo "include cycle between $2:" >&2
    cat /tmp/include-graph.$$ >&2
    rm -f /tmp/include-graph.$$
    exit 1
  fi
  rm -f /tmp/include-graph.$$
  echo "no cycle between $2"
}

src_edges=$(edges src "")
floors "$src_edges" "folders" ""

# The windows work through the controllers: src/ui reaches the editor, the preview, the drawing and
# the records, never the pipeline, the encoders or a disc format.
stray=$(printf '%s\n' "$src_edges" | awk 'NF == 3 && $1 == "ui" && $2 !~ /^(editor|preview|render|model)$/ {print "  ui -> " $2}')
if [ -n "$stray" ]; then
  echo "src/ui may include only editor, preview, render and model:" >&2
  echo "$stray" >&2
  exit 1
fi

floors "$(edges src/ui ui/)" "the folders of src/ui" "ui/"
