# What the benchmark scripts that run under Xvfb share (sourced, not run).
# shellcheck source=../scripts/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/xvfb.sh"

# Makes a scratch folder ($work, removed on exit with whatever program $app_pid names still
# running), starts Xvfb there, points X programs at it and goes into the folder.
bench_start_xvfb() {
    work=$(mktemp -d)
    trap bench_cleanup EXIT
    start_xvfb "$work" "$work/xvfb.log" || { echo "FAIL: Xvfb did not start"; exit 1; }
    export DISPLAY=$xvfb_display
    export QT_QPA_PLATFORM=xcb
    cd "$work" || exit 1
}

bench_cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
    kill "${xvfb_pid:-}" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}

# Prints the id of the window titled exactly TITLE once it is there; fails after SECONDS
# (default 10).
wait_for_window() { # title [seconds]
    local tries=$((${2:-10} * 20)) wid
    for _ in $(seq "$tries"); do
        wid=$(xdotool search --name "^$1\$" 2>/dev/null | head -n1)
        [ -n "$wid" ] && { echo "$wid"; return 0; }
        sleep 0.05
    done
    return 1
}
