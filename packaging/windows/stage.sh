#!/usr/bin/env bash
# Lays out Zalindo for Windows as a player gets it: one folder with the two programs, the DLLs
# they load and nothing else, the cursor, the shipped settings and the licences. The folder runs
# from wherever it is unpacked (Qt finds its plugins beside the program) and is what both the
# portable zip and the installer (zalindo.nsi) hold.
#
#   packaging/windows/stage.sh GAME_EXE PASSWD_EXE QT_PREFIX OUT_DIR --qt-source=DIR
#                              --qt-configure=FILE [--zip] [DLL_DIR...]
#
# GAME_EXE, PASSWD_EXE: the cross build's Zalindo.exe and zalindo-passwd.exe; QT_PREFIX: the
# mingw Qt (bin/*.dll, plugins/); DLL_DIR: further folders to take DLLs from. The mingw runtime
# comes from the cross compiler's own folders.
#
# Qt is shipped under the LGPL, which asks that its sources go with it: --qt-source names the
# folder of the Debian source package the DLLs were built from (scripts/make_windows.sh keeps it
# in its cache), --qt-configure a file with the options of Qt's configure, one a line. They go,
# with the toolchain file and how to build, into zalindo-<version>-qt-source.tar in OUT_DIR's
# parent, beside the packages, and licences/README.txt names it. With --zip, OUT_DIR's parent
# also gets zalindo-<version>-windows-x64.zip.
#
# The same sources and dependencies give the same bytes: every time stamp in the programs, the
# zip, the source archive (and the installer, made from the staged folder) is SOURCE_DATE_EPOCH,
# by default the time of the source tree's last commit (see below).
#
# Which DLLs go in is worked out, not listed: starting from the programs and the two Qt plugins
# the game loads (the "windows" platform and the "windowsvista" style), every DLL that a shipped
# file names in its import table (x86_64-w64-mingw32-objdump -p) is taken from the folders above;
# what none of them has is Windows' own and must be one of the system DLLs known below. So a
# DLL nothing loads is never shipped, and one that is missing stops the script.
#
# Needs: binutils-mingw-w64-x86-64 (objdump), zip for --zip, and the Debian packages whose
# copyright files hold the licences (see below).
set -euo pipefail

usage() {
    echo "usage: $0 GAME_EXE PASSWD_EXE QT_PREFIX OUT_DIR --qt-source=DIR --qt-configure=FILE [--zip] [DLL_DIR...]" >&2
    exit 2
}
[ $# -ge 4 ] || usage
game=$(readlink -f "$1")
passwd=$(readlink -f "$2")
qt=$(readlink -f "$3")
out=$4
shift 4
make_zip=false
qt_source=
qt_configure=
extra_dll_dirs=()
for arg in "$@"; do
    case $arg in
        --zip) make_zip=true ;;
        --qt-source=*) qt_source=${arg#*=} ;;
        --qt-configure=*) qt_configure=${arg#*=} ;;
        -*) usage ;;
        *) extra_dll_dirs+=("$arg") ;;
    esac
done
[ -n "$qt_source" ] && [ -n "$qt_configure" ] || usage
ls "$qt_source"/*.dsc >/dev/null 2>&1 ||
    { echo "no Debian source package of Qt in $qt_source" >&2; exit 1; }
[ -r "$qt_configure" ] || { echo "Qt's configure options missing: $qt_configure" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
version=$(sed -n 's/^project(Zalindo VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
objdump=x86_64-w64-mingw32-objdump
game_name=$(basename "$game")

# One time for every time stamp: strip writes it into the programs' and DLLs' headers, the zip
# and the tar into their entries, makensis takes the files' times from the staged folder. The
# last commit's, or outside a repository the changelog's latest entry's.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null ||
                        dpkg-parsechangelog -l "$source_dir/packaging/changelog" -STimestamp)
fi
export SOURCE_DATE_EPOCH
export TZ=UTC # zip keeps local times

# Where DLLs are taken from, in this order: the Qt build, the other dependencies, then the
# mingw runtime (libstdc++, libgcc_s_seh, libwinpthread) of the posix-threads compiler.
dll_dirs=("$qt/bin" "${extra_dll_dirs[@]}")
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
dll_dirs+=("$gcc_dir" /usr/x86_64-w64-mingw32/lib /usr/x86_64-w64-mingw32/bin)

# Windows' own DLLs (and the API sets that stand for them): present on every Windows 10 and 11,
# never shipped.
system_dll() {
    case ${1,,} in
    kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | shell32.dll | ole32.dll | \
        oleaut32.dll | comdlg32.dll | comctl32.dll | imm32.dll | winmm.dll | ws2_32.dll | \
        mpr.dll | userenv.dll | version.dll | netapi32.dll | uxtheme.dll | dwmapi.dll | \
        shlwapi.dll | d2d1.dll | d3d9.dll | d3d11.dll | d3d12.dll | dxgi.dll | dwrite.dll | \
        setupapi.dll | wtsapi32.dll | authz.dll | secur32.dll | crypt32.dll | bcrypt.dll | \
        ntdll.dll | msvcrt.dll | shcore.dll | iphlpapi.dll | dnsapi.dll | opengl32.dll | \
        cfgmgr32.dll | rpcrt4.dll | api-ms-win-* | ext-ms-win-*)
        return 0
        ;;
    esac
    return 1
}

find_dll() {
    local dir
    for dir in "${dll_dirs[@]}"; do
        if [ -f "$dir/$1" ]; then
            printf '%s\n' "$dir/$1"
            return 0
        fi
    done
    # Import tables are not particular about case.
    for dir in "${dll_dirs[@]}"; do
        local match
        match=$(find "$dir" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null || true)
        if [ -n "$match" ]; then
            printf '%s\n' "$match"
            return 0
        fi
    done
    return 1
}

imports() {
    "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'
}

rm -rf "$out"
mkdir -p "$out/platforms" "$out/styles" "$out/licences"

for exe in "$game" "$passwd"; do
    [ -f "$exe" ] || { echo "not built: $exe" >&2; exit 1; }
done
cp "$game" "$passwd" "$out/"
cp "$qt/plugins/platforms/qwindows.dll" "$out/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$out/styles/"
cp "$source_dir/assets/Meta.ani" "$out/"
# The shipped settings name the player's own copy where Windows keeps it.
sed 's|(~/\.config/zalindo/zalindo\.conf)|(%APPDATA%\\Zalindo\\zalindo.conf)|' \
    "$source_dir/assets/zalindo.conf" >"$out/zalindo.conf"
grep -q '%APPDATA%\\Zalindo\\zalindo.conf' "$out/zalindo.conf" ||
    { echo "assets/zalindo.conf no longer names the per-user copy as expected" >&2; exit 1; }

# The import closure, breadth first.
queue=("$out/$game_name" "$out/zalindo-passwd.exe" "$out/platforms/qwindows.dll"
       "$out/styles/qwindowsvistastyle.dll")
declare -A shipped=()
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while IFS= read -r dll; do
        [ -n "$dll" ] || continue
        key=${dll,,}
        [ -z "${shipped[$key]:-}" ] || continue
        if found=$(find_dll "$dll"); then
            shipped[$key]=1
            cp "$found" "$out/$dll"
            queue+=("$out/$dll")
        elif system_dll "$dll"; then
            shipped[$key]=system
        else
            echo "$file needs $dll, which is in none of: ${dll_dirs[*]}" >&2
            exit 1
        fi
    done < <(imports "$file")
done
# The plugins are loaded by name at run time, never imported.
for dll in "$out"/*.dll; do
    name=$(basename "$dll")
    [ "${shipped[${name,,}]:-}" = 1 ] || { echo "shipped but not loaded: $name" >&2; exit 1; }
done

# What a player runs carries no symbols: the mingw runtime's DLLs come with their debugging
# information (libstdc++ alone is 23 MB with it, 2 MB without). strip writes SOURCE_DATE_EPOCH
# as the header's time stamp, not the time it runs.
find "$out" -name '*.exe' -o -name '*.dll' | while IFS= read -r file; do
    x86_64-w64-mingw32-strip --strip-unneeded "$file"
done

# The licences the shipped DLLs' terms ask to go with them: Debian's copyright files of the same
# source versions (they name every file's terms, the libraries Qt bundles included), and the
# full texts those refer to.
licence() {
    [ -r "$1" ] || { echo "licence text missing: $1 (install the package that has it)" >&2; exit 1; }
    cp "$1" "$out/licences/$2"
}
licence /usr/share/doc/libqt6core6/copyright Qt.txt
licence /usr/share/common-licenses/LGPL-3 LGPL-3.txt
licence /usr/share/common-licenses/GPL-3 GPL-3.txt
licence /usr/share/doc/libjpeg62-turbo/copyright libjpeg-turbo.txt
licence /usr/share/doc/libsodium23/copyright libsodium.txt
licence /usr/share/doc/gcc-mingw-w64-base/copyright gcc-runtime.txt
licence /usr/share/doc/mingw-w64-common/copyright mingw-w64.txt
qt_version=$(sed -n 's/^Version: //p' "$qt_source"/*.dsc)
qt_archive=zalindo-$version-qt-source.tar
# The DLLs' names as shipped (the mingw runtime's may change with the compiler).
shipped_of() { # patterns...
    (cd "$out" && for pattern in "$@"; do compgen -G "$pattern" || true; done) | paste -sd' ' |
        sed 's/ /, /g'
}
runtime_dlls=$(shipped_of 'libstdc++-*.dll' 'libgcc_s_*.dll')
pthread_dlls=$(shipped_of 'libwinpthread-*.dll')
[ -n "$runtime_dlls" ] && [ -n "$pthread_dlls" ] ||
    { echo "the mingw runtime's DLLs were not shipped" >&2; exit 1; }
cat >"$out/licences/README.txt" <<EOF
Zalindo $version for Windows: the terms of what comes with it

$game_name, zalindo-passwd.exe, Meta.ani, zalindo.conf
    Zalindo's own terms: see ../LICENCE.txt. libjpeg-turbo and libsodium are linked into the
    programs (see below); neither comes as a DLL of its own.
Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms/qwindows.dll, styles/qwindowsvistastyle.dll
    Qt $qt_version, used under the GNU Lesser General Public License version 3 (LGPL-3.txt,
    which builds on GPL-3.txt). Qt.txt names the terms of every part of Qt, the libraries it
    bundles (FreeType, HarfBuzz, PCRE2, libpng, zlib, double-conversion) among them. The DLLs
    are unmodified builds of Debian's source package qt6-base $qt_version. Its complete
    sources, the exact options Qt was configured with and how it was built are in
        $qt_archive
    which is published with this package, beside it. You may replace the DLLs with your own
    build of Qt 6.4 (the same file names, built with the same compiler): Zalindo loads them at
    run time.
libjpeg-turbo, linked into $game_name
    libjpeg-turbo, under the IJG licence and the Modified (3-clause) BSD licence:
    libjpeg-turbo.txt. This software is based in part on the work of the Independent JPEG
    Group.
libsodium, linked into $game_name and zalindo-passwd.exe
    libsodium, under the ISC licence: libsodium.txt.
$runtime_dlls
    The GCC runtime libraries, under the GNU General Public License version 3 with the GCC
    Runtime Library Exception: gcc-runtime.txt, GPL-3.txt.
$pthread_dlls
    mingw-w64's winpthreads, under the MIT licence and its own terms: mingw-w64.txt.
EOF
# The game's own terms, from the Debian package's copyright file.
sed -n '/^License: Zalindo$/,/^$/p' "$source_dir/packaging/copyright" | sed '1d; s/^ //; s/^\.$//' \
    >"$out/LICENCE.txt"
[ -s "$out/LICENCE.txt" ] || { echo "the game's terms were not found" >&2; exit 1; }

# The source archive of Qt, beside the packages: the source package as Debian publishes it (its
# .dsc, the original sources, Debian's changes), the toolchain file, and how it was built.
packages_dir=$(cd "$(dirname "$out")" && pwd)
qt_tmp=$(mktemp -d)
trap 'rm -rf "$qt_tmp"' EXIT
qt_folder=zalindo-$version-qt-source
mkdir "$qt_tmp/$qt_folder"
find "$qt_source" -maxdepth 1 -type f ! -name '.*' -exec cp {} "$qt_tmp/$qt_folder/" \;
cp "$source_dir/cmake/mingw-w64-x86_64.cmake" "$qt_tmp/$qt_folder/"
dsc=$(cd "$qt_source" && ls ./*.dsc | sed 's|^\./||')
{
    echo "Qt $qt_version for Zalindo $version on Windows: how the shipped Qt DLLs were built"
    echo
    echo "On Debian 12 (amd64), with mingw-w64's posix-threads compilers"
    echo "(g++-mingw-w64-x86-64-posix), Debian's own Qt of the same version as the host Qt"
    echo "(qt6-base-dev, qt6-base-dev-tools), cmake and ninja-build, in a folder holding the"
    echo "files of this archive:"
    echo
    echo "  dpkg-source -x $dsc src      # the sources with Debian's changes"
    echo "  mkdir build && cd build"
    echo "  ../src/configure -prefix <install folder> \\"
    sed 's/^/      /; s/$/ \\/' "$qt_configure"
    echo "      -- -G Ninja -DCMAKE_TOOLCHAIN_FILE=\$PWD/../mingw-w64-x86_64.cmake \\"
    echo "      -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake"
    echo "  cmake --build . && cmake --install ."
    echo
    echo "The DLLs are those of the install folder's bin/ and plugins/, stripped of their"
    echo "symbols (x86_64-w64-mingw32-strip --strip-unneeded) when Zalindo is packaged."
} >"$qt_tmp/$qt_folder/BUILDING.txt"
tar -C "$qt_tmp" --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    --mode=u+rw,go=rX --format=gnu -cf "$packages_dir/$qt_archive" "$qt_folder"
echo "wrote $packages_dir/$qt_archive"

# Every file and folder of the package carries the same time.
find "$out" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

echo "staged Zalindo $version in $out:"
(cd "$out" && find . -type f | sort | sed 's/^\.\//  /')

if $make_zip; then
    zip_name=zalindo-$version-windows-x64.zip
    zip_path=$(cd "$(dirname "$out")" && pwd)/$zip_name
    folder=zalindo-$version
    tmp=$qt_tmp/zip
    mkdir "$tmp"
    cp -a "$out" "$tmp/$folder"
    rm -f "$zip_path"
    # In a stable order, without the extra attributes of Unix files.
    (cd "$tmp" && find "$folder" -print | LC_ALL=C sort | zip -X -q -9 "$zip_path" -@)
    echo "wrote $zip_path"
fi
