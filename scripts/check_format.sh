#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as .clang-format says; lists the ones that are
# not. Usage: scripts/check_format.sh [CLANG_FORMAT]
set -uo pipefail
cd "$(dirname "$0")/.."
clang_format=${1:-clang-format}
unformatted=()
while IFS= read -r -d '' file; do
    "$clang_format" --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files -z -- '*.cpp' '*.h' '*.h.in')
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "Not formatted (run: $clang_format -i FILE):"
    printf '  %s\n' "${unformatted[@]}"
    exit 1
fi
echo "All tracked C++ files are formatted."
