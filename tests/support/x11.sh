# shellcheck shell=bash
# The game on an X display of the script's own (sourced by the real-window tests on X11 and under
# Wine, the package's window tests, scripts/screenshot.sh and the benchmarks): Xvfb, with a window
# manager or Wine on it; the desktop behind the game and the game itself started and their
# windows waited for; screenshots, the pointer, a press on the ball and Ctrl+Q. What is started
# here is stopped by the clean-up of desktop.sh.

# shellcheck source=desktop.sh
source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
# shellcheck source=check.sh
source "$(dirname "${BASH_SOURCE[0]}")/check.sh"

# The programs started on the display get no D-Bus session bus ("disabled:" makes libdbus fail
# at once). Without an address, Qt's accessibility bridge has libdbus start a bus for the
# display: it forks the multi-threaded game, and under AddressSanitizer the forked child can spin
# forever on a lock another thread held at the fork, so the game hangs before its window shows,
# and the child outlives the test. A window manager's own private bus is set by start_wm.
session_bus=${DBUS_SESSION_BUS_ADDRESS:-}
export DBUS_SESSION_BUS_ADDRESS=disabled:

# use_session_bus: the programs started from here on use the session bus the script itself was
# started on after all: a private one of its own (dbus-run-session), whose accessibility bus the
# accessibility test reads the game through. Fails when there is none.
use_session_bus() {
    [ -n "$session_bus" ] && [ "$session_bus" != disabled: ] &&
        export DBUS_SESSION_BUS_ADDRESS=$session_bus
}

# start_xvfb [WxH]: starts Xvfb (1024x768 unless told, no window manager) on a free display
# number, waits until it answers, and points X programs at it: DISPLAY, and QT_QPA_PLATFORM=xcb
# for Qt's. Sets xvfb_display (":N"). Ends the script when the server does not come up.
start_xvfb() {
    local size=${1:-1024x768}
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    stop_at_exit xvfb_pid
    # -noreset: an X server resets when its last client leaves, and a client that connects
    # meanwhile is turned away (a window manager started right after the check below was).
    # Xvfb writes its display number once it listens; on a busy machine (a test run in parallel
    # with sanitized builds) that can take seconds. Wait until the server answers a request.
    xvfb_display=
    for _ in $(seq 600); do
        if [ -s "$work/display" ]; then
            xvfb_display=:$(head -n1 "$work/display")
            if xdpyinfo -display "$xvfb_display" >/dev/null 2>&1; then
                # Leak checks belong to the unit tests; the X libraries keep their caches until
                # exit.
                export DISPLAY=$xvfb_display QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0
                return 0
            fi
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "FAIL: Xvfb did not start"
    cat "$work/xvfb.log"
    exit 1
}

# start_wm NAME: starts a window manager on $DISPLAY and waits until it manages the screen. NAME is
# one of none, openbox, xfwm4 (with its compositor), kwin, mutter. The manager gets a home,
# runtime folder and D-Bus session bus of its own under $work, so scripts can run side by side;
# the clean-up stops the manager, its bus and whatever the bus started. Ends the script when the
# manager does not come up within 30 s.
start_wm() {
    local name=$1 log=$work/wm.log
    wm_pid= wm_bus_pid= wm_bus=
    local cmd
    case $name in
    none) return 0 ;;
    openbox) cmd=(openbox --sm-disable) ;;
    xfwm4) cmd=(xfwm4 --compositor=on --sm-client-disable) ;;
    kwin) cmd=(kwin_x11 --replace) ;;
    mutter) cmd=(mutter --x11 --replace --sm-disable) ;;
    *) echo "FAIL: unknown window manager $name"; exit 1 ;;
    esac
    at_exit stop_wm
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
    echo "FAIL: $name did not start"
    cat "$log"
    exit 1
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

# start_wine RUNNER...: Wine on an Xvfb of its own (with no window manager: Wine places, stacks
# and focuses its windows itself, as Windows does), in the prefix the build's runner
# (cmake/wine-run.sh with its --dll-path) keeps for the tests, which use it one after the other.
# Wine's desktop process belongs to the running Wine server: this waits for the server of an
# earlier run to end, so that the script's programs start one on this display, and the clean-up
# waits for the script's own to end once its programs are stopped, so that nothing is left
# attached to the display.
# start_wine --own PREFIX: the same in a prefix of the script's own, whose server the clean-up
# ends at once.
start_wine() {
    local prefix
    if [ "$1" = --own ]; then
        prefix=$2
    else
        prefix=$("$@" --print-prefix) || { echo "FAIL: no Wine prefix"; exit 1; }
    fi
    export WINEPREFIX=$prefix
    start_xvfb
    # The Windows programs choose Qt's platform themselves and take the prefix's fonts.
    unset QT_QPA_PLATFORM QT_QPA_FONTDIR
    wineserver -w 2>/dev/null
    if [ "$1" = --own ]; then
        at_exit "wineserver -k 2>/dev/null"
    else
        at_exit "wineserver -w 2>/dev/null"
    fi
}

wait_for_window() { # name -> window id of the first visible window with exactly that name
    local w
    # Up to a minute: a busy machine can take well over 15 s to start the game beside a window
    # manager, and a program under valgrind or a first start of Wine longer than 10 s.
    for _ in $(seq 1200); do
        w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.05
    done
    return 1
}

# The colour the desktop behind the game paints (the tests' click target, ClickTarget.cpp): what
# shows through the game.
# shellcheck disable=SC2034 # read by the scripts
behind_rgb="32,96,160" behind_hex="#2060A0"

# start_target COMMAND...: the desktop behind the game, the click target (a window of the known
# colour that logs the presses it gets and the clipboard to $work/target.log); sets target_pid and
# target_wid once its window shows. Ends the script when it does not.
start_target() {
    setsid "$@" >"$work/target.log" 2>&1 &
    target_pid=$!
    stop_at_exit target_pid
    target_wid=$(wait_for_window click-target) ||
        { echo "FAIL: click target did not start"; cat "$work/target.log"; exit 1; }
}

# start_game COMMAND...: starts the game in $work (its output in $work/game.log) and waits for its
# main window: sets game_pid and wid. Ends the script, with the game's log, when the window does
# not show within a minute.
start_game() {
    (cd "$work" && exec setsid "$@") >"$work/game.log" 2>&1 &
    game_pid=$!
    stop_at_exit game_pid
    local shown=0
    wid=$(wait_for_window Zalindo) || shown=1
    check "the game's window appears" $shown
    [ $shown -eq 0 ] || { cat "$work/game.log"; exit 1; }
}

window_gone() { # wid: waits until the window is no longer viewable
    for _ in $(seq 100); do
        xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable" || return 0
        sleep 0.05
    done
    return 1
}

window_pos() { # wid -> "x y" of the client area on the screen
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'
}

window_size() { # wid -> "w h"
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print w, h}'
}

# Screenshots: shot FILE takes the whole screen; pixel FILE X Y prints "r,g,b".
im=convert-im6.q16
command -v "$im" >/dev/null || im=convert
shot() {
    import -window root "$1.png" && "$im" "$1.png" -depth 8 "rgb:$1.rgb"
    shot_width=$(xdpyinfo 2>/dev/null | awk '/dimensions:/{split($2, d, "x"); print d[1]; exit}')
}
pixel() {
    od -An -tu1 -j $((($3 * shot_width + $2) * 3)) -N3 "$1.rgb" | awk '{print $1 "," $2 "," $3}'
}
# share FILE X Y W H COLOUR -> the share (0..1) of the rectangle's pixels that are exactly COLOUR.
share() {
    "$im" "$1.png" -crop "$4x$5+$2+$3" +repage -alpha off -fill black +opaque "$6" \
        -fill white -opaque "$6" -format '%[fx:mean]' info:
}
is_one() { awk -v v="$1" 'BEGIN{exit !(v == 1)}'; }
is_zero() { awk -v v="$1" 'BEGIN{exit !(v == 0)}'; }

# wait_drawn WID: waits until the screen shows the game's window drawn where the window is (its
# arena and easy square, at layout points times $scale). A compositing manager on a busy machine
# shows a newly mapped window more than a second later. Returns 1 when the window is still not
# shown after 30 s; the caller's own checks then say what is missing.
wait_drawn() {
    local wid=$1 x y
    for _ in $(seq 60); do
        read -r x y < <(window_pos "$wid")
        shot "$work/drawn"
        if [ "$(pixel "$work/drawn" $((x + $(f 350))) $((y + $(f 300))))" = "255,255,255" ] &&
            [ "$(pixel "$work/drawn" $((x + $(f 420))) $((y + $(f 596))))" = "0,255,0" ]; then
            return 0
        fi
        sleep 0.5
    done
    return 1
}

# check_strip_and_drawn SHOT GX GY: takes a screenshot and checks that the strip between arena and
# panel of the game's window at GX,GY shows the window behind (away from the strip's edges: a
# compositor may draw a window's shadow there), and that the easy square and the arena are drawn.
check_strip_and_drawn() {
    local file=$1 x0=$2 y0=$3 spot x y seen
    shot "$file"
    for spot in "350 522" "10 522" "690 522"; do
        read -r x y <<<"$spot"
        seen=$(pixel "$file" $((x0 + x)) $((y0 + y)))
        [ "$seen" = "$behind_rgb" ]
        check "the strip at $x,$y shows the window behind ($seen)" $?
    done
    [ "$(pixel "$file" $((x0 + 420)) $((y0 + 596)))" = "0,255,0" ] &&
        [ "$(pixel "$file" $((x0 + 350)) $((y0 + 300)))" = "255,255,255" ]
    check "the easy square and the arena are drawn" $?
}

# press_ball: a press on the ball scores. Starts a game in the game's window (wid, which has the
# keyboard), pauses it once the ball is in the arena, finds the ball's black fill on the screen,
# and presses it right as the game resumes (it moves 5 layout points at every tick); then pauses
# again, and the score display must have changed. Leaves the game paused. At $scale.
press_ball() {
    local gx gy box inset bw bh bx by diff
    read -r gx gy < <(window_pos "$wid")
    xdotool key ctrl+s
    sleep 0.8
    xdotool key ctrl+s
    sleep 0.3
    shot "$work/ball0"
    box="$(f 73)x$(f 25)+$((gx + $(f 296)))+$((gy + $(f 584)))"
    "$im" "$work/ball0.png" -crop "$box" +repage "$work/score0.png"
    inset=$(c 4)
    read -r bw bh bx by < <("$im" "$work/ball0.png" \
        -crop "$(($(f 700) - 2 * inset))x$(($(f 510) - 2 * inset))+$((gx + inset))+$((gy + inset))" \
        +repage -fill white +opaque black -trim -format '%w %h %X %Y' info: | tr -d '+')
    echo "ball (fill) ${bw}x${bh} at $bx,$by in the arena"
    [ "$bw" -ge "$(f 20)" ] && [ "$bh" -ge "$(f 20)" ]
    check "the paused ball is in the arena" $?
    xdotool mousemove $((gx + inset + bx + bw / 2)) $((gy + inset + by + bh / 2))
    # Resume and press at once, before the ball has gone far; then pause to look.
    xdotool key ctrl+s click 1
    sleep 0.2
    xdotool key ctrl+s
    sleep 0.3
    shot "$work/ball1"
    "$im" "$work/ball1.png" -crop "$box" +repage "$work/score1.png"
    diff=$(compare -metric AE "$work/score0.png" "$work/score1.png" null: 2>&1)
    [ "${diff%% *}" != 0 ]
    check "a press on the ball scores (the score display changed: $diff pixels)" $?
}

# ctrl_q_ends PID: presses Ctrl+Q (in the focused window of $DISPLAY) and checks that the process
# ends, with exit code 0. Clears game_pid, so that the clean-up leaves it alone.
ctrl_q_ends() {
    local pid=$1
    # Sent a second time if the first is lost: a nested compositor (Weston) on a busy machine
    # has been seen to drop it. The program must end all the same.
    for _ in 1 2; do
        xdotool key ctrl+q
        ended_within "$pid" && break
    done
    check_ended "$pid" "Ctrl+Q ends the program"
    game_pid=
}

drag() { # button x y dx dy: press at x,y, move there by dx,dy in five steps, release
    local b=$1 x=$2 y=$3 dx=$4 dy=$5
    xdotool mousemove "$x" "$y" mousedown "$b"
    sleep 0.2
    for step in 1 2 3 4 5; do
        xdotool mousemove $((x + dx * step / 5)) $((y + dy * step / 5))
        sleep 0.05
    done
    sleep 0.1
    xdotool mouseup "$b"
    sleep 0.4
}
