#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what the desktop reads: the menu entry
# validates and opens project files, the file type maps "*.tamber" (and only in small letters)
# once the MIME database is made, and the icons are there.
# Usage: scripts/check-install.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build}"
for tool in desktop-file-validate update-mime-database; do
  command -v "$tool" >/dev/null || { echo "check-install: missing $tool" >&2; exit 1; }
done
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$T" >/dev/null
desktop="$T/share/applications/tamber.desktop"
desktop-file-validate "$desktop" || fail "tamber.desktop does not validate"
grep -qx 'Exec=tamber %F' "$desktop" || fail "tamber.desktop does not open files"
grep -qx 'MimeType=application/x-tamber-project;' "$desktop" || fail "tamber.desktop names no project type"
[ -x "$T/bin/tamber" ] || fail "no bin/tamber"

update-mime-database "$T/share/mime" 2>/dev/null
grep -Eq '^[0-9]+:application/x-tamber-project:\*\.tamber:cs$' "$T/share/mime/globs2" ||
  fail "globs2 does not map *.tamber, case-sensitively: $(grep tamber "$T/share/mime/globs2" || true)"
if grep -q 'TAMBER' "$T/share/mime/globs2"; then fail "globs2 maps *.TAMBER"; fi
grep -q 'application/x-tamber-project application/json' "$T/share/mime/subclasses" ||
  fail "the project type is not a kind of JSON"

for icon in apps/tamber.svg mimetypes/application-x-tamber-project.svg; do
  [ -s "$T/share/icons/hicolor/scalable/$icon" ] || fail "no icon $icon"
done
echo "check-install: passed"
