#!/usr/bin/env bash
# Installs what is missing, builds Zalindo and starts it in the per-user data folder, where the
# high-score files and the cursor "Meta.ani" live.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh run

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release -j "$(nproc)"

data="${XDG_DATA_HOME:-$HOME/.local/share}/zalindo"
mkdir -p "$data"
[ -e "$data/Meta.ani" ] || cp assets/Meta.ani "$data/Meta.ani" 2>/dev/null || true
exe="$PWD/build/release/src/zalindo"
cd "$data"
exec "$exe" "$@"
