#!/usr/bin/env bash
# The package's control fields and the tree it installs: every file where the desktop and the
# game look for it, dependencies that name a package for every library the programs load, a
# desktop entry the menu accepts and icons of the sizes their folders claim.
# Usage: tree_test.sh <folder with the .deb> <source folder> <version>
set -uo pipefail
deb_dir=$1
src=$2
version=$3
arch=$(dpkg --print-architecture)
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
unpack_deb "$deb_dir" "$version"

# Control fields. The game's terms allow no modified copies and no sale: Debian's area non-free.
field() { dpkg-deb -f "$deb" "$1"; }
for expected in "Package zalindo" "Version $version" "Architecture $arch" \
                "Section non-free/games"; do
    set -- $expected
    [ "$(field "$1")" = "$2" ]
    check "control field $1 is $2" $?
done
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ]
check "control fields Maintainer and Description are set" $?

# Depends: package names, one per entry, without versions or alternatives.
mapfile -t depends < <(field Depends | tr ',' '\n' | sed 's/([^)]*)//; s/|.*//; s/^ *//; s/ *$//' |
                       grep -v '^$')
in_depends() { local d; for d in "${depends[@]}"; do [ "$d" = "$1" ] && return 0; done; return 1; }
for d in "${depends[@]}"; do
    dpkg-query -W -f='${Status}' "$d" 2>/dev/null | grep -q "install ok installed"
    check "dependency $d is a package (installed here)" $?
done

# The installed tree, with the modes it needs.
is_elf() { [ "$(head -c4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]; }
for exe in usr/games/zalindo usr/bin/zalindo-passwd usr/libexec/zalindo/zalindo; do
    [ -f "$root/$exe" ] && [ -x "$root/$exe" ]
    check "$exe is an executable file" $?
done
is_elf "$root/usr/libexec/zalindo/zalindo" && is_elf "$root/usr/bin/zalindo-passwd"
check "the game and the password tool are programs" $?
head -n1 "$root/usr/games/zalindo" | grep -qx '#!/bin/sh' && sh -n "$root/usr/games/zalindo"
check "the launcher is a valid /bin/sh script" $?
grep -q '@ZALINDO_' "$root/usr/games/zalindo"
[ $? -ne 0 ]
check "the launcher has no placeholder left" $?
cmp -s "$root/usr/share/zalindo/Meta.ani" "$src/assets/Meta.ani"
check "the shipped cursor is assets/Meta.ani" $?
cmp -s "$root/usr/share/zalindo/zalindo.conf" "$src/assets/zalindo.conf"
check "the shipped settings are assets/zalindo.conf" $?
# Qt keeps string literals as UTF-16: look for the path in both encodings.
texts=$(for exe in usr/libexec/zalindo/zalindo usr/bin/zalindo-passwd; do
    strings -a "$root/$exe"; strings -a -el "$root/$exe"
done)
[[ $texts != *"$src/assets"* ]]
check "the packaged programs look for no settings in the source tree" $?
# The programs find their libraries where the system keeps them, as Debian's do: no RPATH or
# RUNPATH sends the loader through folders beside them first (for /usr/bin/zalindo-passwd one of
# them would be the system's own library folder, which Debian's policy keeps out of RPATH).
for exe in usr/libexec/zalindo/zalindo usr/bin/zalindo-passwd; do
    dynamic=$(readelf -d "$root/$exe")
    paths=$(grep -E '\((RPATH|RUNPATH)\)' <<<"$dynamic" | sed 's/.*(\(R[A-Z]*\)) *//' | paste -sd' ')
    grep -q '(NEEDED)' <<<"$dynamic" && [ -z "$paths" ]
    check "$exe has no RPATH or RUNPATH${paths:+ (it has $paths)}" $?
done
# ... and run all the same: the tool answers --help with its usage on standard output.
usage=$("$root/usr/bin/zalindo-passwd" --help 2>"$work/passwd.err")
status=$?
[ "$status" -eq 0 ] && [[ $usage == "Upotreba: zalindo-passwd"* ]] && [ ! -s "$work/passwd.err" ]
check "the packaged zalindo-passwd --help prints its usage on standard output (status $status)" $?
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -vx '\./')
[ -z "$outside" ]
check "everything lies under /usr${outside:+ (not: $outside)}" $?
not_root=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')
writable=$(find "$root" -perm -o+w ! -type l)
[ -z "$not_root" ] && [ -z "$writable" ]
check "files belong to root and none is world-writable" $?

# The game and the tool find the shipped settings where the package puts them (the path is
# compiled in, as UTF-16).
for exe in usr/libexec/zalindo/zalindo usr/bin/zalindo-passwd; do
    strings -el "$root/$exe" | grep -qx /usr/share/zalindo/zalindo.conf
    check "$exe looks for /usr/share/zalindo/zalindo.conf" $?
done

# Every library the programs link, the X and Wayland platform plugins Qt loads and the fonts the
# windows ask for come from a package named in Depends.
owner() { dpkg -S "$1" 2>/dev/null | head -n1 | cut -d: -f1; }
needs_package() { # what, file
    local pkg
    pkg=$(owner "$(realpath "$2")")
    [ -n "$pkg" ] || pkg=$(owner "$2")
    in_depends "$pkg"
    check "$1 comes from $pkg, which is in Depends" $?
}
for exe in usr/libexec/zalindo/zalindo usr/bin/zalindo-passwd; do
    while read -r lib; do
        path=$(ldd "$root/$exe" | awk -v l="$lib" '$1 == l {print $3}')
        [ -n "$path" ] || { check "$exe: $lib is found" 1; continue; }
        needs_package "$lib" "$path"
    done < <(objdump -p "$root/$exe" | awk '$1 == "NEEDED" {print $2}' | grep -v '^ld-linux')
done
qtplugins=$(dirname "$(realpath "$(ldd "$root/usr/libexec/zalindo/zalindo" |
                                   awk '$1 ~ /^libQt6Gui/ {print $3}')")")/qt6/plugins
needs_package "the X platform plugin" "$qtplugins/platforms/libqxcb.so"
needs_package "the Wayland platform plugin" "$qtplugins/platforms/libqwayland-generic.so"
needs_package "the font Liberation Sans" "$(fc-match -f '%{file}' 'Liberation Sans:bold')"

# The desktop entry.
desktop=$root/usr/share/applications/zalindo.desktop
entry() { sed -n "s/^$1=//p" "$desktop"; }
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop"
    check "desktop-file-validate accepts the desktop entry" $?
else
    echo "note: desktop-file-validate missing (desktop-file-utils), entry not validated"
fi
[ "$(entry Name)" = Zalindo ] && [ "$(entry Type)" = Application ]
check "the entry is the application Zalindo" $?
[ -n "$(entry Comment)" ] && [ -n "$(entry 'Comment\[sr@latin\]')" ]
check "the entry has English and Serbian comments" $?
entry Categories | tr ';' '\n' | grep -qx Game
check "the entry is in the category Game" $?
exec_cmd=$(entry Exec | awk '{print $1}')
[ "$exec_cmd" = zalindo ] && [ "$(entry TryExec)" = zalindo ] && [ -x "$root/usr/games/$exec_cmd" ]
check "the entry runs the launcher usr/games/zalindo" $?

# The icons: each hicolor size folder holds a PNG of that size.
icon=$(entry Icon)
sizes=0
for dir in "$root"/usr/share/icons/hicolor/*x*/apps; do
    n=${dir%/apps}; n=${n##*/}
    [ "$(identify -format '%m %wx%h' "$dir/$icon.png" 2>/dev/null)" = "PNG $n" ]
    check "icon $n is a $n PNG" $?
    sizes=$((sizes + 1))
done
[ "$sizes" -ge 6 ] && [ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ]
check "icons at six sizes or more, 48x48 among them" $?

exit "$fail"
