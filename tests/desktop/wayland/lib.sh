# shellcheck shell=bash
# The Wayland tests' start and end (sourced after tests/support/wayland.sh, inside the mount
# namespace the test made for itself): the installed game started by the installed launcher on a
# headless desktop, over the backdrop.

# wayland_start DESKTOP DEB_DIR DRIVER BACKDROP [--stand-in PROGRAM] [--scale S]
#   starts the desktop 1280 x 1024 (screen_w, screen_h may ask for more), the backdrop, and the
#   game, and finds the game's window: sets gx gy (its top-left on the screen), game_pid and
#   scale (the scale factor, QT_SCALE_FACTOR; 1 unless given). Exits the test when something
#   does not come up. --stand-in runs PROGRAM (tests/desktop/wayland/StandIn.cpp) in place of
#   the installed game, to show that the checks pass for a window that floats as the game should.
# ZALINDO_WAYLAND_SHOTS=DIR keeps the screenshot a failed check looked at, as DIR/failed-N.png.
wayland_start() {
    desktop=$1 deb=$(ls "$2"/zalindo_*.deb | head -n1) driver=$3 backdrop=$4
    shift 4
    stand_in= scale=1
    while [ $# -gt 0 ]; do
        case $1 in
        --stand-in) stand_in=$2 ;;
        --scale) scale=$2 ;;
        esac
        shift 2
    done
    echo "desktop: $desktop${stand_in:+ (stand-in: $stand_in)}, scale $scale"
    root=$work/root
    dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
    wayland_desktop "$desktop" "$driver"
    wayland_backdrop "$backdrop"

    # --- The game, from the launcher, as a menu of this desktop starts it.
    game_env=(PATH=/usr/bin:/bin HOME="$work/player" XDG_RUNTIME_DIR="$runtime"
              WAYLAND_DISPLAY="$socket" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
              LANG=C.UTF-8)
    [ -n "$display" ] && game_env+=(DISPLAY="$display")
    [ -n "$xauthority" ] && game_env+=(XAUTHORITY="$xauthority")
    mkdir -p "$work/player"
    [ "$scale" = 1 ] || game_env+=(QT_SCALE_FACTOR="$scale")
    if [ -n "$stand_in" ]; then
        env -i "${game_env[@]}" QT_QPA_PLATFORM=wayland ASAN_OPTIONS=detect_leaks=0 "$stand_in" \
            >"$work/game.log" 2>&1 &
    else
        env -i "${game_env[@]}" "$root/usr/games/zalindo" >"$work/game.log" 2>&1 &
    fi
    game_pid=$!
    stop_at_exit game_pid
    wait_for_game "$game_pid"
    found=$?
    check_shot "the game's window comes up and its panel is drawn ($(elapsed))" $found first
    [ $found -eq 0 ] || { cat "$work/game.log"; exit 1; }
    echo "game window at $gx,$gy"
}

# wayland_end: the test's time and, when a check failed, the logs; exits with the test's status.
wayland_end() {
    echo "took $(elapsed)"
    if [ "$fail" -ne 0 ]; then
        echo "--- game log"
        cat "$work/game.log"
        echo "--- compositor log"
        tail -n 20 "$work/compositor.log"
    fi
    exit "$fail"
}
