#!/usr/bin/env bash
# Lays out Zalindo for Windows as a player gets it: one folder with the two programs, the DLLs
# they load and nothing else, the cursor, the shipped settings and the licences. The folder runs
# from wherever it is unpacked (Qt finds its plugins beside the program) and is what both the
# portable zip and the installer (zalindo.nsi) hold.
#
#   packaging/windows/stage.sh GAME_EXE PASSWD_EXE QT_PREFIX OUT_DIR [--zip] [DLL_DIR...]
#
# GAME_EXE, PASSWD_EXE: the cross build's zalindo.exe and zalindo-passwd.exe; QT_PREFIX: the mingw Qt (bin/*.dll, plugins/); DLL_DIR: further folders to take DLLs from (the
# libjpeg and libsodium prefixes' bin/). The mingw runtime comes from the cross compiler's own
# folders. With --zip, OUT_DIR's parent also gets zalindo-<version>-windows-x64.zip.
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
    echo "usage: $0 GAME_EXE PASSWD_EXE QT_PREFIX OUT_DIR [--zip] [DLL_DIR...]" >&2
    exit 2
}
[ $# -ge 4 ] || usage
game=$(readlink -f "$1")
passwd=$(readlink -f "$2")
qt=$(readlink -f "$3")
out=$4
shift 4
make_zip=false
if [ "${1:-}" = --zip ]; then
    make_zip=true
    shift
fi
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
version=$(sed -n 's/^project(Zalindo VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
objdump=x86_64-w64-mingw32-objdump

# Where DLLs are taken from, in this order: the Qt build, the other dependencies, then the
# mingw runtime (libstdc++, libgcc_s_seh, libwinpthread) of the posix-threads compiler.
dll_dirs=("$qt/bin" "$@")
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
cp "$source_dir/assets/Meta.ani" "$source_dir/assets/zalindo.conf" "$out/"

# The import closure, breadth first.
queue=("$out/$(basename "$game")" "$out/zalindo-passwd.exe" "$out/platforms/qwindows.dll"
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
# information (libstdc++ alone is 23 MB with it, 2 MB without).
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
qt_version=$(dpkg-query -W -f '${Version}' libqt6core6 2>/dev/null || echo 6.4.2)
cat >"$out/licences/README.txt" <<EOF
Zalindo $version for Windows: the terms of what comes with it

$(basename "$game"), zalindo-passwd.exe, Meta.ani, zalindo.conf
    Zalindo's own terms: see ../LICENCE.txt.
Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms/qwindows.dll, styles/qwindowsvistastyle.dll
    Qt 6.4.2, used under the GNU Lesser General Public License version 3 (LGPL-3.txt, which
    builds on GPL-3.txt). Qt.txt names the terms of every part of Qt, the libraries it bundles
    (FreeType, HarfBuzz, PCRE2, libpng, zlib, double-conversion) among them. The DLLs are
    unmodified builds of Debian's source package qt6-base $qt_version, which you may get from
    https://deb.debian.org/debian/pool/main/q/qt6-base/ or ask us for. You may replace them
    with your own build of Qt 6.4 (the same file names, built with the same compiler): Zalindo
    loads them at run time.
libjpeg-62.dll
    libjpeg-turbo, under the IJG licence and the Modified (3-clause) BSD licence:
    libjpeg-turbo.txt. This software is based in part on the work of the Independent JPEG
    Group.
libsodium-*.dll
    libsodium, under the ISC licence: libsodium.txt.
libstdc++-6.dll, libgcc_s_seh-1.dll
    The GCC runtime libraries, under the GNU General Public License version 3 with the GCC
    Runtime Library Exception: gcc-runtime.txt, GPL-3.txt.
libwinpthread-1.dll
    mingw-w64's winpthreads, under the MIT licence and its own terms: mingw-w64.txt.
EOF
# The game's own terms, from the Debian package's copyright file.
sed -n '/^License: Zalindo$/,/^$/p' "$source_dir/packaging/copyright" | sed '1d; s/^ //; s/^\.$//' \
    >"$out/LICENCE.txt"
[ -s "$out/LICENCE.txt" ] || { echo "the game's terms were not found" >&2; exit 1; }

echo "staged Zalindo $version in $out:"
(cd "$out" && find . -type f | sort | sed 's/^\.\//  /')

if $make_zip; then
    zip_name=zalindo-$version-windows-x64.zip
    zip_path=$(cd "$(dirname "$out")" && pwd)/$zip_name
    folder=zalindo-$version
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    cp -r "$out" "$tmp/$folder"
    rm -f "$zip_path"
    # In a stable order, without the extra attributes of Unix files.
    (cd "$tmp" && find "$folder" -print | LC_ALL=C sort | zip -X -q -9 "$zip_path" -@)
    echo "wrote $zip_path"
fi
