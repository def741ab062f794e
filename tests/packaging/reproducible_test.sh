#!/usr/bin/env bash
# The packages build the same twice: the packages a build made are compared byte for byte with
# those of a second build of the same sources, copied into another folder and built in another
# build folder, minutes later. Every shipped file is compared on its own, so that a difference
# is named by the file it is in.
#
#   reproducible_test.sh windows BUILD_DIR SOURCE_DIR
#       BUILD_DIR: a Windows build whose windows-installer target has run (scripts/make_windows.sh
#       --test does); the second build goes through scripts/make_windows.sh --packages with the
#       same cached dependencies.
#   reproducible_test.sh deb DEB_DIR SOURCE_DIR
#       DEB_DIR: where scripts/make_deb.sh built the package; it builds the second one too.
#
# The second build uses no compiler cache, as on a fresh machine (a cache would hand it the
# first build's objects). The copy holds the files git tracks (all of the tree when it is not a
# repository), new files as a fresh checkout has them; SOURCE_DATE_EPOCH is the source tree's
# last commit's, as the first build took it, since the copy is no repository.
set -uo pipefail
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[ $# -eq 3 ] || { echo "usage: $0 windows|deb BUILD_DIR SOURCE_DIR" >&2; exit 2; }
kind=$1
first=$(readlink -f "$2")
source_dir=$(readlink -f "$3")
version=$(sed -n 's/^project(Zalindo VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")

# Another folder, of another length, for the sources and for the build.
copy=$work/sources-copied-elsewhere
mkdir -p "$copy"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 cp --parents -t "$copy")
    SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct) && export SOURCE_DATE_EPOCH
else
    (cd "$source_dir" && find . -path ./build -prune -o -type f -print0 |
        xargs -0 cp --parents -t "$copy")
fi
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
second=$work/second-build

# same FILE_A FILE_B NAME: one check; on a difference, where the bytes first differ.
same() {
    if [ ! -f "$1" ] || [ ! -f "$2" ]; then
        check "$3: made by both builds" 1
    elif cmp -s "$1" "$2"; then
        check "$3: the same bytes" 0
    else
        check "$3: the same bytes ($(cmp -l "$1" "$2" | wc -l) bytes differ, from offset $(cmp "$1" "$2" | sed -n 's/.*byte \([0-9]*\).*/\1/p'))" 1
    fi
}
# same_tree DIR_A DIR_B NAME: the same files, each the same.
same_tree() {
    local a b file
    a=$(cd "$1" && find . -type f | LC_ALL=C sort)
    b=$(cd "$2" && find . -type f | LC_ALL=C sort)
    [ "$a" = "$b" ]
    check "$3: the same files" $?
    while IFS= read -r file; do
        [ -n "$file" ] && same "$1/$file" "$2/$file" "$3 ${file#./}"
    done <<<"$a"
}

case $kind in
windows)
    packages=$first/windows
    [ -f "$packages/zalindo-$version-setup.exe" ] ||
        { echo "FAIL: no packages in $packages: build the target windows-installer first"; exit 1; }
    echo "building again in $second (a few minutes)"
    "$copy/scripts/make_windows.sh" --packages "$second" >"$work/build.log" 2>&1 ||
        { echo "FAIL: the second build"; tail -n 40 "$work/build.log"; exit 1; }
    same_tree "$packages/zalindo-$version" "$second/windows/zalindo-$version" "staged"
    for file in "zalindo-$version-windows-x64.zip" "zalindo-$version-setup.exe" \
        "zalindo-$version-qt-source.tar"; do
        same "$packages/$file" "$second/windows/$file" "$file"
    done
    ;;
deb)
    deb=$first/zalindo_${version}_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || { echo "FAIL: no package $deb"; exit 1; }
    echo "building again in $second (a few minutes)"
    "$copy/scripts/make_deb.sh" "$second" >"$work/build.log" 2>&1 ||
        { echo "FAIL: the second build"; tail -n 40 "$work/build.log"; exit 1; }
    again=$second/$(basename "$deb")
    same "$deb" "$again" "$(basename "$deb")"
    if ! cmp -s "$deb" "$again"; then
        # Which of its files differ, if any (else its archives' headers do).
        mkdir -p "$work/a" "$work/b"
        dpkg-deb -R "$deb" "$work/a" && dpkg-deb -R "$again" "$work/b" &&
            same_tree "$work/a" "$work/b" "in the package:"
    fi
    ;;
*) echo "usage: $0 windows|deb BUILD_DIR SOURCE_DIR" >&2; exit 2 ;;
esac
exit "$fail"
