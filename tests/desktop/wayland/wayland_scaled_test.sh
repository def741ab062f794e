#!/usr/bin/env bash
# The installed game natively on a Wayland desktop at a scale factor (QT_SCALE_FACTOR), over a
# window of known colour, as wayland_test.sh starts them (lib.sh). Checks:
#  - the window is 700 x 675 scaled;
#  - the strip between arena and panel shows the window behind in every row that lies wholly in
#    it, and no pixel of the window is drawn in the key colour (no seam where the see-through
#    parts meet the drawn ones);
#  - a press on the panel (the easy square, far from the window's top-left) goes to the game;
#  - with the panel hidden (Ctrl+D), its whole area shows the window behind, the arena stays;
#  - a press on the (scaled) ball scores; Ctrl+Q ends the game with exit code 0.
# Needs root, as wayland_test.sh.
# Usage: wayland_scaled_test.sh gnome|kwin DEB_DIR DESKTOP_DRIVER BACKDROP --scale S
#        [--stand-in PROGRAM]
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../support/wayland.sh"
own_mount_namespace 77 "$0" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
screen_w=1600 screen_h=1440 # room for the window at scale 2
wayland_start "$@"
gw=$(f 700) gh=$(f 675)

# The window's size: where the drawn parts end, along the arena's top and the panel's bottom.
drv box first "$gx" "$gy" $((gw + 8)) $((gh + 8)) 0,0,0
read -r _ _ bw bh <<<"$result"
[ "$bw" -eq "$gw" ] && [ "$bh" -ge "$gh" ] && [ "$bh" -le "$(c 675)" ]
check_shot "the window is 700 x 675 scaled by $scale (${bw}x$bh)" $? first

no_key_color() { # shot
    drv share "$1" "$gx" "$gy" "$gw" "$gh" 255,0,255 && [ "$result" = 0.0000 ]
}
# --- The strip: every row wholly inside it shows the window behind; nothing is fuchsia.
strip_top=$(c 510) strip_bottom=$(f 535)
drv share first "$gx" $((gy + strip_top)) "$gw" $((strip_bottom - strip_top)) "$behind"
check_shot "the strip (rows $strip_top..$((strip_bottom - 1))) shows the window behind ($result)" \
    "$([ "$result" = 1.0000 ]; echo $?)" first
no_key_color first
check_shot "no pixel of the window shows the key colour ($result)" $? first
drv pixel first $((gx + $(f 350))) $((gy + $(f 300))) && [ "$result" = 255,255,255 ] &&
    drv pixel first $((gx + $(f 420))) $((gy + $(f 596))) && [ "$result" = 0,255,0 ]
check_shot "the arena and the easy square are drawn" $? first

# --- A press on the drawn panel goes to the game, not to the window behind (the part of the
# window that takes input is scaled too); the press on the easy square gives the game the focus.
presses=$(grep -c '^press' "$work/backdrop.log")
focus_game
sleep 0.5
[ "$(grep -c '^press' "$work/backdrop.log")" -eq "$presses" ]
check "a press on the easy square goes to the game, not to the window behind" $?

# --- The hidden panel shows the window behind over its whole area.
drv tap ctrl+d
panel_top=$(c 535)
hidden=1
deadline 3
while in_time; do
    drv shot h && drv share h "$gx" $((gy + panel_top)) "$gw" $((gh - panel_top)) "$behind" &&
        [ "$result" = 1.0000 ] && { hidden=0; break; }
    sleep 0.1
done
check_shot "the hidden panel shows the window behind (${result:-none})" $hidden h
no_key_color h
check_shot "with the panel hidden no pixel shows the key colour ($result)" $? h
drv pixel h $((gx + $(f 350))) $((gy + $(f 300))) && [ "$result" = 255,255,255 ]
check_shot "the arena is still drawn" $? h
drv tap ctrl+d
deadline 3
while in_time; do drv shot p && drv -q locate p "$scale" && break; sleep 0.1; done

# --- A press on the ball scores; Ctrl+Q ends the game.
press_ball
ctrl_q_ends
wayland_end
