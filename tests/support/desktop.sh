# shellcheck shell=bash
# What every script that makes files or runs programs shares (sourced by it, or through x11.sh,
# wayland.sh or tests/packaging/lib.sh): a scratch folder of its own, the one clean-up at exit,
# and the window's layout points on a screen at a scale factor.
#
# Sourcing this makes $work and registers the clean-up; a script sets no trap of its own. Whatever a script starts is stopped by
# it: each start registers its stop with at_exit (a program with stop_at_exit), and at exit the
# steps run the last registered first, so that a program goes before the display it was on, and a
# display before the buses it used. Then the clean-up waits for what is left of the script's
# children and removes $work (ZALINDO_KEEP_WORK=1 keeps it and says where).

work=$(mktemp -d)
exit_steps=()

# at_exit COMMAND: a step of the clean-up, run as given.
at_exit() { exit_steps+=("$1"); }

# stop_at_exit VAR: the clean-up stops the program whose process id VAR holds by then (none once
# VAR is empty: a check that saw the program end clears it). A program that leads a session of
# its own goes with its session (a Windows program's: the runner, Wine's loader and the program).
stop_at_exit() { at_exit "stop_program $1"; }
stop_program() { # VAR
    local pid=${!1:-}
    [ -n "$pid" ] || return 0
    kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null
    return 0
}

cleanup() {
    local i
    for ((i = ${#exit_steps[@]} - 1; i >= 0; i--)); do
        eval "${exit_steps[i]}" || true
    done
    wait 2>/dev/null || true
    if [ -n "${ZALINDO_KEEP_WORK:-}" ]; then echo "work: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# ended_within PID: waits up to five seconds for the process to end; true once it has.
ended_within() {
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.05
    done
    return 1
}

# check_ended PID WHAT: checks that the process has ended ("WHAT"), with exit code 0 ("WHAT with
# exit code 0").
check_ended() {
    if kill -0 "$1" 2>/dev/null; then
        check "$2" 1
    else
        wait "$1"
        check "$2 with exit code 0" $?
    fi
}

# Layout points to screen pixels at the scale factor $scale (1 unless set), rounded down (f) or
# up (c).
f() { awk -v v="$1" -v s="${scale:-1}" 'BEGIN{printf "%d", v * s}'; }
c() { awk -v v="$1" -v s="${scale:-1}" 'BEGIN{x = v * s; printf "%d", (x == int(x)) ? x : int(x) + 1}'; }
