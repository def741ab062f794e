# shellcheck shell=bash
# What the benchmarks that play the game share (sourced after tests/support/x11.sh or, on
# Wayland, tests/support/wayland.sh): the desktop they play on, a whole game of one program, and
# the figures of games played in pairs, the game against the floor (bench/Floor.cpp).

# shellcheck source=../tests/support/stats.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/stats.sh"

# bench_start x11 | wine RUNNER... | wayland DESKTOP TOOLS_DIR: starts the desktop the benchmark
# plays on (bench_desktop): Xvfb; Wine on Xvfb with the build's runner (cmake/wine-run.sh and its
# --dll-path); or GNOME Shell or KWin headless with the Wayland tests' desktop_driver and backdrop
# from TOOLS_DIR. The program a benchmark runs (app_pid) is stopped at exit, should it end early.
# Goes into the scratch folder.
bench_start() {
    bench_desktop=$1
    shift
    case $bench_desktop in
    x11) start_xvfb ;;
    wine)
        bench_runner=("$@")
        start_wine "$@"
        ;;
    wayland)
        {
            wayland_desktop "$1" "$2/desktop_driver"
            wayland_backdrop "$2/backdrop"
        } >&2
        [ "$fail" -eq 0 ] || { echo "the desktop did not come up" >&2; exit 1; }
        ;;
    esac
    stop_at_exit app_pid
    cd "$work" || exit 1
}

# press_enter [SECONDS]: gives the program's window (wid; on Wayland the one at gx gy) the focus
# and, SECONDS later (0.2 unless told), presses Enter in it: the game starts.
press_enter() {
    case $bench_desktop in
    x11)
        xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
        sleep "${1:-0.2}"
        xdotool key --window "$wid" Return
        ;;
    wine)
        # Wine activates a window only on a click; the key goes to the focused window.
        xdotool mousemove 5 5 windowfocus "$wid"
        sleep "${1:-0.2}"
        xdotool key Return
        ;;
    wayland) focus_game && drv tap return ;;
    esac
}

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; } # user + system, in clock ticks

# play_once NAME TITLE COMMAND...: a whole game of one program: starts COMMAND, waits for its
# window (titled TITLE; on Wayland found on the screen by its panel), starts a game with Enter
# and reads the CPU time of the program's process from just before the press to 29.5 s after
# it; appends "cpu_seconds wall_seconds VmHWM_KiB" to $work/NAME.games. Under Wine the process
# is the Windows program itself (Wine names a window's owner in _NET_WM_PID): Wine's own server
# is shared by both programs and left out of both.
play_once() {
    local name=$1 title=$2 pid c0 c1 w0 w1 hwm
    shift 2
    case $bench_desktop in
    x11) "$@" >"$work/$name.log" 2>&1 & ;;
    wine) setsid "${bench_runner[@]}" "$@" >"$work/$name.log" 2>&1 & ;;
    wayland) env QT_QPA_PLATFORM=wayland "$@" >"$work/$name.log" 2>&1 & ;;
    esac
    app_pid=$!
    pid=$app_pid
    if [ "$bench_desktop" = wayland ]; then
        wait_for_game "$app_pid" || { echo "the $name window did not appear" >&2; exit 1; }
    else
        wid=$(wait_for_window "$title") || { echo "the $name window did not appear" >&2; exit 1; }
    fi
    if [ "$bench_desktop" = wine ]; then
        pid=$(xdotool getwindowpid "$wid")
        sleep 1
    else
        sleep 0.5
    fi
    c0=$(cpu_ticks "$pid"); w0=$(date +%s%N)
    press_enter
    sleep 2
    if [ "$bench_desktop" = wayland ]; then
        # The ball is in the arena: the game runs.
        drv shot started && ball_in_arena -q started ||
            { echo "the $name game did not start" >&2; exit 1; }
    fi
    sleep 27.5
    c1=$(cpu_ticks "$pid"); w1=$(date +%s%N)
    hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
    stop_program app_pid
    wait "$app_pid" 2>/dev/null
    app_pid=
    [ "$bench_desktop" = wine ] && wineserver -w
    awk -v c=$((c1 - c0)) -v hz="$hz" -v w=$((w1 - w0)) -v m="$hwm" \
        'BEGIN {printf "%.2f %.2f %d\n", c / hz, w / 1e9, m}' >>"$work/$name.games"
}

# pair_figures: the figures of the games played in pairs (play_once game, then floor): game_cpu
# and floor_cpu (medians, s), span (the games' median wall time, s), cpu_ratio (the median of
# the pairs' ratios) and cpu_range, game_hwm and floor_hwm (medians, MiB).
pair_figures() {
    paste -d' ' "$work/game.games" "$work/floor.games" |
        while read -r g _ _ f _; do ratio "$g" "$f"; done >"$work/cpu.ratios"
    game_cpu=$(cut -d' ' -f1 "$work/game.games" | median %.2f)
    floor_cpu=$(cut -d' ' -f1 "$work/floor.games" | median %.2f)
    span=$(cut -d' ' -f2 "$work/game.games" | median %.1f)
    cpu_ratio=$(median %.2f <"$work/cpu.ratios")
    cpu_range=$(range "$work/cpu.ratios")
    game_hwm=$(cut -d' ' -f3 "$work/game.games" | median | awk '{printf "%d", $1 / 1024}')
    floor_hwm=$(cut -d' ' -f3 "$work/floor.games" | median | awk '{printf "%d", $1 / 1024}')
}
