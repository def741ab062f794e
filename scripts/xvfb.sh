# Sourced by the scripts and tests that need a real X display.
#
# start_xvfb WORKDIR [LOGFILE] [WxH]: starts Xvfb (1024x768 unless WxH is given, no window
# manager) on a free display number and waits until it is ready; sets xvfb_pid and xvfb_display
# (":N"). The caller stops it.
start_xvfb() {
    local work=$1 log=${2:-/dev/null} size=${3:-1024x768}
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset >"$log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    # -noreset: an X server resets when its last client leaves, and a client that connects
    # meanwhile is turned away (a window manager started right after the check below was).
    # Xvfb writes its display number once it listens; on a busy machine (a test run in parallel
    # with sanitized builds) that can take seconds. Wait until the server answers a request.
    xvfb_display=
    for _ in $(seq 600); do
        if [ -s "$work/display" ]; then
            xvfb_display=:$(head -n1 "$work/display")
            xdpyinfo -display "$xvfb_display" >/dev/null 2>&1 && return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "start_xvfb: the X server did not come up" >&2
    return 1
}

# The programs started on a test display get no D-Bus session bus ("disabled:" makes libdbus
# fail at once). Without an address, Qt's accessibility bridge has libdbus start a bus for the
# display: it forks the multi-threaded game, and under AddressSanitizer the forked child can
# spin forever on a lock another thread held at the fork, so the game hangs before its window
# shows, and the child outlives the test. A window manager's own private bus is set by start_wm.
export DBUS_SESSION_BUS_ADDRESS=disabled:

# start_wm NAME WORKDIR [LOGFILE]: starts a window manager on $DISPLAY and waits until it manages
# the screen. NAME is one of none, openbox, xfwm4 (with its compositor), kwin, mutter. The manager
# gets a home, runtime folder and D-Bus session bus of its own under WORKDIR, so tests can run side
# by side. Sets wm_pid, wm_bus_pid and wm_bus (empty for none); stop_wm stops the manager, its bus
# and whatever the bus started. Returns 1 when the manager did not come up within 30 s.
start_wm() {
    local name=$1 work=$2 log=${3:-/dev/null}
    wm_pid= wm_bus_pid= wm_bus=
    local cmd
    case $name in
    none) return 0 ;;
    openbox) cmd=(openbox --sm-disable) ;;
    xfwm4) cmd=(xfwm4 --compositor=on --sm-client-disable) ;;
    kwin) cmd=(kwin_x11 --replace) ;;
    mutter) cmd=(mutter --x11 --replace --sm-disable) ;;
    *) echo "start_wm: unknown window manager $name" >&2; return 1 ;;
    esac
    local home=$work/wm-home
    mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/runtime"
    chmod 700 "$home/runtime"
    # Some managers keep their settings behind D-Bus (xfwm4 fails without it): a private bus,
    # stopped with the manager, so that nothing it starts outlives the test. The services it
    # starts on demand (KWin's kglobalaccel5) get the manager's home as well.
    local wm_env=(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
                  XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/runtime")
    wm_bus=unix:path=$home/runtime/bus
    env "${wm_env[@]}" dbus-daemon --session --nofork --nopidfile --address="$wm_bus" \
        >>"$log" 2>&1 &
    wm_bus_pid=$!
    for _ in $(seq 100); do [ -S "$home/runtime/bus" ] && break; sleep 0.05; done
    env "${wm_env[@]}" DBUS_SESSION_BUS_ADDRESS="$wm_bus" NO_AT_BRIDGE=1 \
        QT_QPA_PLATFORM=xcb "${cmd[@]}" >>"$log" 2>&1 &
    wm_pid=$!
    # A manager announces itself on the root window with a check window that names it.
    local check
    for _ in $(seq 300); do
        check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/{print $NF}')
        if [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME >/dev/null 2>&1; then
            # Give a compositor a moment to take over the screen after the manager is up.
            sleep 0.5
            return 0
        fi
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "start_wm: $name did not come up" >&2
    return 1
}

stop_wm() {
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
    # What the bus started on demand (KWin's kglobalaccel5) is not its child, and it outlives
    # the bus and the display: it is known by the bus's address in its environment.
    if [ -n "${wm_bus:-}" ]; then
        local environ
        for environ in /proc/[0-9]*/environ; do
            grep -qzF "DBUS_SESSION_BUS_ADDRESS=$wm_bus" "$environ" 2>/dev/null || continue
            environ=${environ#/proc/}
            kill "${environ%/environ}" 2>/dev/null
        done
    fi
    [ -n "${wm_bus_pid:-}" ] && kill "$wm_bus_pid" 2>/dev/null
    wm_pid= wm_bus_pid= wm_bus=
}
