#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine: CTest's emulator for the Windows build (the
# toolchain file names it), and usable by hand.
#
# Usage: cmake/wine-run.sh [--dll-path=DIR[:DIR...]] PROGRAM.exe [ARGS...]
#        cmake/wine-run.sh --print-prefix    (makes the prefix if need be and prints its folder)
#
# - The Wine prefix is made once per machine, in the cache scripts/make_windows.sh uses
#   (ZALINDO_WINE_PREFIX names another), and kept: making one takes about ten seconds.
# - The program finds its DLLs through WINEPATH: the folders of --dll-path (Qt's bin/) and
#   mingw-w64's runtime (libstdc++, libgcc_s, libwinpthread).
# - Wine leaves Qt's QT_* variables out of a Windows program's environment and passes WINEQT_*
#   as QT_* instead, so each QT_* variable is passed on that way (the tests' QT_QPA_PLATFORM).
# - WINEDEBUG=-all unless set: Wine's own messages would drown the test's. It also hides a DLL
#   that is missing (the program then exits with 53), so on 53 this says which DLLs the program
#   loads.
set -euo pipefail

dll_dirs=()
print_prefix=0
while [ $# -gt 0 ]; do
    case $1 in
        --dll-path=*) IFS=: read -r -a more <<<"${1#--dll-path=}"; dll_dirs+=("${more[@]}"); shift ;;
        --print-prefix) print_prefix=1; shift ;;
        *) break ;;
    esac
done
[ $# -ge 1 ] || [ "$print_prefix" -eq 1 ] ||
    { echo "usage: wine-run.sh [--dll-path=DIRS] PROGRAM [ARGS...]" >&2; exit 2; }

mingw=x86_64-w64-mingw32
for dll in libstdc++-6.dll libwinpthread-1.dll; do
    dll_dirs+=("$(dirname "$($mingw-g++-posix -print-file-name=$dll)")")
done

cache=${ZALINDO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zalindo-windows}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${ZALINDO_WINE_PREFIX:-$cache/wine-$(wine --version | sed 's/^wine-//; s/ .*//')}
# No prompts to install Mono or Gecko: nothing here needs .NET or a browser engine.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

if [ ! -e "$WINEPREFIX/.complete" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    # One maker at a time (CTest runs tests side by side); the prefix counts once its stamp is.
    exec 8>"$WINEPREFIX.lock"
    flock 8
    if [ ! -e "$WINEPREFIX/.complete" ]; then
        echo "wine-run.sh: making the Wine prefix $WINEPREFIX (about ten seconds, once)" >&2
        rm -rf "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.complete"
    fi
    exec 8>&-
fi
[ "$print_prefix" -eq 1 ] && { echo "$WINEPREFIX"; exit 0; }

winepath=
for dir in "${dll_dirs[@]}"; do
    [ -d "$dir" ] || continue
    dir=$(cd "$dir" && pwd) # Z: is the Unix root
    winepath+="${winepath:+;}Z:${dir//\//\\}"
done
export WINEPATH=$winepath

for name in $(compgen -e); do
    case $name in QT_*) export "WINE$name=${!name}" ;; esac
done

status=0
wine "$@" || status=$?
if [ "$status" -eq 53 ]; then
    echo "wine-run.sh: $1 exited with 53, which Wine gives when a DLL cannot be found." >&2
    echo "It loads: $($mingw-objdump -p "$1" | sed -n 's/.*DLL Name: //p' | tr '\n' ' ')" >&2
    echo "searched in WINEPATH=$WINEPATH" >&2
fi
exit "$status"
