# shellcheck shell=bash
# The game natively on a Wayland desktop (sourced by the Wayland tests and bench/wayland_game.sh):
# GNOME Shell or KWin started headless in a mount namespace of the script's own, with its own
# runtime folder, buses and home; the driver that takes its screenshots and sends its input
# (desktop_driver); the backdrop behind the game; the game's window found on the screen, a press
# on the ball and Ctrl+Q. What is started here is stopped by the clean-up of desktop.sh.

# shellcheck source=desktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
# shellcheck source=check.sh
source "$(dirname "${BASH_SOURCE[0]}")/check.sh"

# own_mount_namespace STATUS SCRIPT ARGS (called first): runs SCRIPT again (with bash, as it
# may have been started) with ARGS in a mount
# namespace of its own, where the desktop gets an empty /tmp/.X11-unix for its XWayland (and GNOME
# an empty /run/systemd) without touching the machine's; inside it, it returns. Where no such
# namespace can be made (it needs root), it ends the script with STATUS (77, "skipped", for a
# test).
own_mount_namespace() {
    local status=$1
    shift
    [ "${ZALINDO_WAYLAND_NS:-}" = 1 ] && return 0
    [ "$(id -u)" -eq 0 ] && unshare -m --propagation private true 2>/dev/null ||
        { echo "SKIP: needs root and a mount namespace of its own" >&2; exit "$status"; }
    # The run inside makes a scratch folder of its own.
    trap - EXIT
    rm -rf "$work"
    exec env ZALINDO_WAYLAND_NS=1 unshare -m --propagation private bash "$@"
}

# A failed check keeps the screenshot it looked at, as failed-N.png in ZALINDO_WAYLAND_SHOTS.
keep_dir=${ZALINDO_WAYLAND_SHOTS:-}
checked=0
check_shot() { # description result shot
    check "$1" "$2"
    checked=$((checked + 1))
    [ "$2" -ne 0 ] && [ -n "$keep_dir" ] && mkdir -p "$keep_dir" && drv save "$3" "$keep_dir/failed-$checked.png"
}

# The driver answers each command with one line: drv COMMAND... sets $result on "ok".
# drv -q: no message on "error" (while polling for a state).
drv() {
    local quiet=0 answer
    [ "$1" = -q ] && { quiet=1; shift; }
    printf '%s\n' "$*" >&"${DRIVER[1]}" || { result=; return 1; }
    IFS= read -r -t 30 answer <&"${DRIVER[0]}" || answer="error no answer"
    case $answer in
    ok*) result=${answer#ok}; result=${result# }; return 0 ;;
    *) result=; [ $quiet -eq 1 ] || echo "driver: $* -> $answer" >&2; return 1 ;;
    esac
}

# shellcheck disable=SC2034 # the backdrop's two colours, read by the tests
behind=32,96,160 behind2=160,96,32
# deadline SECONDS starts a time limit for a poll; in_time: it has not passed yet. (Polls are
# bounded in time, not in tries: a screenshot takes longer on a busy machine.) The nanoseconds
# are printed with %.0f: awk's %d stops at 2^31, a little over 2 s.
deadline() { limit=$(($(date +%s%N) + $(awk -v s="$1" 'BEGIN{printf "%.0f", s * 1e9}'))); }
in_time() { [ "$(date +%s%N)" -lt "$limit" ]; }

# Waits until the screen shows colour C at x,y: wait_color X Y C [SECONDS]; takes shot "w".
wait_color() {
    deadline "${4:-10}"
    while in_time; do
        drv shot w && drv pixel w "$1" "$2" && [ "$result" = "$3" ] && return 0
        sleep 0.25
    done
    return 1
}

started=$(date +%s.%N)
elapsed() { awk -v s="$started" -v n="$(date +%s.%N)" 'BEGIN{printf "%.1f s", n - s}'; }

# wayland_desktop DESKTOP DRIVER: starts the desktop (gnome or kwin), screen_w x screen_h
# (1280 x 1024 unless set), and the driver; exits the test when they do not come up.
wayland_desktop() {
    desktop=$1
    local driver=$2
    : "${screen_w:=1280}" "${screen_h:=1024}"
    [ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
    mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix || { echo "FAIL: no tmpfs on /tmp/.X11-unix"; exit 1; }
    [ -d /run/systemd ] && { mount -t tmpfs tmpfs /run/systemd || { echo "FAIL: /run/systemd"; exit 1; }; }
    # --- The desktop: a home, runtime folder and session bus of its own; GNOME also a system bus.
    home=$work/home runtime=$work/runtime socket=wayland-zalindo-$$
    mkdir -p "$home/.config" "$home/.cache" "$home/.local/share"
    mkdir -m 700 "$runtime"
    export HOME=$home XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$home/.config \
        XDG_CACHE_HOME=$home/.cache XDG_DATA_HOME=$home/.local/share XDG_SESSION_TYPE=wayland \
        DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/bus NO_AT_BRIDGE=1 LANG=C.UTF-8
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    # The test's own programs are sanitized; their caches are no leak of the game's.
    export ASAN_OPTIONS=detect_leaks=0
    dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" \
        >"$work/bus.log" 2>&1 &
    bus_pid=$!
    stop_at_exit bus_pid
    for _ in $(seq 100); do [ -S "$runtime/bus" ] && break; sleep 0.05; done

    case $desktop in
    gnome)
        cat >"$work/system.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/system_bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*" eavesdrop="true"/>
  </policy>
</busconfig>
EOF
        dbus-daemon --config-file="$work/system.conf" --nofork --nopidfile >"$work/system_bus.log" 2>&1 &
        system_bus_pid=$!
        stop_at_exit system_bus_pid
        for _ in $(seq 100); do [ -S "$work/system_bus" ] && break; sleep 0.05; done
        export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/system_bus
        # No hot corner, no welcome dialog: a first login's extras a player has long dismissed.
        gsettings set org.gnome.desktop.interface enable-hot-corners false
        gsettings set org.gnome.shell welcome-dialog-last-shown-version "$(gnome-shell --version | awk '{print $NF}')"
        gnome-shell --headless --wayland --virtual-monitor "${screen_w}x$screen_h" --wayland-display="$socket" \
            >"$work/compositor.log" 2>&1 &
        compositor_pid=$!
        ;;
    kwin)
        # The installed binary carries a file capability that exec refuses here; a copy has none.
        cp /usr/bin/kwin_wayland "$work/kwin_wayland"
        KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
            "$work/kwin_wayland" --virtual --xwayland --width "$screen_w" --height "$screen_h" --socket "$socket" \
            >"$work/compositor.log" 2>&1 &
        compositor_pid=$!
        ;;
    *) echo "FAIL: unknown desktop $desktop"; exit 1 ;;
    esac
    export WAYLAND_DISPLAY=$socket
    # The compositor goes after its clients, and a moment before the buses (its XWayland and the
    # services it started first).
    at_exit "sleep 0.3"
    stop_at_exit compositor_pid
    stop_at_exit DRIVER_PID

    # The compositor's socket and D-Bus services come up seconds after it starts (more on a busy
    # machine): start the driver until it finds them.
    driver_ready=""
    for _ in $(seq 60); do
        if [ -S "$runtime/$socket" ]; then
            coproc DRIVER { exec "$driver" "$desktop" 2>>"$work/driver.log"; }
            IFS= read -r -t 30 driver_ready <&"${DRIVER[0]}"
            [ "$driver_ready" = ready ] && break
            echo "$driver_ready" >>"$work/driver.log"
            wait "$DRIVER_PID" 2>/dev/null
        fi
        kill -0 "$compositor_pid" 2>/dev/null || break
        sleep 1
    done
    [ "$driver_ready" = ready ]
    check "$desktop comes up, takes screenshots and input ($(elapsed))" $?
    [ "$driver_ready" = ready ] || { tail -n 30 "$work/compositor.log" "$work/driver.log"; exit 1; }

    # The XWayland display and its cookie, for the game to see as a session's DISPLAY and
    # XAUTHORITY (the launcher's fallback).
    local xwayland
    xwayland=$(ps -o args= --ppid "$compositor_pid" | grep -m1 '^[^ ]*Xwayland ')
    display=$(sed -n 's/^[^ ]*Xwayland \(:[0-9]*\).*/\1/p' <<<"$xwayland")
    xauthority=$(sed -n 's/.* -auth \([^ ]*\).*/\1/p' <<<"$xwayland")
    echo "XWayland: ${display:-none}${xauthority:+ (cookie $xauthority)}"
}

# wayland_backdrop BACKDROP: starts the backdrop and waits until it fills the screen; its input
# is file descriptor 5 ("swap", "quit"), its log $work/backdrop.log.
wayland_backdrop() {
    local backdrop=$1
    # --- The backdrop, a window of known colour over the whole screen, behind the game.
    mkfifo "$work/backdrop.in"
    QT_QPA_PLATFORM=wayland "$backdrop" <"$work/backdrop.in" >"$work/backdrop.log" 2>&1 &
    backdrop_pid=$!
    stop_at_exit backdrop_pid
    exec 5>"$work/backdrop.in"
    at_exit "exec 5>&-"
    shown=1
    for _ in $(seq 6); do
        # GNOME starts in the overview: Escape leaves it.
        [ "$desktop" = gnome ] && drv tap escape
        wait_color $((screen_w / 2)) $((screen_h * 3 / 5)) "$behind" 5 && { shown=0; break; }
    done
    check_shot "the backdrop fills the screen ($(elapsed))" $shown w
    [ $shown -eq 0 ] || tail -n 30 "$work/compositor.log"
}

# wait_for_game PID: waits up to 30 s, while PID runs, until the screen shows the game's window
# (found by its panel's colours, at $scale); sets gx gy, its top-left on the screen. The
# screenshot stays as "first".
wait_for_game() {
    deadline 30
    while in_time; do
        if drv shot first && drv -q locate first "${scale:-1}"; then
            read -r gx gy <<<"$result"
            return 0
        fi
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.25
    done
    return 1
}

# A click on the easy square (the difficulty it already has) gives the game the keyboard focus,
# as a new window need not have it; it neither moves the window nor changes anything.
focus_game() {
    drv move $((gx + $(f 420))) $((gy + $(f 596))) && drv press left && drv release left
}

# press_ball: a press on the moving ball scores. Starts the game, pauses it with the ball in the
# arena, finds the ball and presses it right as the game resumes (it moves 5 pixels at every
# tick), up to five times; the score box must change.
ball_in_arena() { # [-q] shot -> the ball's fill (black) found well inside the arena: "x y w h"
    local q=()
    [ "$1" = -q ] && { q=(-q); shift; }
    drv "${q[@]}" box "$1" $((gx + $(c 6))) $((gy + $(c 6))) "$(f 688)" "$(f 498)" 0,0,0
}
press_ball() {
    local score=("$(c 298)" "$(c 586)" "$(f 69)" "$(f 21)") # inside the blue score box
    local scored=1 attempt ax ay bx by bw bh ahead_x ahead_y
    for attempt in 1 2 3 4 5; do
        drv tap ctrl+s
        ax= ay=
        deadline 2
        while in_time; do drv shot b && ball_in_arena -q b && break; sleep 0.1; done
        read -r ax ay _ <<<"$result"
        drv tap ctrl+s
        sleep 0.2
        drv shot b0 && ball_in_arena b0 || continue
        read -r bx by bw bh <<<"$result"
        # Aimed a little ahead, where it was heading: it is under the pointer for longer.
        ahead_x=$(((bx > ${ax:-$bx}) - (bx < ${ax:-$bx})))
        ahead_y=$(((by > ${ay:-$by}) - (by < ${ay:-$by})))
        echo "  ball at $bx,$by (${bw}x$bh), heading $ahead_x,$ahead_y"
        drv move $((bx + bw / 2 + ahead_x * bw / 5)) $((by + bh / 2 + ahead_y * bh / 5))
        # One burst: on a busy machine the compositor's answers between separate commands let
        # the ball run from under the pointer.
        drv tap ctrl+s then press left then release left then tap ctrl+s
        sleep 0.2
        drv shot b1 &&
            drv differ b0 b1 $((gx + score[0])) $((gy + score[1])) "${score[2]}" "${score[3]}" &&
            [ "$result" != 0.0000 ] && { scored=0; break; }
    done
    check_shot "a press on the ball scores (the score box changed, attempt $attempt)" $scored b1
}

# ctrl_q_ends: Ctrl+Q ends the game, with exit code 0.
ctrl_q_ends() {
    sleep 0.3
    drv tap ctrl+q
    ended_within "$game_pid"
    check_ended "$game_pid" "Ctrl+Q ends the game"
    kill -0 "$game_pid" 2>/dev/null || game_pid=
}
