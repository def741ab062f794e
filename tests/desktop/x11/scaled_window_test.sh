#!/usr/bin/env bash
# The game in a real X window at a scale factor (QT_SCALE_FACTOR), over a desktop of known colour:
#  - the strip between arena and panel shows the desktop in every row that lies wholly in it, and
#    no pixel of the window is drawn in the key colour (no seam where the see-through parts meet);
#  - with the panel hidden, its whole area shows the desktop;
#  - a press on the (scaled) ball still scores.
# Usage: scaled_window_test.sh GAME CLICK_TARGET SCALE
source "$(dirname "${BASH_SOURCE[0]}")/../../support/x11.sh"
set -uo pipefail
game=$(realpath "$1") # started in the scratch folder
target=$2
scale=$3
echo "scale factor: $scale"

screen_w=1600 screen_h=1440
start_xvfb "${screen_w}x${screen_h}"
start_target "$target" 0 0 "$screen_w" "$screen_h"

start_game env QT_SCALE_FACTOR="$scale" "$game"
wait_drawn "$wid" || echo "the window was not shown drawn within 30 s"
xdotool windowfocus "$wid"
read -r gx gy < <(window_pos "$wid")
read -r gw gh < <(window_size "$wid")
echo "game window at $gx,$gy, $gw x $gh"
[ "$gw" -eq "$(f 700)" ] && [ "$gh" -ge "$(f 675)" ] && [ "$gh" -le "$(c 675)" ]
check "the window is 700 x 675 scaled by $scale" $?

no_key_color() { # shot
    is_zero "$(share "$1" "$gx" "$gy" "$gw" "$gh" "#FF00FF")"
}

# --- The strip: every row wholly inside it shows the desktop, and nothing is drawn in fuchsia.
shot "$work/s1"
strip_top=$(c 510) strip_bottom=$(f 535)
share=$(share "$work/s1" "$gx" $((gy + strip_top)) "$gw" $((strip_bottom - strip_top)) "$behind_hex")
is_one "$share"
check "the strip (rows $strip_top..$((strip_bottom - 1))) shows the desktop ($share)" $?
no_key_color "$work/s1"
check "no pixel of the window shows the key colour" $?
[ "$(pixel "$work/s1" $((gx + $(f 350))) $((gy + $(f 300))))" = "255,255,255" ] &&
    [ "$(pixel "$work/s1" $((gx + $(f 420))) $((gy + $(f 596))))" = "0,255,0" ]
check "the arena and the easy square are drawn" $?

# --- The hidden panel shows the desktop over its whole area.
xdotool key ctrl+d
sleep 0.5
shot "$work/s2"
panel_top=$(c 535)
share=$(share "$work/s2" "$gx" $((gy + panel_top)) "$gw" $((gh - panel_top)) "$behind_hex")
is_one "$share"
check "the hidden panel shows the desktop ($share)" $?
no_key_color "$work/s2"
check "with the panel hidden no pixel shows the key colour" $?
[ "$(pixel "$work/s2" $((gx + $(f 350))) $((gy + $(f 300))))" = "255,255,255" ]
check "the arena is still drawn" $?
xdotool key ctrl+d
sleep 0.5

# --- A press on the ball scores.
press_ball

ctrl_q_ends "$game_pid"

[ "$fail" -eq 0 ] || { echo "--- game log"; cat "$work/game.log"; }
exit "$fail"
