#!/usr/bin/env bash
# The installed game natively on a Wayland desktop, GNOME Shell or KWin, each started headless by
# the test (as ../shared platform notes describe, with a runtime folder, session bus and home of
# its own), and the game started by the installed launcher with WAYLAND_DISPLAY set, as a
# desktop's menu starts it. A maximised window of known colour (backdrop) lies behind the game;
# desktop_driver takes the screenshots and sends the pointer and keys. Checks:
#  - the game comes up natively on Wayland and draws (found on the screen by its panel's colours);
#  - the strip between arena and panel shows the window behind, and follows it when it changes
#    colour (live, not a copy of what was behind when the game mapped);
#  - Ctrl+D hides the panel: its area shows the window behind at once; Ctrl+D shows it again;
#  - a left drag on the panel moves the window; a right click opens the menu (Escape closes it)
#    and a right drag moves the window;
#  - a press on the moving ball scores;
#  - a press on the strip reaches the window behind;
#  - Ctrl+Q ends the game with exit code 0.
# The test runs in a mount namespace of its own, where the compositor gets an empty
# /tmp/.X11-unix for its XWayland (and GNOME an empty /run/systemd, so that it looks for no
# logind); so it needs root, and is skipped (exit code 77) without.
#
# Usage: wayland_test.sh gnome|kwin DEB_DIR DESKTOP_DRIVER BACKDROP [--stand-in PROGRAM]
#   --stand-in runs PROGRAM (tests/wayland/StandIn.cpp) in place of the installed game, to show
#   that the checks pass for a window that floats as the game should.
# ZALINDO_TEST_FORCE_WAYLAND=1 has the launcher start the game with QT_QPA_PLATFORM=wayland.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${ZALINDO_WAYLAND_NS:-}" != 1 ]; then
    [ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root for a mount namespace"; exit 77; }
    exec env ZALINDO_WAYLAND_NS=1 unshare -m --propagation private "$0" "$@"
fi
source "$here/../support/check.sh"
# A failed check keeps the screenshot it looked at, as failed-N.png in ZALINDO_WAYLAND_SHOTS.
keep_dir=${ZALINDO_WAYLAND_SHOTS:-}
checked=0
check_shot() { # description result shot
    check "$1" "$2"
    checked=$((checked + 1))
    [ "$2" -ne 0 ] && [ -n "$keep_dir" ] && mkdir -p "$keep_dir" && drv save "$3" "$keep_dir/failed-$checked.png"
}

desktop=$1
deb=$(ls "$2"/zalindo_*.deb | head -n1)
driver=$3
backdrop=$4
stand_in=
[ "${5:-}" = --stand-in ] && stand_in=$6
echo "desktop: $desktop${stand_in:+ (stand-in: $stand_in)}"

work=$(mktemp -d)
cleanup() {
    exec 5>&- 2>/dev/null
    [ -n "${DRIVER_PID:-}" ] && kill "$DRIVER_PID" 2>/dev/null
    kill "${game_pid:-}" "${backdrop_pid:-}" 2>/dev/null
    kill "${compositor_pid:-}" 2>/dev/null
    sleep 0.3
    kill "${bus_pid:-}" "${system_bus_pid:-}" 2>/dev/null
    wait 2>/dev/null
    [ -n "${ZALINDO_WAYLAND_KEEP_WORK:-}" ] && echo "work: $work" || rm -rf "$work"
}
trap cleanup EXIT
started=$(date +%s.%N)
elapsed() { awk -v s="$started" -v n="$(date +%s.%N)" 'BEGIN{printf "%.1f s", n - s}'; }

mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix || { echo "FAIL: no tmpfs on /tmp/.X11-unix"; exit 1; }
[ -d /run/systemd ] && { mount -t tmpfs tmpfs /run/systemd || { echo "FAIL: /run/systemd"; exit 1; }; }
root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }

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
    for _ in $(seq 100); do [ -S "$work/system_bus" ] && break; sleep 0.05; done
    export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/system_bus
    # No hot corner, no welcome dialog: a first login's extras a player has long dismissed.
    gsettings set org.gnome.desktop.interface enable-hot-corners false
    gsettings set org.gnome.shell welcome-dialog-last-shown-version "$(gnome-shell --version | awk '{print $NF}')"
    gnome-shell --headless --wayland --virtual-monitor 1280x1024 --wayland-display="$socket" \
        >"$work/compositor.log" 2>&1 &
    compositor_pid=$!
    ;;
kwin)
    # The installed binary carries a file capability that exec refuses here; a copy has none.
    cp /usr/bin/kwin_wayland "$work/kwin_wayland"
    KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
        "$work/kwin_wayland" --virtual --xwayland --width 1280 --height 1024 --socket "$socket" \
        >"$work/compositor.log" 2>&1 &
    compositor_pid=$!
    ;;
*) echo "FAIL: unknown desktop $desktop"; exit 1 ;;
esac
export WAYLAND_DISPLAY=$socket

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

# The XWayland display, for the launcher to see as a session's DISPLAY.
display=$(ps -o args= --ppid "$compositor_pid" | sed -n 's/^[^ ]*Xwayland \(:[0-9]*\).*/\1/p' | head -n1)
echo "XWayland: ${display:-none}"

behind=32,96,160 behind2=160,96,32
# Waits until the screen shows colour C at x,y: wait_color X Y C [TRIES]; takes shot "w".
wait_color() {
    for _ in $(seq "${4:-40}"); do
        drv shot w && drv pixel w "$1" "$2" && [ "$result" = "$3" ] && return 0
        sleep 0.25
    done
    return 1
}

# --- The backdrop, a window of known colour over the whole screen, behind the game.
mkfifo "$work/backdrop.in"
QT_QPA_PLATFORM=wayland "$backdrop" <"$work/backdrop.in" >"$work/backdrop.log" 2>&1 &
backdrop_pid=$!
exec 5>"$work/backdrop.in"
shown=1
for _ in $(seq 8); do
    # GNOME starts in the overview: Escape leaves it.
    [ "$desktop" = gnome ] && drv tap escape
    wait_color 640 600 "$behind" 20 && { shown=0; break; }
done
check_shot "the backdrop fills the screen ($(elapsed))" $shown w
[ $shown -eq 0 ] || tail -n 30 "$work/compositor.log"

# --- The game, from the launcher, as a menu of this desktop starts it.
game_env=(PATH=/usr/bin:/bin HOME="$work/player" XDG_RUNTIME_DIR="$runtime"
          WAYLAND_DISPLAY="$socket" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
          LANG=C.UTF-8)
[ -n "$display" ] && game_env+=(DISPLAY="$display")
mkdir -p "$work/player"
if [ -n "$stand_in" ]; then
    env -i "${game_env[@]}" QT_QPA_PLATFORM=wayland ASAN_OPTIONS=detect_leaks=0 "$stand_in" \
        >"$work/game.log" 2>&1 &
elif [ "${ZALINDO_TEST_FORCE_WAYLAND:-}" = 1 ]; then
    env -i "${game_env[@]}" QT_QPA_PLATFORM=wayland "$root/usr/games/zalindo" >"$work/game.log" 2>&1 &
else
    env -i "${game_env[@]}" "$root/usr/games/zalindo" >"$work/game.log" 2>&1 &
fi
game_pid=$!
found=1
for _ in $(seq 120); do
    drv shot s && drv -q locate s && { found=0; break; }
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.25
done
check "the game's window comes up and its panel is drawn ($(elapsed))" $found
if [ $found -ne 0 ]; then
    drv save s "$work/failed.png"
    cat "$work/game.log"
    exit 1
fi
read -r gx gy <<<"$result"
echo "game window at $gx,$gy"
grep -q libqwayland "/proc/$game_pid/maps"
check "the game runs on Qt's Wayland platform" $?
drv pixel s $((gx + 350)) $((gy + 300)) && [ "$result" = 255,255,255 ]
check_shot "the arena is drawn ($result)" $? s

# Shares of a rectangle of the window (x y w h, window coordinates) in a colour, in shot NAME.
share_of() { # name x y w h colour
    drv share "$1" $((gx + $2)) $((gy + $3)) "$4" "$5" "$6" && echo "$result"
}
# Polls the screen until the rectangle is all of the colour: all_of X Y W H COLOUR [TRIES].
all_of() {
    local s
    for _ in $(seq "${6:-12}"); do
        drv shot p || return 1
        s=$(share_of p "$1" "$2" "$3" "$4" "$5")
        [ "$s" = 1.0000 ] && return 0
        sleep 0.1
    done
    drv pixel p $((gx + $1 + $3 / 2)) $((gy + $2 + $4 / 2))
    echo "  (share of $5: ${s:-none}; the middle shows $result)"
    return 1
}
strip=(8 513 684 19) # the strip away from its ends, where a compositor may draw a shadow

# --- The strip shows the backdrop, live: it follows the backdrop's new colour.
all_of "${strip[@]}" "$behind" 20
check_shot "the strip shows the window behind ($behind)" $? p
echo swap >&5
all_of "${strip[@]}" "$behind2" 20
check_shot "the strip follows the window behind when it changes colour ($behind2)" $? p
drv pixel p $((gx + 350)) $((gy + 300)) && [ "$result" = 255,255,255 ]
check_shot "the arena is still drawn over the window behind" $? p

# A click on the easy square (the difficulty it already has) gives the game the keyboard focus,
# as a new window need not have it; it neither moves the window nor changes anything.
focus_game() { drv move $((gx + 420)) $((gy + 596)) && drv press left && drv release left; }
focus_game

# --- Ctrl+D: the panel's area shows the window behind at once; Ctrl+D again brings the panel.
drv tap ctrl+d
all_of 8 540 684 130 "$behind2" 12
check_shot "Ctrl+D: where the panel was shows the window behind at once" $? p
drv pixel p $((gx + 350)) $((gy + 300)) && [ "$result" = 255,255,255 ]
check_shot "Ctrl+D: the arena stays drawn" $? p
drv tap ctrl+d
back=1
for _ in $(seq 12); do
    drv shot p && drv -q locate p && [ "$result" = "$gx $gy" ] && { back=0; break; }
    sleep 0.1
done
check_shot "Ctrl+D again: the panel is drawn again" $back p

# Waits until the window has moved by dx,dy from x,y: moved_by X Y DX DY. The compositor moves
# the window with the pointer from where the move began, which may be a few pixels into the drag.
moved_by() {
    local x=$1 y=$2 dx=$3 dy=$4 nx ny
    for _ in $(seq 30); do
        if drv shot m && drv -q locate m; then
            read -r nx ny <<<"$result"
            awk -v mx=$((nx - x)) -v my=$((ny - y)) -v dx="$dx" -v dy="$dy" 'BEGIN{
                ok = (mx * dx >= 0 && my * dy >= 0 && (dx - mx) ^ 2 <= 16 ^ 2 && (dy - my) ^ 2 <= 16 ^ 2)
                exit !ok}' && { echo "  window moved by $((nx - x)),$((ny - y))"; return 0; }
        fi
        sleep 0.1
    done
    echo "  (window at ${nx:-?},${ny:-?})"
    return 1
}
# drag BUTTON X Y DX DY: press at x,y, move there by dx,dy in steps, release.
drag() {
    local b=$1 x=$2 y=$3 dx=$4 dy=$5
    drv move "$x" "$y" && drv press "$b"
    sleep 0.2
    for step in 1 2 3 4 5 6 7 8; do
        drv move $((x + dx * step / 8)) $((y + dy * step / 8))
        sleep 0.03
    done
    sleep 0.2
    drv release "$b"
}

# stays_put BUTTON: after the drag, the pointer moves on over the arena; the window stays.
stays_put() {
    local still=1
    for step in 1 2 3 4; do
        drv move $((gx + 200 + 20 * step)) $((gy + 545 - 60 * step))
        sleep 0.05
    done
    sleep 0.3
    drv shot m && drv locate m && [ "$result" = "$gx $gy" ] && still=0
    check_shot "after the drag with the $1 button the window stays put" $still m
    if [ $still -ne 0 ]; then
        # A move still under way (the window on the pointer) ends with a click: the next
        # checks start from wherever the window is then.
        drv press left && drv release left
        sleep 0.3
        drv shot m && drv locate m && read -r gx gy <<<"$result"
    fi
}

# --- A left drag on the panel moves the window.
drag left $((gx + 200)) $((gy + 545)) 60 40
moved_by "$gx" "$gy" 60 40
check_shot "a left drag on the panel moves the window by the drag" $? m
drv locate m && read -r gx gy <<<"$result"
stays_put left

# --- A right click on the panel opens the menu at the pointer; Escape closes it.
drv shot before
px=$((gx + 200)) py=$((gy + 560))
drv move "$px" "$py" && drv press right && drv release right
menu=1
for _ in $(seq 20); do
    # The menu's frame and captions, right below the pointer, in any style.
    drv shot menu && drv differ before menu "$px" "$py" 120 60 &&
        awk -v s="$result" 'BEGIN{exit !(s > 0.02)}' && { menu=0; break; }
    sleep 0.1
done
check_shot "a right click on the panel opens the menu at the pointer" $menu menu
drv tap escape
closed=1
for _ in $(seq 20); do
    drv shot after && drv differ before after $((px - 10)) $((py - 10)) 200 200 &&
        [ "$result" = 0.0000 ] && { closed=0; break; }
    sleep 0.1
done
check_shot "Escape closes the menu" $closed after
# A menu left open would take the next press: a click on the easy square closes it.
[ $closed -eq 0 ] || { focus_game; sleep 0.3; }

# --- A right drag on the panel moves the window.
drag right $((gx + 200)) $((gy + 545)) -60 -40
moved_by "$gx" "$gy" -60 -40
check_shot "a right drag on the panel moves the window by the drag" $? m
drv locate m && read -r gx gy <<<"$result"
stays_put right

# --- A press on the moving ball scores. Start, pause with the ball in the arena, find it, and
# press it right as the game resumes (it moves 5 pixels every 10 ms).
score=(297 585 71 23) # inside the blue score box
ball_in_arena() { # [-q] shot -> the ball's fill (black) found well inside the arena: "x y w h"
    local q=()
    [ "$1" = -q ] && { q=(-q); shift; }
    drv "${q[@]}" box "$1" $((gx + 6)) $((gy + 6)) 688 498 0,0,0
}
scored=1
for attempt in 1 2 3; do
    drv tap ctrl+s
    ax= ay=
    for _ in $(seq 20); do drv shot b && ball_in_arena -q b && break; sleep 0.1; done
    read -r ax ay _ <<<"$result"
    drv tap ctrl+s
    sleep 0.2
    drv shot b0 && ball_in_arena b0 || continue
    read -r bx by bw bh <<<"$result"
    # Aimed a little ahead, where it was heading: it is under the pointer for longer.
    ahead_x=$(((bx > ${ax:-$bx}) - (bx < ${ax:-$bx}))) ahead_y=$(((by > ${ay:-$by}) - (by < ${ay:-$by})))
    echo "  ball at $bx,$by (${bw}x$bh), heading $ahead_x,$ahead_y"
    drv move $((bx + bw / 2 + ahead_x * bw / 5)) $((by + bh / 2 + ahead_y * bh / 5))
    drv tap ctrl+s && drv press left && drv release left && drv tap ctrl+s
    sleep 0.2
    drv shot b1 && drv differ b0 b1 $((gx + score[0])) $((gy + score[1])) "${score[2]}" "${score[3]}" &&
        [ "$result" != 0.0000 ] && { scored=0; break; }
done
check_shot "a press on the ball scores (the score box changed, attempt $attempt)" $scored b1

# --- A press on the strip reaches the window behind. (It may raise that window over the game,
# so it comes last; the backdrop then leaves, and a press on the panel gives the game the focus.)
presses=$(grep -c '^press' "$work/backdrop.log")
drv move $((gx + 350)) $((gy + 522)) && drv press left && drv release left
reached=1
for _ in $(seq 20); do
    [ "$(grep -c '^press' "$work/backdrop.log")" -gt "$presses" ] && { reached=0; break; }
    sleep 0.1
done
check "a press on the strip reaches the window behind" $reached
echo quit >&5
exec 5>&-
for _ in $(seq 40); do kill -0 "$backdrop_pid" 2>/dev/null || break; sleep 0.1; done
focus_game

# --- Ctrl+Q ends the game with exit code 0.
sleep 0.3
drv tap ctrl+q
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$game_pid" 2>/dev/null; then
    check "Ctrl+Q ends the game" 1
else
    wait "$game_pid"
    check "Ctrl+Q ends the game with exit code 0" $?
    game_pid=
fi
echo "took $(elapsed)"

[ "$fail" -eq 0 ] || { echo "--- game log"; cat "$work/game.log"; echo "--- compositor log"; tail -n 20 "$work/compositor.log"; }
exit "$fail"
