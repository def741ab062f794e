#!/usr/bin/env bash
# A whole game's CPU for the Windows build under Wine (on Xvfb, no window manager): the
# cross-built release game against the floor (bench/Floor.cpp) cross-built the same way, runs
# alternating game / floor. Each is started, a game is started with Enter, and the CPU time
# (user + system, from /proc) of the Windows process is read from just before the press to 29.5 s
# after it. Wine's own server is shared by both and left out of both.
# Usage: bench/wine_game.sh [GAMES]   (GAMES: pairs, default 5, at least 3; prints Markdown)
# Needs scripts/make_windows.sh to have run (its build/windows names the dependencies); builds the
# game and the floor in build/windows-bench, with the same options and the benchmarks on.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
games=${1:-5}
[ "$games" -ge 3 ] || games=3
cache=$root/build/windows/CMakeCache.txt
[ -f "$cache" ] || { echo "run scripts/make_windows.sh first" >&2; exit 1; }
deps=$(sed -n 's/^ZALINDO_WINDOWS_DEPS:[A-Z]*=//p' "$cache")
build=$root/build/windows-bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DZALINDO_WINDOWS_DEPS="$deps" \
      -DZALINDO_BENCH=ON -DBUILD_TESTING=OFF >/dev/null || exit 1
cmake --build "$build" --target zalindo zalindo_floor >/dev/null || exit 1
game=$(find "$build" -name Zalindo.exe | head -n1)
floor=$(find "$build" -name zalindo_floor.exe | head -n1)
# The build's runner: cmake/wine-run.sh with the dependencies' DLL folders.
dll_path=$(tr ';' '\n' <<<"$deps" | sed 's|$|/bin|' | paste -sd:)
run=("$root/cmake/wine-run.sh" "--dll-path=$dll_path")
bench_start_xvfb
unset QT_QPA_PLATFORM
WINEPREFIX=$("${run[@]}" --print-prefix) && export WINEPREFIX
# Wine's desktop process belongs to the running Wine server: one of this display.
wineserver -w
# The game's folder as a player's first start leaves it, with the lists just cleared.
data=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Zalindo
mkdir -p "$data"
for list in Lako Srednje Tesko; do
    [ -f "$data/HighScore$list.ini" ] || for _ in $(seq 10); do printf '...=0\r\n'; done >"$data/HighScore$list.ini"
done
[ -f "$data/Meta.ani" ] || cp "$root/assets/Meta.ani" "$data/"

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f\n", a / b}'; }
hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; } # user + system, in clock ticks

play_once() { # name title command... ; appends "cpu_seconds VmHWM_KiB" to $work/name.games
    local name=$1 title=$2 c0 c1 hwm pid
    shift 2
    setsid "${run[@]}" "$@" >"$work/$name.log" 2>&1 &
    app_pid=$!
    wid=$(wait_for_window "$title" 60) || { echo "the $name window did not appear" >&2; exit 1; }
    # The Windows process itself (Wine names the window's owner in _NET_WM_PID).
    pid=$(xdotool getwindowpid "$wid")
    sleep 1
    c0=$(cpu_ticks "$pid")
    xdotool mousemove 5 5 windowfocus "$wid"
    sleep 0.2
    xdotool key Return
    sleep 29.5
    c1=$(cpu_ticks "$pid")
    hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
    kill -- -"$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; app_pid=
    wineserver -w
    awk -v c=$((c1 - c0)) -v hz="$hz" -v m="$hwm" 'BEGIN {printf "%.2f %d\n", c / hz, m}' \
        >>"$work/$name.games"
}
: >"$work/game.games"; : >"$work/floor.games"; : >"$work/cpu.ratios"
for _ in $(seq "$games"); do
    play_once game Zalindo "$game"
    play_once floor Floor "$floor" play
    ratio "$(tail -n1 "$work/game.games" | cut -d' ' -f1)" \
          "$(tail -n1 "$work/floor.games" | cut -d' ' -f1)" >>"$work/cpu.ratios"
done
game_cpu=$(cut -d' ' -f1 "$work/game.games" | median | awk '{printf "%.2f", $1}')
floor_cpu=$(cut -d' ' -f1 "$work/floor.games" | median | awk '{printf "%.2f", $1}')
cpu_ratio=$(median <"$work/cpu.ratios" | awk '{printf "%.2f", $1}')
cpu_range=$(sort -g "$work/cpu.ratios" | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%.2f–%.2f", lo, hi}')
game_hwm=$(cut -d' ' -f2 "$work/game.games" | median | awk '{printf "%d", $1 / 1024}')
floor_hwm=$(cut -d' ' -f2 "$work/floor.games" | median | awk '{printf "%d", $1 / 1024}')
pct() { awk -v c="$1" 'BEGIN {printf "%.2f", 100 * c / 29.5}'; }

cat <<MD
| A whole game under Wine $(wine --version | sed 's/^wine-//') (Xvfb), $games games each, alternating | game | floor |
|---|---|---|
| CPU time of the Windows process from the start press, 29.5 s, median | ${game_cpu} s = $(pct "$game_cpu") % of one core | ${floor_cpu} s = $(pct "$floor_cpu") % of one core |
| Ratio game / floor (median of the pair ratios; range $cpu_range) | **${cpu_ratio}×** (target ≤ 1.1×) | |
| Peak resident memory (VmHWM), median | $game_hwm MiB | $floor_hwm MiB |
MD
