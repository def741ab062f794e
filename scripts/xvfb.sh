# Sourced by the scripts and tests that need a real X display: starts Xvfb (1024x768, no window
# manager) on a free display number and waits until it is ready.
# Usage: start_xvfb WORKDIR [LOGFILE]; sets xvfb_pid and xvfb_display (":N"). The caller stops it.
start_xvfb() {
    local work=$1 log=${2:-/dev/null}
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    exec 3>&-
    xvfb_display=:$(head -n1 "$work/display")
}
