#!/usr/bin/env bash
# A whole game's CPU for the Windows build under Wine (on Xvfb, no window manager): the
# cross-built release game against the floor (bench/Floor.cpp) cross-built the same way, runs
# alternating game / floor. Each is started, a game is started with Enter, and the CPU time
# (user + system, from /proc) of the Windows process is read from just before the press to 29.5 s
# after it. Wine's own server is shared by both and left out of both.
# Usage: bench/wine_game.sh [GAMES]   (GAMES: pairs, default 5, at least 3; prints Markdown)
# Needs scripts/make_windows.sh to have run (its build/windows names the dependencies); builds the
# game and the floor in build/windows-bench, with the same options and the benchmarks on.
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../tests/support/x11.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/x11.sh"
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
set -uo pipefail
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
bench_start wine "$root/cmake/wine-run.sh" "--dll-path=$dll_path"
# The game's folder as a player's first start leaves it, with the lists just cleared.
data=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Zalindo
mkdir -p "$data"
for list in Lako Srednje Tesko; do
    [ -f "$data/HighScore$list.ini" ] || for _ in $(seq 10); do printf '...=0\r\n'; done >"$data/HighScore$list.ini"
done
[ -f "$data/Meta.ani" ] || cp "$root/assets/Meta.ani" "$data/"

for _ in $(seq "$games"); do
    play_once game Zalindo "$game"
    play_once floor Floor "$floor" play
done
pair_figures

cat <<MD
| A whole game under Wine $(wine --version | sed 's/^wine-//') (Xvfb), $games games each, alternating | game | floor |
|---|---|---|
| CPU time of the Windows process from the start press, 29.5 s, median | ${game_cpu} s = $(percent "$game_cpu" 29.5) % of one core | ${floor_cpu} s = $(percent "$floor_cpu" 29.5) % of one core |
| Ratio game / floor (median of the pair ratios; range $cpu_range) | **${cpu_ratio}×** (target ≤ 1.1×) | |
| Peak resident memory (VmHWM), median | $game_hwm MiB | $floor_hwm MiB |
MD
