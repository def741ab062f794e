#!/usr/bin/env bash
# Window tests that need Windows' own platform rather than the offscreen one: run under Wine on
# an Xvfb of their own (the system's dialogs are real windows, which Wine makes only with a
# display), with the fonts of the Wine prefix. Passes the test program's own arguments on (the
# test functions to run) and its exit code back.
# Usage: native_windows_test.sh RUNNER... -- TEST.exe [ARGS...]
#   (RUNNER: cmake/wine-run.sh with its --dll-path, the build's emulator)
here=$(dirname "$0")
source "$here/../../../scripts/xvfb.sh"
set -uo pipefail
runner=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do runner+=("$1"); shift; done
shift
work=$(mktemp -d)
prefix=$("${runner[@]}" --print-prefix) || { echo "FAIL: no Wine prefix"; exit 1; }
export WINEPREFIX=$prefix
cleanup() {
    wineserver -w 2>/dev/null
    kill "${xvfb_pid:-}" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" "$work/xvfb.log" || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=$xvfb_display
# Wine's desktop process belongs to the running Wine server; wait for the one of an earlier test
# to end, so that this test's windows are made on this display.
wineserver -w 2>/dev/null
export QT_QPA_PLATFORM=windows QT_FORCE_STDERR_LOGGING=1
unset QT_QPA_FONTDIR
"${runner[@]}" "$@"
