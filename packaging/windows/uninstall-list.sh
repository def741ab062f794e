#!/bin/sh
# Writes the NSIS lines that remove a staged folder's files and then its folders, deepest first,
# from $INSTDIR (zalindo.nsi includes them in its uninstaller): usage: uninstall-list.sh STAGE OUT
set -eu
cd "$1"
{
    find . -type f | LC_ALL=C sort | sed 's|^\./||; s|/|\\|g' |
        while IFS= read -r file; do printf '  Delete "$INSTDIR\\%s"\n' "$file"; done
    find . -mindepth 1 -type d | LC_ALL=C sort -r | sed 's|^\./||; s|/|\\|g' |
        while IFS= read -r folder; do printf '  RMDir "$INSTDIR\\%s"\n' "$folder"; done
} >"$2"
