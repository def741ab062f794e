#!/bin/sh
# Writes the NSIS lines that remove a staged folder's files from $INSTDIR into FILES, and those
# that then remove its folders, deepest first, into FOLDERS (zalindo.nsi includes both in its
# uninstaller, and checks between them that every file went).
#   usage: uninstall-list.sh STAGE FILES FOLDERS
set -eu
cd "$1"
find . -type f | LC_ALL=C sort | sed 's|^\./||; s|/|\\|g' |
    while IFS= read -r file; do printf '  Delete "$INSTDIR\\%s"\n' "$file"; done >"$2"
find . -mindepth 1 -type d | LC_ALL=C sort -r | sed 's|^\./||; s|/|\\|g' |
    while IFS= read -r folder; do printf '  RMDir "$INSTDIR\\%s"\n' "$folder"; done >"$3"
