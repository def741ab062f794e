#!/usr/bin/env bash
# Cross-builds Zalindo for x86_64 Windows on Debian 12 with mingw-w64, and tests it under Wine.
#
# Usage: scripts/make_windows.sh [--deps-only] [--packages] [--test] [BUILD_DIR]
#   (default BUILD_DIR: build/windows)
#   --deps-only  fetch and build the dependencies into the cache, nothing else
#   --packages   build only what the packages hold, no tests, and make the packages (the zip,
#                the installer and Qt's source archive in BUILD_DIR/windows)
#   --test       also run the tests labelled "windows" (ctest -L windows) under Wine
#
# The dependencies (Qt 6.4 qtbase with Core, Gui, Widgets and Test and the windows and offscreen
# platform plugins; libjpeg-turbo with the libjpeg 62 interface; libsodium; GoogleTest; Google
# Benchmark) are built from Debian's own sources of the versions the Linux build uses, once per
# machine, each into a folder of its own in
#   ${ZALINDO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zalindo-windows}
# named by its version, the compiler's and a digest of its build options. The first build takes
# about 40 minutes on two cores (Qt's alone 30 to 35). A dependency counts as built only once
# its stamp is written, after its installation; an interrupted build goes on from where it
# stopped. The Wine prefix the tests run in is made once, in the same cache.
#
# Environment: ZALINDO_WINDOWS_JOBS (default 2), ZALINDO_WINDOWS_CACHE.
set -euo pipefail
# Everything below is read before it runs (main at the end), so editing this file while it
# runs cannot derail the run.
main() {
cd "$(dirname "$0")/.."
src_root=$PWD

deps_only=0
packages_only=0
run_tests=0
build_dir=build/windows
for arg in "$@"; do
    case $arg in
        --deps-only) deps_only=1 ;;
        --packages) packages_only=1 ;;
        --test) run_tests=1 ;;
        -h | --help) sed -n '2,/^# Environment/p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "make_windows.sh: unknown option $arg" >&2; exit 2 ;;
        *) build_dir=$arg ;;
    esac
done

jobs=${ZALINDO_WINDOWS_JOBS:-2}
cache=${ZALINDO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zalindo-windows}
host=x86_64-w64-mingw32
mkdir -p "$cache"

say() { printf '[make_windows %s] %s\n' "$(date +%H:%M:%S)" "$*"; }

for tool in $host-gcc-posix $host-g++-posix $host-windres cmake ninja apt-get; do
    command -v "$tool" >/dev/null || { echo "make_windows.sh: $tool is missing; run scripts/deps.sh windows" >&2; exit 1; }
done

# ---- Debian's sources, without touching the machine's apt configuration --------------------
# A list of our own names the source suites of the Debian suites the machine installs from,
# through the same mirror or proxy; apt's lists and cache for it live in the cache folder.
apt_dir=$cache/apt
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "Dir::State::extended_states=$apt_dir/extended_states" -o APT::Get::Only-Source=1
          -o APT::Sandbox::User=root)
apt_update_done=0
apt_update() {
    [ "$apt_update_done" -eq 1 ] && return
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    local keyring=/usr/share/keyrings/debian-archive-keyring.gpg signed=
    [ -r "$keyring" ] && signed="[signed-by=$keyring] "
    # apt itself reads the machine's entries, one-line (.list) and deb822 (.sources) alike: each
    # binary index it fetches names its archive's address, suite and component, and, once the
    # machine's lists were read, the archive's origin. Those of Debian's archives become source
    # entries; other archives (a vendor's, say) may serve no sources and are left out.
    apt-get indextargets --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT) $(ORIGIN)' |
        awk -v signed="$signed" '
            $1 == "deb" && ($5 == "Debian" || $5 == "") && $2 !~ /^cdrom:/ {
                key = $2 " " $3
                if (!(key in parts)) order[++n] = key
                if (index(" " parts[key] " ", " " $4 " ") == 0) parts[key] = parts[key] " " $4
            }
            END { for (i = 1; i <= n; i++) print "deb-src " signed order[i] parts[order[i]] }' \
        >"$apt_dir/sources.list"
    [ -s "$apt_dir/sources.list" ] || {
        echo "make_windows.sh: the machine's apt configuration names no Debian archive" >&2
        exit 1
    }
    say "Reading the list of Debian's sources, from where the machine installs from" >&2
    apt-get "${apt_opts[@]}" -qq update >&2
    apt_update_done=1
}

# The version of a source package: the one the installed Linux package came from, else the
# newest Debian 12 serves.
source_version() { # source-package linux-binary-package
    local v
    v=$(dpkg-query -W -f='${source:Version}' "$2" 2>/dev/null || true)
    if [ -z "$v" ]; then
        apt_update
        v=$(apt-cache "${apt_opts[@]}" showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -n 1)
    fi
    [ -n "$v" ] || { echo "make_windows.sh: no version of $1 found" >&2; exit 1; }
    echo "$v"
}

# Downloads a source package once, into the folder it prints, where it is kept: Qt's goes
# beside the packages as the sources of its DLLs.
download_source() { # source-package version
    local pkg=$1 ver=$2 dl=$cache/sources/$1_$2
    if [ ! -e "$dl/.complete" ]; then
        apt_update
        say "Downloading the source of $pkg $ver" >&2
        rm -rf "$dl" && mkdir -p "$dl"
        (cd "$dl" && apt-get "${apt_opts[@]}" -qq source --download-only "$pkg=$ver") >&2
        touch "$dl/.complete"
    fi
    echo "$dl"
}

# Downloads a source package once and unpacks it (Debian's patches applied) into $3.
fetch_source() { # source-package version destination
    local pkg=$1 ver=$2 dest=$3 dl
    dl=$(download_source "$pkg" "$ver")
    rm -rf "$dest"
    say "Unpacking $pkg $ver"
    dpkg-source --no-check -x "$dl"/*.dsc "$dest" >/dev/null
}

# ---- How each dependency is built ------------------------------------------------------------
# Each goes into a folder of its own, named by its Debian version, the compiler's version and a
# digest of its build options, so a change to one rebuilds that one only.
qt_configure=(-release -shared -xplatform win32-g++ -qt-host-path /usr
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-glib -no-fontconfig -no-vulkan -no-libjpeg -no-zstd
    -no-feature-sql -no-feature-network -no-feature-concurrent -no-feature-xml
    -no-feature-printsupport -no-feature-tabletevent
    -no-feature-direct2d1_1 -no-feature-gif -no-feature-ico
    -qt-libpng -qt-zlib -qt-pcre -qt-harfbuzz -qt-freetype -qt-doubleconversion)
jpeg_cmake=(-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_JPEG8=OFF -DWITH_TURBOJPEG=OFF
    -DCMAKE_BUILD_TYPE=Release)
sodium_configure=(--host=$host --disable-shared --enable-static --disable-dependency-tracking)
gtest_cmake=(-DBUILD_GMOCK=OFF -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release)
benchmark_cmake=(-DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF
    -DBENCHMARK_ENABLE_WERROR=OFF -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release)

gcc_ver=$($host-gcc-posix -dumpversion)
work_root=$cache/work
mkdir -p "$work_root"
# The dependencies build with a copy of the game's toolchain file, so that nothing they install
# points into this tree.
toolchain=$work_root/mingw-w64-x86_64.cmake
cmp -s cmake/mingw-w64-x86_64.cmake "$toolchain" || cp cmake/mingw-w64-x86_64.cmake "$toolchain"

# One build of the dependencies at a time on this machine.
exec 9>"$cache/.lock"
if ! flock -n 9; then
    say "Another build of the dependencies is running; waiting for it"
    flock 9
fi

deps_prefixes=()
# Builds one dependency unless its folder is complete. The stamp (.complete, holding the
# seconds the build took) is written last, after the install, so a build that was interrupted
# starts again from a clean folder.
build_dep() { # name source-package linux-package usual-duration function options...
    local name=$1 pkg=$2 linux_pkg=$3 usual=$4 fn=$5 ver digest t0
    shift 5
    ver=$(source_version "$pkg" "$linux_pkg")
    upstream_ver=$(echo "$ver" | sed 's/^[0-9]*://; s/-[^-]*$//; s/+dfsg.*//')
    digest=$(printf '%s\n' "$@" | sha256sum | cut -c1-10)
    prefix=$cache/$name-$(echo "$ver" | sed 's/^[0-9]*://; s/[^A-Za-z0-9.+-]/_/g')-gcc$gcc_ver-$digest
    deps_prefixes+=("$prefix")
    [ -e "$prefix/.complete" ] && return
    work=$work_root/$(basename "$prefix")
    rm -rf "$prefix"
    # A build that was interrupted goes on where it stopped (its build tree is keyed as the
    # installation is); anything else starts from fresh sources.
    if [ -e "$work/.unpacked" ]; then
        say "Going on with the build of $name $ver (usually $usual on 2 cores); log: $work.log"
    else
        rm -rf "$work"
        mkdir -p "$work"
        say "Building $name $ver for Windows (usually $usual on 2 cores); log: $work.log"
    fi
    t0=$(date +%s)
    # In the background, where set -e holds (a condition would switch it off).
    (
        if [ ! -e "$work/.unpacked" ]; then
            fetch_source "$pkg" "$ver" "$work/src"
            touch "$work/.unpacked"
        fi
        cd "$work"
        $fn "$@"
    ) >>"$work.log" 2>&1 &
    if ! wait $!; then
        say "Building $name failed; the end of its log:"
        tail -n 40 "$work.log" >&2
        exit 1
    fi
    local took=$(( $(date +%s) - t0 ))
    echo "$took" >"$prefix/.complete"
    rm -rf "$(realpath "$work")" "$work"
    say "$name built in $((took / 60)) min $((took % 60)) s"
}

cmake_dep() { # options...
    cmake -S src -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
    cmake --build build -j "$jobs"
    cmake --install build
}

# Google Benchmark reads its version from git, which a source package has not.
benchmark_dep() { # options...
    cmake_dep -DGIT_VERSION="$upstream_ver" "$@"
}

autotools_dep() { # configure options...
    cd src
    [ -x configure ] || DO_NOT_UPDATE_CONFIG_SCRIPTS=1 ./autogen.sh -s
    ./configure --prefix="$prefix" CC=$host-gcc-posix "$@"
    make -j "$jobs"
    make install
}

qt_dep() { # configure options...
    # Qt refuses a build folder reached through a symbolic link: go to its real path.
    mkdir -p build && cd -P build
    if [ ! -e build.ninja ]; then
        ../src/configure -prefix "$prefix" "$@" -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    fi
    cmake --build . --parallel "$jobs"
    cmake --install .
}

say "Dependencies for Windows in $cache"
build_dep libjpeg-turbo libjpeg-turbo libjpeg62-turbo-dev "a minute" cmake_dep "${jpeg_cmake[@]}"
build_dep libsodium libsodium libsodium-dev "two minutes" autotools_dep "${sodium_configure[@]}"
build_dep googletest googletest libgtest-dev "a minute" cmake_dep "${gtest_cmake[@]}"
build_dep benchmark benchmark libbenchmark-dev "a minute" benchmark_dep "${benchmark_cmake[@]}"
build_dep qtbase qt6-base qt6-base-dev "30 to 40 minutes" qt_dep "${qt_configure[@]}"
qt_source=$(download_source qt6-base "$(source_version qt6-base qt6-base-dev)")
flock -u 9
say "Dependencies ready"
[ "$deps_only" -eq 1 ] && exit 0

# ---- The game, its tools and its tests: the same CMake tree as on Linux ----------------------
# A compiler cache may serve the build, but with the real paths, which the build maps away
# (src/CMakeLists.txt): one that hands the compiler paths relative to a base folder puts this
# build folder's place into the programs.
unset CCACHE_BASEDIR
# One time for the files built into the game (rcc) and everything staged (stage.sh): the last
# commit's, or outside a repository the changelog's latest entry's.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null ||
                        dpkg-parsechangelog -l packaging/changelog -STimestamp)
fi
export SOURCE_DATE_EPOCH
deps_list=$(IFS=';'; echo "${deps_prefixes[*]}")
qt_options=$(IFS=';'; echo "${qt_configure[*]}")
mkdir -p "$build_dir"
say "Configuring the game in $build_dir"
# -O2, as Debian builds its packages: GCC 12 at -O3 takes std::string's inlined copies for
# overlapping or overflowing ones (-Wrestrict, -Wstringop-overflow; GCC bugs 105329, 105651) and
# -Werror makes those false alarms fatal.
testing=ON
[ "$packages_only" -eq 1 ] && testing=OFF
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=$testing \
      -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
      -DCMAKE_TOOLCHAIN_FILE="$src_root/cmake/mingw-w64-x86_64.cmake" \
      -DZALINDO_WINDOWS_DEPS="$deps_list" -DZALINDO_QT_SOURCE="$qt_source" \
      -DZALINDO_QT_CONFIGURE="$qt_options" >"$build_dir/configure.log" 2>&1 ||
    { cat "$build_dir/configure.log" >&2; exit 1; }
if [ "$packages_only" -eq 1 ]; then
    say "Building the game for Windows and its packages"
    cmake --build "$build_dir" -j "$jobs" --target windows-installer
    say "The packages are in $build_dir/windows"
    exit 0
fi
say "Building the game for Windows (a few minutes the first time)"
t0=$(date +%s)
cmake --build "$build_dir" -j "$jobs"
say "Built in $(( $(date +%s) - t0 )) s: $build_dir/src/Zalindo.exe"

if [ "$run_tests" -eq 1 ]; then
    say "Making the portable zip and the installer (the installer's test installs them)"
    cmake --build "$build_dir" --target windows-installer >"$build_dir/packages.log" 2>&1 ||
        { cat "$build_dir/packages.log" >&2; exit 1; }
    say "Running the tests labelled windows under Wine"
    ctest --test-dir "$build_dir" -L windows --output-on-failure -j "$jobs" --timeout 600
fi
}

main "$@"; exit $?
