#!/usr/bin/env bash
# Prints how often each folder of src/ includes another (folder -> folder: count) and fails
# when the folders include each other in a cycle: the layers must point one way.
set -euo pipefail
cd "$(dirname "$0")/.."

edges=$(
  grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z]+/' src --include='*.h' --include='*.cpp' |
    sed -E 's#^src/([a-z]+)/[^:]*:.*"([a-z]+)/$#\1 \2#' |
    awk '$1 != $2' | sort | uniq -c | awk '{print $2, $3, $1}'
)
printf '%s\n' "$edges" | awk 'NF == 3 {printf "%-10s -> %-10s %5d\n", $1, $2, $3}'

# tsort reads "a b" pairs (a before b) and reports any loop among them.
if ! printf '%s\n' "$edges" | awk 'NF == 3 {print $2, $1}' | tsort >/dev/null 2>/tmp/include-graph.$$; then
  echo "include cycle between folders:" >&2
  cat /tmp/include-graph.$$ >&2
  rm -f /tmp/include-graph.$$
  exit 1
fi
rm -f /tmp/include-graph.$$
echo "no cycle between folders"

# The windows work through the controllers: src/ui reaches the editor, the preview, the drawing and
# the records, never the pipeline, the encoders or a disc format.
stray=$(printf '%s\n' "$edges" | awk 'NF == 3 && $1 == "ui" && $2 !~ /^(editor|preview|render|model)$/ {print "  ui -> " $2}')
if [ -n "$stray" ]; then
  echo "src/ui may include only editor, preview, render and model:" >&2
  echo "$stray" >&2
  exit 1
fi

# The same within src/ui: its folders are floors too, each including only those below it.
ui_edges=$(
  grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"ui/[a-z]+/' src/ui --include='*.h' --include='*.cpp' |
    sed -E 's#^src/ui/([a-z]+)/[^:]*:.*"ui/([a-z]+)/$#\1 \2#' |
    awk '$1 != $2' | sort | uniq -c | awk '{print $2, $3, $1}'
)
printf '%s\n' "$ui_edges" | awk 'NF == 3 {printf "ui/%-9s -> ui/%-9s %5d\n", $1, $2, $3}'
if ! printf '%s\n' "$ui_edges" | awk 'NF == 3 {print $2, $1}' | tsort >/dev/null 2>/tmp/include-graph.$$; then
  echo "include cycle between the folders of src/ui:" >&2
  cat /tmp/include-graph.$$ >&2
  rm -f /tmp/include-graph.$$
  exit 1
fi
rm -f /tmp/include-graph.$$
echo "no cycle between the folders of src/ui"
