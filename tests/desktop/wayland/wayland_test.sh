#!/usr/bin/env bash
# The installed game natively on a Wayland desktop, GNOME Shell or KWin, each started headless by
# the test (with a runtime folder, session bus and home of its own; tests/support/wayland.sh),
# and the game started by the installed launcher with WAYLAND_DISPLAY set, as a desktop's menu
# starts it. A maximised window of known colour (backdrop) lies behind the game;
# desktop_driver takes the screenshots and sends the pointer and keys. Checks:
#  - the game comes up natively on Wayland and draws (found on the screen by its panel's colours);
#  - the strip between arena and panel shows the window behind, and follows it when it changes
#    colour (live, not a copy of what was behind when the game mapped);
#  - Ctrl+D hides the panel: its area shows the window behind at once; Ctrl+D shows it again;
#  - a left drag on the panel moves the window, and it stays put after the release; a right
#    click opens the menu at the pointer (Escape closes it); right and middle drags move the
#    window, which stays put after the release;
#  - the high-score window (Ctrl+F) comes up (under KWin centred over the game's window, being
#    transient for it); Return closes it;
#  - a press on the moving ball scores;
#  - a press on the strip reaches the window behind;
#  - Ctrl+Q ends the game with exit code 0.
# The test runs in a mount namespace of its own, where the compositor gets an empty
# /tmp/.X11-unix for its XWayland (and GNOME an empty /run/systemd, so that it looks for no
# logind); so it needs root, and is skipped (exit code 77) without.
#
# Usage: wayland_test.sh gnome|kwin DEB_DIR DESKTOP_DRIVER BACKDROP [--stand-in PROGRAM]
#   --stand-in runs PROGRAM (tests/desktop/wayland/StandIn.cpp) in place of the installed game,
#   to show that the checks pass for a window that floats as the game should.
# The game gets no QT_QPA_PLATFORM: the launcher chooses the platform, as on a player's desktop.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../support/wayland.sh"
own_mount_namespace 77 "$0" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
wayland_start "$@"
# (The launcher execs the game; should it run it as a child, that counts as well.)
native=1
for pid in "$game_pid" $(pgrep -P "$game_pid"); do
    grep -q libqwayland "/proc/$pid/maps" 2>/dev/null && native=0
done
check "the game runs on Qt's Wayland platform" $native
drv pixel first $((gx + 350)) $((gy + 300)) && [ "$result" = 255,255,255 ]
check_shot "the arena is drawn ($result)" $? first

# Shares of a rectangle of the window (x y w h, window coordinates) in a colour, in shot NAME.
share_of() { # name x y w h colour
    drv share "$1" $((gx + $2)) $((gy + $3)) "$4" "$5" "$6" && echo "$result"
}
# Polls the screen until the rectangle is all of the colour: all_of X Y W H COLOUR [SECONDS].
all_of() {
    local seen
    deadline "${6:-3}"
    while in_time; do
        drv shot p || return 1
        seen=$(share_of p "$1" "$2" "$3" "$4" "$5")
        [ "$seen" = 1.0000 ] && return 0
        sleep 0.1
    done
    drv pixel p $((gx + $1 + $3 / 2)) $((gy + $2 + $4 / 2))
    echo "  (share of $5: ${seen:-none}; the middle shows $result)"
    return 1
}
strip=(8 513 684 19) # the strip away from its ends, where a compositor may draw a shadow

# --- The strip shows the backdrop, live: it follows the backdrop's new colour.
all_of "${strip[@]}" "$behind" 5
check_shot "the strip shows the window behind ($behind)" $? p
echo swap >&5
all_of "${strip[@]}" "$behind2" 5
check_shot "the strip follows the window behind when it changes colour ($behind2)" $? p
drv pixel p $((gx + 350)) $((gy + 300)) && [ "$result" = 255,255,255 ]
check_shot "the arena is still drawn over the window behind" $? p

# A click on the easy square gives the game the keyboard focus (see focus_game in tests/support/wayland.sh).
focus_game

# --- Ctrl+D: the panel's area shows the window behind at once; Ctrl+D again brings the panel.
drv tap ctrl+d
all_of 8 540 684 130 "$behind2" 3
check_shot "Ctrl+D: where the panel was shows the window behind at once" $? p
drv pixel p $((gx + 350)) $((gy + 300)) && [ "$result" = 255,255,255 ]
check_shot "Ctrl+D: the arena stays drawn" $? p
drv tap ctrl+d
back=1
deadline 3
while in_time; do
    drv shot p && drv -q locate p && [ "$result" = "$gx $gy" ] && { back=0; break; }
    sleep 0.1
done
check_shot "Ctrl+D again: the panel is drawn again" $back p

# Waits until the window has moved by dx,dy from x,y: moved_by X Y DX DY. The compositor moves
# the window with the pointer from where the move began, which may be a few pixels into the drag.
moved_by() {
    local x=$1 y=$2 dx=$3 dy=$4 nx ny
    deadline 4
    while in_time; do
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
# Over a label, which no style draws otherwise when hovered (a colour box is), so that the
# screen is the same before the menu and after it.
px=$((gx + 40)) py=$((gy + 560))
drv move "$px" "$py" && sleep 0.3 && drv shot before
drv press right && drv release right
menu=1
deadline 3
while in_time; do
    # The menu's frame and captions, right below the pointer, in any style.
    drv shot menu && drv differ before menu "$px" "$py" 120 60 &&
        awk -v s="$result" 'BEGIN{exit !(s > 0.02)}' && { menu=0; break; }
    sleep 0.1
done
check_shot "a right click on the panel opens the menu at the pointer" $menu menu
# The compositors' test input loses the first key after the keyboard's focus moves (to the menu
# and back), as a real keyboard's does not: a lone Shift goes first each time.
drv tap shift
drv tap escape
closed=1
deadline 3
while in_time; do
    drv shot after && drv differ before after $((px - 10)) $((py - 10)) 200 200 &&
        [ "$result" = 0.0000 ] && { closed=0; break; }
    sleep 0.1
done
check_shot "Escape closes the menu" $closed after
drv tap shift
# A menu left open would take the next press: a click on the easy square closes it.
[ $closed -eq 0 ] || { focus_game; sleep 0.3; }

# --- Right and middle drags on the panel move the window (down and back up, so that it stays
# on the screen).
for drag in "right -60 -40" "middle 60 40"; do
    read -r button dx dy <<<"$drag"
    drag "$button" $((gx + 200)) $((gy + 545)) "$dx" "$dy"
    moved_by "$gx" "$gy" "$dx" "$dy"
    check_shot "a $button drag on the panel moves the window by the drag" $? m
    drv locate m && read -r gx gy <<<"$result"
    if [ "$desktop" = gnome ] && [ "$button" = right ]; then
        # mutter ends its move on a left or middle release only: after a right drag the window
        # goes on following the pointer until the next click puts it down (as the README says).
        drv press left && drv release left
        sleep 0.3
        drv shot m && drv locate m && read -r gx gy <<<"$result"
    fi
    stays_put "$button"
done

# --- The high-score window (Ctrl+F) comes up, and Return closes it. KWin places a window that is
# transient for another centred over that one: there it must come up over the game's window (and
# not centred on the screen: the drags above moved the game away from the screen's centre),
# which is seen across the arena, where nothing else changes. GNOME places it by its own rule.
drv shot plain
drv tap ctrl+f
over=1 seen=none
if [ "$desktop" = kwin ]; then
    area=("$gx" "$gy" 700 510) what="over the game's window"
else
    area=(0 0 "$screen_w" "$screen_h") what="on the screen"
fi
deadline 5
while in_time; do
    if drv shot dialog && drv -q diffbox plain dialog "${area[@]}"; then
        read -r dx dy dw dh <<<"$result"
        seen="$dx,$dy ${dw}x$dh"
        if [ "$desktop" = kwin ]; then
            # Its middle in line with the game's, its top above the game's middle.
            [ "$dw" -ge 100 ] && [ $((dx + dw / 2 - gx - 350)) -ge -25 ] &&
                [ $((dx + dw / 2 - gx - 350)) -le 25 ] && [ $((dy - gy)) -lt 337 ] &&
                { over=0; break; }
        else
            [ "$dw" -ge 300 ] && [ "$dh" -ge 300 ] && { over=0; break; }
        fi
    fi
    sleep 0.2
done
check_shot "Ctrl+F: the high-score window comes up $what (seen at $seen; the game at $gx,$gy)" $over dialog
# The keyboard's focus has moved to the new window, so its first key may be lost (see the menu
# above), and on a busy machine the focus may move after the Shift: Return again while the
# window is still there.
closed=1
for attempt in 1 2 3; do
    drv tap shift
    drv tap return
    deadline 4
    while in_time; do
        drv shot after && drv differ plain after "${area[@]}" && [ "$result" = 0.0000 ] &&
            { closed=0; break; }
        sleep 0.2
    done
    [ $closed -eq 0 ] && break
done
check_shot "Return closes the high-score window (attempt $attempt)" $closed after
[ $closed -eq 0 ] || { drv tap escape; sleep 0.3; }

# --- A press on the moving ball scores.
press_ball

# --- A press on the strip reaches the window behind. (It may raise that window over the game,
# so it comes last; the backdrop then leaves, and a press on the panel gives the game the focus.)
presses=$(grep -c '^press' "$work/backdrop.log")
drv move $((gx + 350)) $((gy + 522)) && drv press left && drv release left
reached=1
deadline 3
while in_time; do
    [ "$(grep -c '^press' "$work/backdrop.log")" -gt "$presses" ] && { reached=0; break; }
    sleep 0.1
done
check "a press on the strip reaches the window behind" $reached
echo quit >&5
exec 5>&-
for _ in $(seq 40); do kill -0 "$backdrop_pid" 2>/dev/null || break; sleep 0.1; done
focus_game

# --- Ctrl+Q ends the game with exit code 0.
ctrl_q_ends
wayland_end
