#!/usr/bin/env bash
# The game in a real X window (Xvfb), driven with xdotool, under a window manager of its own
# (or none): a desktop of one known colour behind it and a desktop panel on the left that makes
# the work area smaller than the screen. Checks:
#  - the window comes up centred on the screen (not on the work area);
#  - the strip between arena and panel shows the window behind and passes presses to it, while
#    the game's own pixels are drawn;
#  - typing in the name edit, a click on a difficulty square, typing on: every letter is kept;
#  - a right click on the panel and on the idle arena opens the menu and leaves the window where
#    it was; right and middle drags move it (the right one then opens the menu), as does a left
#    drag;
#  - the high-score and about windows come up centred on the screen and come back where left;
#  - Ctrl+Q ends the program with exit code 0.
# Usage: real_window_test.sh GAME CLICK_TARGET none|openbox|xfwm4|kwin|mutter
source "$(dirname "${BASH_SOURCE[0]}")/../../support/x11.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
set -uo pipefail
game=$(realpath "$1") # started in the scratch folder
target=$2
wm=$3
echo "window manager: $wm"

start_xvfb
start_wm "$wm"
screen_w=1024 screen_h=768 dock_w=100

# The desktop: a window of the known colour over all but the panel's strip, and the panel.
start_target "$target" "$dock_w" 0 $((screen_w - dock_w)) "$screen_h" --dock "$dock_w"
dock=$(wait_for_window click-target-dock) || { echo "FAIL: the panel did not start"; exit 1; }
if [ "$wm" != none ]; then
    xprop -id "$dock" -f _NET_WM_STRUT 32c -set _NET_WM_STRUT "$dock_w,0,0,0"
    xprop -id "$dock" -f _NET_WM_STRUT_PARTIAL 32c \
        -set _NET_WM_STRUT_PARTIAL "$dock_w,0,0,0,0,$((screen_h - 1)),0,0,0,0,0,0"
    for _ in $(seq 100); do
        xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= $dock_w, " && break
        sleep 0.05
    done
    xprop -root _NET_WORKAREA | grep -q "= $dock_w, "
    check "the desktop panel leaves a work area smaller than the screen" $?
fi

start_game "$game"
wait_drawn "$wid" || echo "the window was not shown drawn within 30 s"
read -r gx gy < <(window_pos "$wid")
echo "game window at $gx,$gy"

# --- Centred on the screen, not on the work area.
[ "$gx" -eq $(((screen_w - 700) / 2)) ] && [ "$gy" -eq $(((screen_h - 675) / 2)) ]
check "the main window is centred on the screen" $?

# --- The see-through strip shows the window behind; the game's own pixels are drawn.
check_strip_and_drawn "$work/s1" "$gx" "$gy"

xdotool mousemove $((gx + 350)) $((gy + 522)) click 1
sleep 0.3
grep -q "press $((gx + 350)) $((gy + 522))" "$work/target.log"
check "a press on the see-through strip reaches the window behind" $?

# --- Typing, a click on the medium square, typing on: every letter lands in the name edit.
xdotool mousemove $((gx + 500)) $((gy + 652)) click 1
sleep 0.3
[ "$wm" = none ] && xdotool windowfocus "$wid"
sleep 0.2
xdotool key End
xdotool type --delay 30 "Ana"
xdotool mousemove $((gx + 460)) $((gy + 596)) click 1
sleep 0.3
xdotool type --delay 30 "Marko"
xdotool key Home shift+End ctrl+c
for _ in $(seq 40); do grep -q "^clipboard" "$work/target.log" && break; sleep 0.05; done
grep -q "^clipboard \[NepoznatiAnaMarko\]" "$work/target.log"
check "typing, a click on a difficulty square, typing on keeps every letter" $?
grep "^clipboard" "$work/target.log" | tail -n1
shot "$work/s2"
[ "$(pixel "$work/s2" $((gx + 449)) $((gy + 596)))" = "0,0,0" ]
check "the click selected the medium square" $?

# --- A right click on the panel or the idle arena opens the menu; the window stays put.
menu_opened() { # windows before the click -> whether the menu came up; closes it again
    wait_visible_count "$game_pid" $(($1 + 1)) || return 1
    xdotool key Escape
    wait_visible_count "$game_pid" "$1"
}
for spot in "panel 200 541" "arena 350 300"; do
    read -r name x y <<<"$spot"
    read -r gx gy < <(window_pos "$wid")
    n=$(visible_windows "$game_pid")
    xdotool mousemove $((gx + x)) $((gy + y)) click 3
    menu_opened "$n"
    check "a right click on the $name opens the menu" $?
    # Move about and click the desktop: the window must not follow.
    for step in 1 2 3 4 5; do
        xdotool mousemove $((gx + x + step * 20)) $((gy + y + step * 12))
        sleep 0.05
    done
    xdotool mousemove $((gx - 30)) $((gy + 200)) click 1
    sleep 0.4
    [ "$(window_pos "$wid")" = "$gx $gy" ]
    check "after a right click on the $name the window stays put" $?
done

# --- Drags on the panel move the window with every button; the right one opens the menu.
# Down and back up, so that the window stays on the screen (some managers keep it there).
for drag in "3 50 30" "2 -50 -30" "1 50 30"; do
    read -r b dx dy <<<"$drag"
    read -r gx gy < <(window_pos "$wid")
    n=$(visible_windows "$game_pid")
    drag "$b" $((gx + 200)) $((gy + 541)) "$dx" "$dy"
    read -r nx ny < <(window_pos "$wid")
    [ "$nx" -eq $((gx + dx)) ] && [ "$ny" -eq $((gy + dy)) ]
    check "a drag with button $b on the panel moves the window by the drag ($gx,$gy -> $nx,$ny)" $?
    if [ "$b" -eq 3 ]; then
        menu_opened "$n"
        check "the right button's release after the drag opens the menu" $?
    fi
    xdotool mousemove $((nx - 30)) $((ny + 200))
    sleep 0.3
    [ "$(window_pos "$wid")" = "$nx $ny" ]
    check "after the drag with button $b the window stays put" $?
done

# --- The high-score and about windows come up centred on the screen, then where they were left.
# The client area is centred; a window manager may put its frame's corner
# where the client area was asked to go (the frame's size is not known before the first showing),
# which leaves the window up to a title bar lower. The panel on the left moves the work area's
# centre 50 pixels to the right of the screen's.
centred() { # wid
    local x y w h
    read -r x y < <(window_pos "$1")
    read -r w h < <(window_size "$1")
    local cx=$((x + w / 2)) cy=$((y + h / 2))
    echo "  client centre $cx,$cy"
    [ $((cx - screen_w / 2)) -ge -8 ] && [ $((cx - screen_w / 2)) -le 8 ] &&
        [ $((cy - screen_h / 2)) -ge -1 ] && [ $((cy - screen_h / 2)) -le 40 ]
}
focus_game() { # a click on the "Opcije" label: it neither moves the window nor takes the focus
    read -r gx gy < <(window_pos "$wid")
    xdotool mousemove $((gx + 555)) $((gy + 552)) click 1
    sleep 0.3
    [ "$wm" = none ] && xdotool windowfocus "$wid"
    sleep 0.2
}
open_dialog() { # key title -> wid
    focus_game
    xdotool key "$1"
    wait_for_window "$2"
}
close_dialog() { # wid title
    if [ "$2" = HighScore ]; then
        [ "$wm" = none ] && xdotool windowfocus "$1"
        sleep 0.2
        xdotool key Return
    else
        local x y
        read -r x y < <(window_pos "$1")
        xdotool mousemove $((x + 20)) $((y + 20)) click 1
    fi
    window_gone "$1"
}
for dialog in "ctrl+f HighScore" "ctrl+a O programu"; do
    read -r key title <<<"$dialog"
    d=$(open_dialog "$key" "$title") || { check "$title opens" 1; continue; }
    sleep 0.5
    centred "$d"
    check "the $title window comes up centred on the screen" $?
    xdotool windowmove "$d" 150 100
    sleep 0.5
    read -r px py < <(window_pos "$d")
    close_dialog "$d" "$title"
    check "the $title window closes" $?
    d=$(open_dialog "$key" "$title") || { check "$title opens again" 1; continue; }
    sleep 0.5
    [ "$(window_pos "$d")" = "$px $py" ]
    check "the $title window comes back where it was left ($px,$py)" $?
    close_dialog "$d" "$title" >/dev/null
done

# --- Ctrl+Q ends the program cleanly.
focus_game
ctrl_q_ends "$game_pid"

[ "$fail" -eq 0 ] || { echo "--- game log"; cat "$work/game.log"; echo "--- wm log"; tail -n 20 "$work/wm.log" 2>/dev/null; }
exit "$fail"
