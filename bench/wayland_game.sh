#!/usr/bin/env bash
# A whole game's CPU natively on Wayland: the release game against the floor (bench/Floor.cpp)
# on the same headless compositor (KWin or GNOME Shell, started as the Wayland tests start them,
# tests/desktop/wayland/lib.sh), over a window of known colour, alternating game / floor. Each program
# is found on the screen, given the focus by a click on its easy square and started with Enter;
# its CPU time (user + system, from /proc) is read from just before the press to 29.5 s after
# it. Needs root (a mount namespace, as the tests), and desktop_driver and backdrop from the test
# build. Prints Markdown on stdout.
# Usage: bench/wayland_game.sh BUILD_DIR [GAMES [kwin|gnome [TOOLS_DIR]]]
#   BUILD_DIR: the release tree with the floor (build/bench); GAMES: pairs (default 5);
#   TOOLS_DIR: where desktop_driver and backdrop are (build/test/tests/desktop/wayland)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/desktop/wayland/namespace.sh"
own_mount_namespace 1 "$0" "$@"
build=$(cd "$1" && pwd)
games=${2:-5}
desktop=${3:-kwin}
tools=$(cd "${4:-$here/../build/test/tests/desktop/wayland}" && pwd)
game=$build/src/zalindo
floor=$build/bench/zalindo_floor
source "$here/../tests/desktop/wayland/lib.sh"

{
    wayland_desktop "$desktop" "$tools/desktop_driver"
    wayland_backdrop "$tools/backdrop"
} >&2
[ "$fail" -eq 0 ] || { echo "the desktop did not come up" >&2; exit 1; }
cd "$work" || exit 1

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f\n", a / b}'; }
hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; } # user + system, in clock ticks
s=1
play_once() { # name command... ; appends "cpu_seconds wall_seconds" to $work/name.games
    local name=$1 c0 c1 w0 w1
    shift
    env QT_QPA_PLATFORM=wayland "$@" >"$work/$name.log" 2>&1 &
    app_pid=$!
    game_pid=$app_pid # stopped by the clean-up, should this end early
    local found=1
    deadline 30
    while in_time; do
        drv shot first && drv -q locate first && { found=0; break; }
        sleep 0.25
    done
    [ $found -eq 0 ] || { echo "the $name window did not appear" >&2; exit 1; }
    read -r gx gy <<<"$result"
    sleep 0.5
    c0=$(cpu_ticks "$app_pid"); w0=$(date +%s%N)
    focus_game && drv tap return
    sleep 2
    # The ball is in the arena: the game runs.
    drv shot started && ball_in_arena -q started || { echo "the $name game did not start" >&2; exit 1; }
    sleep 27.5
    c1=$(cpu_ticks "$app_pid"); w1=$(date +%s%N)
    kill "$app_pid"; wait "$app_pid" 2>/dev/null; app_pid= game_pid=
    awk -v c=$((c1 - c0)) -v hz="$hz" -v w=$((w1 - w0)) \
        'BEGIN {printf "%.2f %.2f\n", c / hz, w / 1e9}' >>"$work/$name.games"
}
: >"$work/game.games"; : >"$work/floor.games"; : >"$work/cpu.ratios"
for _ in $(seq "$games"); do
    play_once game "$game"
    play_once floor "$floor" play
    ratio "$(tail -n1 "$work/game.games" | cut -d' ' -f1)" \
          "$(tail -n1 "$work/floor.games" | cut -d' ' -f1)" >>"$work/cpu.ratios"
done
game_cpu=$(cut -d' ' -f1 "$work/game.games" | median | awk '{printf "%.2f", $1}')
floor_cpu=$(cut -d' ' -f1 "$work/floor.games" | median | awk '{printf "%.2f", $1}')
span=$(cut -d' ' -f2 "$work/game.games" | median | awk '{printf "%.1f", $1}')
cpu_ratio=$(median <"$work/cpu.ratios" | awk '{printf "%.2f", $1}')
cpu_range=$(sort -g "$work/cpu.ratios" | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%.2f–%.2f", lo, hi}')
percent() { awk -v c="$1" -v w="$2" 'BEGIN {printf "%.2f", 100 * c / w}'; }

cat <<MD
| A whole game natively on Wayland ($desktop, headless), $games games each, alternating | game | floor |
|---|---|---|
| CPU time from the start press to the end (/proc, ${span} s), median | ${game_cpu} s = $(percent "$game_cpu" "$span") % of one core | ${floor_cpu} s = $(percent "$floor_cpu" "$span") % of one core |
| Ratio game / floor (median of the pair ratios; range $cpu_range) | **${cpu_ratio}×** (target ≤ 1.1×) | |
MD
