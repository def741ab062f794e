#!/usr/bin/env bash
# Window tests that need Windows' own platform rather than the offscreen one: run under Wine on
# an Xvfb of their own (the system's dialogs are real windows, which Wine makes only with a
# display), with the fonts of the Wine prefix. Passes the test program's own arguments on (the
# test functions to run) and its exit code back.
# Usage: native_windows_test.sh RUNNER... -- TEST.exe [ARGS...]
#   (RUNNER: cmake/wine-run.sh with its --dll-path, the build's emulator)
source "$(dirname "${BASH_SOURCE[0]}")/../../support/x11.sh"
set -uo pipefail
runner=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do runner+=("$1"); shift; done
shift
start_wine "${runner[@]}"
export QT_QPA_PLATFORM=windows QT_FORCE_STDERR_LOGGING=1
"${runner[@]}" "$@"
