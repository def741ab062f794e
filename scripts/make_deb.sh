#!/usr/bin/env bash
# Builds the Debian package zalindo_<version>_<arch>.deb: a Release build without tests,
# installed under /usr, packed by CPack. Usage: scripts/make_deb.sh [build-dir]
# (build/deb by default). Prints the package's path as the last line.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$src/build/deb}")

# The compiler and linker flags Debian builds its packages with (optimisation, hardening), from
# dpkg-buildflags, which maps the source folder to "." in the debug paths when run from there.
cd "$src"
# A compiler cache may serve the build, but with the real paths, which the build maps away
# (src/CMakeLists.txt): one that hands the compiler paths relative to a base folder puts this
# build folder's place into the program.
unset CCACHE_BASEDIR
# The same sources make the same package: one time for every file in it (CPack) and for the
# files built into the game (rcc, rather than their modification times), the last commit's, or
# outside a repository the changelog's latest entry's. The programs carry no folder of this
# machine (src/CMakeLists.txt) and no time.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct 2>/dev/null ||
                        dpkg-parsechangelog -l "$src/packaging/changelog" -STimestamp)
fi
export SOURCE_DATE_EPOCH
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
command -v dpkg-buildflags >/dev/null ||
    { echo "make_deb.sh: needs dpkg-buildflags (package dpkg-dev)" >&2; exit 1; }
cppflags=$(dpkg-buildflags --get CPPFLAGS)
# The launcher goes to /usr/games, where Debian keeps games. The game finds its shipped settings
# only where the package installs them, never in this source tree.
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS="$cppflags $(dpkg-buildflags --get CFLAGS)" \
      -DCMAKE_CXX_FLAGS="$cppflags $(dpkg-buildflags --get CXXFLAGS)" \
      -DCMAKE_C_FLAGS_RELEASE="-DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-DNDEBUG" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
      -DBUILD_TESTING=OFF -DZALINDO_SANITIZE=OFF -DCMAKE_INSTALL_PREFIX=/usr \
      -DZALINDO_INSTALL_LAUNCHERDIR=games -DZALINDO_SOURCE_SETTINGS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/zalindo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zalindo_*.deb)
echo "$deb"
