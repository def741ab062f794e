#!/usr/bin/env bash
# The game from the unpacked package, started the way the menu starts it (through the launcher,
# with a WAYLAND_DISPLAY that names no compositor, so the launcher's first choice, Qt's Wayland
# platform, can't start), on Xvfb in a fresh home: its window appears and is drawn, it runs in
# the new data folder with the cursor copied there, and on X; a screenshot is
# kept for a look. With a window manager named (see start_wm in tests/support/x11.sh), under that
# manager; a desktop of known colour lies behind the game either way.
# Usage: window_test.sh <folder with the .deb> <source folder> <screenshot.png> <click_target>
#        [none|openbox|xfwm4|kwin|mutter]
source "$(dirname "${BASH_SOURCE[0]}")/../support/x11.sh"
set -uo pipefail
deb=$(ls "$1"/zalindo_*.deb | head -n1)
src=$2
shot=$3
target=$4
wm=${5:-none}
root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }

start_xvfb
echo "window manager: $wm"
start_wm "$wm"
start_target "$target" 0 0 1024 768

# A player's session: nothing of the test environment (offscreen platform, sanitizer options),
# and no session bus to start one for the test's display (see tests/support/x11.sh).
home=$work/home
mkdir -p "$home"
start_game env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$DISPLAY" \
    WAYLAND_DISPLAY=wayland-zalindo-test DBUS_SESSION_BUS_ADDRESS=disabled: LANG=C.UTF-8 \
    "$root/usr/games/zalindo"
wait_drawn "$wid" || echo "the window was not shown drawn within 30 s"

# The launcher execs the game, so its process is the game.
data=$home/.local/share/zalindo
[ "$(readlink "/proc/$game_pid/exe")" = "$root/usr/libexec/zalindo/zalindo" ]
check "the game runs from usr/libexec/zalindo" $?
[ "$(readlink "/proc/$game_pid/cwd")" = "$data" ]
check "the game runs in ~/.local/share/zalindo" $?
cmp -s "$data/Meta.ani" "$src/assets/Meta.ani"
check "the data folder holds the shipped cursor" $?
tr '\0' '\n' <"/proc/$game_pid/environ" | grep -qx 'QT_QPA_PLATFORM=wayland;xcb'
check "with no compositor at WAYLAND_DISPLAY the game falls back to X" $?

# What the screen shows at fixed points of the window: the three difficulty squares and the blue
# score box (the panel is drawn), and the see-through strip above the panel (the colour key).
eval "$(xdotool getwindowgeometry --shell "$wid")"
shot "$work/shot"
rgb() { pixel "$work/shot" $((X + $1)) $((Y + $2)); }
for spot in "green square|420|596|0,255,0" "orange square|460|596|255,128,0" \
            "red square|500|596|255,0,0" "score box|300|604|0,0,255"; do
    IFS='|' read -r name x y expected <<<"$spot"
    [ "$(rgb "$x" "$y")" = "$expected" ]
    check "the screen shows the $name ($expected) at $x,$y" $?
done
[ "$(rgb 350 522)" = "$behind_rgb" ] && [ "$(rgb 350 300)" = "255,255,255" ]
check "the strip above the panel shows the desktop behind, the arena is drawn" $?

mkdir -p "$(dirname "$shot")"
"$im" "$work/shot.png" -crop $((WIDTH + 40))x$((HEIGHT + 40))+$((X - 20))+$((Y - 20)) +repage \
    "$shot" && echo "screenshot: $shot"

[ "$fail" -eq 0 ] || { echo "--- game log"; cat "$work/game.log"; }
exit "$fail"
