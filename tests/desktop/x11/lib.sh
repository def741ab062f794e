# shellcheck shell=bash
# The X11 real-window tests' own helpers (sourced after tests/support/x11.sh): the windows a
# process shows, its menus included.

visible_windows() { # pid -> number of viewable windows of that process (menus included)
    xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l
}

wait_visible_count() { # pid count: waits until the process shows that many windows
    for _ in $(seq 100); do
        [ "$(visible_windows "$1")" -eq "$2" ] && return 0
        sleep 0.05
    done
    return 1
}
