# shellcheck shell=bash
# Shared by the package tests (sourced): the scratch folder $work and its clean-up, the checks,
# and the package unpacked.

# shellcheck source=../support/desktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/desktop.sh"
# shellcheck source=../support/check.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/check.sh"

# unpack_deb <folder with the .deb> <version>: sets `deb` (the package) and `root` (its files,
# in $work); ends the test when the package is missing or broken.
unpack_deb() {
    deb=$1/zalindo_${2}_$(dpkg --print-architecture).deb
    root=$work/root
    [ -f "$deb" ] || { echo "FAIL: no package $deb"; ls "$1"; exit 1; }
    dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
}
