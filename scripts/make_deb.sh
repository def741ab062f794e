#!/usr/bin/env bash
# Builds the Debian package zalindo_<version>_<arch>.deb: a Release build without tests,
# installed under /usr, packed by CPack. Usage: scripts/make_deb.sh [build-dir]
# (build/deb by default). Prints the package's path as the last line.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$src/build/deb}")

# -O2, as Debian builds its packages.
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
      -DBUILD_TESTING=OFF -DZALINDO_SANITIZE=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/zalindo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zalindo_*.deb)
echo "$deb"
