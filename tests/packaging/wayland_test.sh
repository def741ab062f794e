#!/usr/bin/env bash
# The installed game where Qt's Wayland platform can't start on a Wayland desktop: the launcher
# asks for Wayland first and X second, and the game falls back to X through XWayland. A Weston
# compositor with XWayland, started by the test with a runtime folder of its own, serves the X
# display; the game is started through the installed launcher as a desktop's menu would start
# it, but with a WAYLAND_DISPLAY whose socket doesn't exist (a compositor gone, say). The game
# comes up through XWayland, takes keys (Ctrl+S starts a game) and ends with exit code 0 on
# Ctrl+Q. (Natively on Wayland the game is tested under GNOME Shell and KWin, tests/desktop/wayland.)
#
# Weston runs with its X11 back end in a window on the test's own Xvfb: its headless back end has
# no seat, so nothing could type into the game. xdotool types on the Xvfb display into Weston's
# window, and Weston passes the keys on to the focused XWayland window, as it would a keyboard's.
# Usage: wayland_test.sh <folder with the .deb>
source "$(dirname "${BASH_SOURCE[0]}")/../support/x11.sh"
set -uo pipefail
deb=$(ls "$1"/zalindo_*.deb | head -n1)
root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }

start_xvfb
outer=$xvfb_display
runtime=$work/runtime
mkdir -m 700 "$runtime"
socket=wayland-zalindo-$$
# No panel: its launchers sit where a click that Weston takes before the pointer's move would
# land, and each such click opened a terminal over the game.
printf '[core]\nidle-time=0\n\n[shell]\npanel-position=none\nlocking=false\n' >"$work/weston.ini"
env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$runtime" DISPLAY="$outer" \
    weston --config="$work/weston.ini" --backend=x11-backend.so --use-pixman \
    --width=1024 --height=768 --xwayland \
    --socket="$socket" --log="$work/weston.log" >"$work/weston.out" 2>&1 &
weston_pid=$!
# Weston goes after the game, and a moment before the display it is on.
at_exit "sleep 0.3"
stop_at_exit weston_pid
xwayland=""
for _ in $(seq 200); do
    xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" 2>/dev/null)
    [ -n "$xwayland" ] && [ -S "$runtime/$socket" ] && break
    sleep 0.05
done
[ -n "$xwayland" ]
check "Weston comes up with XWayland (on $xwayland)" $?
[ -n "$xwayland" ] || { cat "$work/weston.log"; exit 1; }
# Weston starts XWayland, and its window manager for X windows, at the first X client. Start them
# before the game, so that the game's window is never mapped before Weston manages X windows.
for _ in $(seq 400); do
    DISPLAY=$xwayland xdpyinfo >/dev/null 2>&1 && grep -q "created wm" "$work/weston.log" && break
    sleep 0.05
done

home=$work/home
mkdir -p "$home"
[ ! -e "$runtime/$socket-gone" ] || { echo "FAIL: $runtime/$socket-gone exists"; exit 1; }
DISPLAY=$xwayland start_game env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" \
    WAYLAND_DISPLAY="$socket-gone" DBUS_SESSION_BUS_ADDRESS=disabled: DISPLAY="$xwayland" \
    LANG=C.UTF-8 "$root/usr/games/zalindo"
tr '\0' '\n' <"/proc/$game_pid/environ" | grep -qx 'QT_QPA_PLATFORM=wayland;xcb'
check "the launcher asked for Wayland first and X second" $?

# A click on the game's arena gives it Weston's keyboard focus, then keys go to it. Weston's
# output on the outer display shows what a player sees: once a game runs, the ball crosses the
# arena. (Weston does not cut the window's see-through parts out: they show black.)
# Weston maps and places the window a moment after XWayland reports it, and takes clicks only
# once its shell runs (seconds on a busy machine): click until the game has the focus.
focused=""
for _ in $(seq 120); do
    read -r cx cy < <(DISPLAY=$xwayland xdotool getwindowgeometry --shell "$wid" |
        awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x + 350, y + 300}')
    DISPLAY=$outer xdotool mousemove "$cx" "$cy"
    sleep 0.1
    DISPLAY=$outer xdotool click 1
    sleep 0.3
    focused=$(DISPLAY=$xwayland xdotool getwindowfocus 2>/dev/null)
    [ "$focused" = "$wid" ] && break
done
[ "$focused" = "$wid" ]
check "a click at $cx,$cy gives the game the keyboard focus (focus: ${focused:-none}, game: $wid)" $?
# Weston takes the first key after the focus change to learn the keyboard's modifier state, so a
# lone Shift goes first.
DISPLAY=$outer xdotool key shift
sleep 0.3
DISPLAY=$outer import -window root "$work/before.png"
changed=0
for attempt in 1 2; do
    DISPLAY=$outer xdotool key ctrl+s
    for _ in $(seq 10); do
        sleep 0.3
        DISPLAY=$outer import -window root "$work/after.png"
        changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)
        changed=${changed%% *}
        [ "$changed" -gt 2000 ] 2>/dev/null && break 2
    done
    echo "no change after Ctrl+S ($attempt)"
done
[ "$changed" -gt 2000 ] 2>/dev/null
check "the game takes keys: Ctrl+S starts a game, the ball moves ($changed pixels changed)" $?

DISPLAY=$outer ctrl_q_ends "$game_pid"

[ "$fail" -eq 0 ] || { echo "--- game log"; cat "$work/game.log"; echo "--- weston log"; tail -n 20 "$work/weston.log"; }
exit "$fail"
