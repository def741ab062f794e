# shellcheck shell=bash
# Shared by the package tests (sourced): the checks, and the package unpacked.

# shellcheck source=../support/check.sh
source "${BASH_SOURCE[0]%/*}/../support/check.sh"

# unpack_deb <folder with the .deb> <version>: sets `deb` (the package) and `root` (its files,
# in a scratch folder removed on exit); ends the test when the package is missing or broken.
unpack_deb() {
    deb=$1/zalindo_${2}_$(dpkg --print-architecture).deb
    root=$(mktemp -d)
    # shellcheck disable=SC2064 # the folder is known now
    trap "rm -rf '$root'" EXIT
    [ -f "$deb" ] || { echo "FAIL: no package $deb"; ls "$1"; exit 1; }
    dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
}
