#!/usr/bin/env bash
# The game from the unpacked package, started the way the menu starts it (through the launcher,
# with a WAYLAND_DISPLAY that names no compositor, so the launcher's first choice, Qt's Wayland
# platform, can't start), on Xvfb in a fresh home: its window appears and is drawn, it runs in
# the new data folder with the cursor copied there, and on X; a screenshot is
# kept for a look. With a window manager named (see start_wm in scripts/xvfb.sh), under that
# manager; a desktop of known colour lies behind the game either way.
# Usage: window_test.sh <folder with the .deb> <source folder> <screenshot.png> <click_target>
#        [none|openbox|xfwm4|kwin|mutter]
source "$(dirname "$0")/../../scripts/xvfb.sh"
source "$(dirname "$0")/../desktop/x11/lib.sh"
set -uo pipefail
deb=$(ls "$1"/zalindo_*.deb | head -n1)
src=$2
shot=$3
target=$4
wm=${5:-none}
behind=$behind_rgb # the click target's colour
work=$(mktemp -d)
cleanup() {
    kill "${game_pid:-}" "${target_pid:-}" 2>/dev/null
    stop_wm
    kill "${xvfb_pid:-}" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }

start_xvfb "$work" "$work/xvfb.log" || { echo "FAIL: Xvfb did not start"; exit 1; }
display=$xvfb_display
export DISPLAY=$display
echo "window manager: $wm"
start_wm "$wm" "$work" "$work/wm.log" || { echo "FAIL: $wm did not start"; exit 1; }
QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$target" 0 0 1024 768 >"$work/target.log" 2>&1 &
target_pid=$!
for _ in $(seq 200); do
    xdotool search --onlyvisible --name '^click-target$' >/dev/null 2>&1 && break
    sleep 0.05
done

# A player's session: nothing of the test environment (offscreen platform, sanitizer options),
# and no session bus to start one for the test's display (see scripts/xvfb.sh).
home=$work/home
mkdir -p "$home"
env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$display" WAYLAND_DISPLAY=wayland-zalindo-test \
    DBUS_SESSION_BUS_ADDRESS=disabled: LANG=C.UTF-8 "$root/usr/games/zalindo" \
    >"$work/game.log" 2>&1 &
game_pid=$!

wid=""
for _ in $(seq 200); do
    wid=$(DISPLAY=$display xdotool search --onlyvisible --name '^Zalindo$' 2>/dev/null | head -n1)
    [ -n "$wid" ] && break
    sleep 0.05
done
[ -n "$wid" ]
check "the installed game's window appears" $?
[ -n "$wid" ] || { cat "$work/game.log"; exit 1; }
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
[ "$(rgb 350 522)" = "$behind" ] && [ "$(rgb 350 300)" = "255,255,255" ]
check "the strip above the panel shows the desktop behind, the arena is drawn" $?

mkdir -p "$(dirname "$shot")"
"$im" "$work/shot.png" -crop $((WIDTH + 40))x$((HEIGHT + 40))+$((X - 20))+$((Y - 20)) +repage \
    "$shot" && echo "screenshot: $shot"

[ "$fail" -eq 0 ] || { echo "--- game log"; cat "$work/game.log"; }
exit "$fail"
