#!/usr/bin/env bash
# A whole game's CPU natively on Wayland: the release game against the floor (bench/Floor.cpp)
# on the same headless compositor (KWin or GNOME Shell, started as the Wayland tests start them,
# tests/support/wayland.sh), over a window of known colour, alternating game / floor. Each program
# is found on the screen, given the focus by a click on its easy square and started with Enter;
# its CPU time (user + system, from /proc) is read from just before the press to 29.5 s after
# it. Needs root (a mount namespace, as the tests), and desktop_driver and backdrop from the test
# build. Prints Markdown on stdout.
# Usage: bench/wayland_game.sh BUILD_DIR [GAMES [kwin|gnome [TOOLS_DIR]]]
#   BUILD_DIR: the release tree with the floor (build/bench); GAMES: pairs (default 5);
#   TOOLS_DIR: where desktop_driver and backdrop are (build/test/tests/desktop/wayland)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/support/wayland.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/wayland.sh"
own_mount_namespace 1 "$0" "$@"
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=$(cd "$1" && pwd)
games=${2:-5}
desktop=${3:-kwin}
tools=$(cd "${4:-$here/../build/test/tests/desktop/wayland}" && pwd)
game=$build/src/zalindo
floor=$build/bench/zalindo_floor
bench_start wayland "$desktop" "$tools"

for _ in $(seq "$games"); do
    play_once game Zalindo "$game"
    play_once floor Floor "$floor" play
done
pair_figures

cat <<MD
| A whole game natively on Wayland ($desktop, headless), $games games each, alternating | game | floor |
|---|---|---|
| CPU time from the start press to the end (/proc, ${span} s), median | ${game_cpu} s = $(percent "$game_cpu" "$span") % of one core | ${floor_cpu} s = $(percent "$floor_cpu" "$span") % of one core |
| Ratio game / floor (median of the pair ratios; range $cpu_range) | **${cpu_ratio}×** (target ≤ 1.1×) | |
MD
