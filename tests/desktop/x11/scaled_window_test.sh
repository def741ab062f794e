#!/usr/bin/env bash
# The game in a real X window at a scale factor (QT_SCALE_FACTOR), over a desktop of known colour:
#  - the strip between arena and panel shows the desktop in every row that lies wholly in it, and
#    no pixel of the window is drawn in the key colour (no seam where the see-through parts meet);
#  - with the panel hidden, its whole area shows the desktop;
#  - a press on the (scaled) ball still scores.
# Usage: scaled_window_test.sh GAME CLICK_TARGET SCALE
here=$(dirname "$0")
source "$here/../../../scripts/xvfb.sh"
source "$here/lib.sh"
set -uo pipefail
game=$1
target=$2
scale=$3
work=$(mktemp -d)
cleanup() {
    kill "${game_pid:-}" "${target_pid:-}" "${xvfb_pid:-}" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
echo "scale factor: $scale"

screen_w=1600 screen_h=1440
start_xvfb "$work" "$work/xvfb.log" "${screen_w}x${screen_h}" || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=$xvfb_display QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0
"$target" 0 0 "$screen_w" "$screen_h" >"$work/target.log" 2>&1 &
target_pid=$!
wait_for_window click-target >/dev/null || { echo "FAIL: click target did not start"; exit 1; }

cd "$work"
QT_SCALE_FACTOR=$scale "$game" >"$work/game.log" 2>&1 &
game_pid=$!
wid=$(wait_for_window Zalindo) || { echo "FAIL: the game's window did not appear"; cat "$work/game.log"; exit 1; }
wait_drawn "$wid" "$scale" || echo "the window was not shown drawn within 30 s"
xdotool windowfocus "$wid"
read -r gx gy < <(window_pos "$wid")
read -r gw gh < <(window_size "$wid")
echo "game window at $gx,$gy, $gw x $gh"
# Layout pixels to screen pixels, rounded down (f) or up (c).
f() { awk -v v="$1" -v s="$scale" 'BEGIN{printf "%d", v * s}'; }
c() { awk -v v="$1" -v s="$scale" 'BEGIN{x = v * s; printf "%d", (x == int(x)) ? x : int(x) + 1}'; }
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

# --- A press on the ball scores. Start, let the ball come into the arena, pause, find it.
xdotool key ctrl+s
sleep 0.8
xdotool key ctrl+s
sleep 0.3
shot "$work/s3"
box="$(f 73)x$(f 25)+$((gx + $(f 296)))+$((gy + $(f 584)))"
"$im" "$work/s3.png" -crop "$box" +repage "$work/score0.png"
inset=$(c 4)
read -r bw bh bx by < <("$im" "$work/s3.png" \
    -crop "$((gw - 2 * inset))x$(($(f 510) - 2 * inset))+$((gx + inset))+$((gy + inset))" +repage \
    -fill white +opaque black -trim -format '%w %h %X %Y' info: | tr -d '+')
echo "ball (fill) ${bw}x${bh} at $bx,$by in the arena"
[ "$bw" -ge "$(f 20)" ] && [ "$bh" -ge "$(f 20)" ]
check "the paused ball is in the arena" $?
xdotool mousemove $((gx + inset + bx + bw / 2)) $((gy + inset + by + bh / 2))
# Resume and press at once, before the ball has gone far.
xdotool key ctrl+s click 1
sleep 0.3
xdotool key ctrl+s
sleep 0.3
shot "$work/s4"
"$im" "$work/s4.png" -crop "$box" +repage "$work/score1.png"
diff=$(compare -metric AE "$work/score0.png" "$work/score1.png" null: 2>&1)
[ "${diff%% *}" != 0 ]
check "a press on the ball scores (the score display changed: $diff pixels)" $?

ctrl_q_ends "$game_pid"

[ "$fail" -eq 0 ] || { echo "--- game log"; cat "$work/game.log"; }
exit "$fail"
