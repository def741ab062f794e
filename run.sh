#!/usr/bin/env bash
# Installs what is missing, builds Zalindo and starts it in the per-user data folder, where the
# high-score files and the cursor "Meta.ani" live.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh run

# -O2, as the package is built.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
      -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release -j "$(nproc)"

# The installed game's launcher, made for this build: it creates the data folder with a copy of
# assets/Meta.ani, goes there and starts build/release/src/zalindo.
exec build/release/zalindo-run "$@"
