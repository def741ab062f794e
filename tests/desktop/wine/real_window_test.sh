#!/usr/bin/env bash
# The Windows build in real windows: under Wine on Xvfb with no window manager (Wine places,
# stacks and focuses its windows itself, as Windows does), driven with xdotool, with a Windows
# desktop window of a known colour behind the game (the click target, cross-built). Checks:
#  - the game comes up centred and drawn;
#  - the strip between arena and panel (fuchsia, the colour key) shows the window behind, follows
#    it when it changes colour, and passes presses through to it;
#  - Ctrl+D shows what is behind where the panel was, at once;
#  - a left drag on the panel moves the window by the drag; a right click opens the menu;
#  - Ctrl+F opens the high-score window and Return closes it;
#  - a press on the ball scores, and the game played to its end enters the result into
#    %APPDATA%\Zalindo's list byte for byte as the Linux build writes it;
#  - Ctrl+Q ends the program with exit code 0.
# Usage: real_window_test.sh RUNNER... -- GAME.exe CLICK_TARGET.exe SOURCE_DIR
#   (RUNNER: cmake/wine-run.sh with its --dll-path, the build's emulator)
source "$(dirname "${BASH_SOURCE[0]}")/../../support/x11.sh"
set -uo pipefail
runner=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do runner+=("$1"); shift; done
shift
game=$(realpath "$1") target=$2 source_dir=$3 # the game is started in the scratch folder
start_wine "${runner[@]}"
screen_w=1024 screen_h=768
other_rgb="160,96,32"

# The player's folder as the game makes it, with the lists just cleared (ten "...=0" lines each)
# and the cursor: %APPDATA%\Zalindo.
data=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Zalindo
rm -rf "$data"
mkdir -p "$data"
cleared() { for _ in $(seq 10); do printf '...=0\r\n'; done; }
for list in Lako Srednje Tesko; do cleared >"$data/HighScore$list.ini"; done
cp "$source_dir/assets/Meta.ani" "$data/"

start_target "${runner[@]}" "$target" 0 0 "$screen_w" "$screen_h" --recolor
start_game "${runner[@]}" "$game"
wait_drawn "$wid" || echo "the window was not shown drawn within 30 s"
read -r gx gy < <(window_pos "$wid")
echo "game window at $gx,$gy"
[ "$gx" -eq $(((screen_w - 700) / 2)) ] && [ "$gy" -eq $(((screen_h - 675) / 2)) ]
check "the main window is centred on the screen" $?
# The taskbar, Alt+Tab and the task list name a window by its text, which Wine gives the X window.
xprop -id "$wid" _NET_WM_NAME | grep -qx '_NET_WM_NAME([A-Z0-9_]*) = "Zalindo"' &&
    xprop -id "$wid" WM_NAME | grep -qx 'WM_NAME([A-Z0-9_]*) = "Zalindo"'
check "the main window's text is the game's name" $?

visible_count() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
wait_count() { # count: waits until the display shows that many windows
    for _ in $(seq 100); do
        [ "$(visible_count)" -eq "$1" ] && return 0
        sleep 0.05
    done
    return 1
}
# With no window manager the X server sends keys to the window under the pointer unless a window
# is given the focus, and Wine gives it to none by itself; and Wine activates a window only on a
# click. So a window is clicked where the click does nothing, as a player would, and given the
# focus: the game's main window on its "Opcije" label, another one on a blank spot.
click_and_focus() { # wid dx dy
    local x y
    read -r x y < <(window_pos "$1")
    xdotool mousemove $((x + $2)) $((y + $3)) click 1
    sleep 0.3
    xdotool windowfocus "$1"
    sleep 0.2
}
focus_game() {
    click_and_focus "$wid" 555 552
    read -r gx gy < <(window_pos "$wid")
}
activate() { click_and_focus "$1" 20 60; }
# Return to each window the game opens over its main window, one after the other (at most
# COUNT): the congratulation, then the high-score window.
return_to_dialogs() { # count
    local w
    for _ in $(seq "$1"); do
        w=
        for _ in $(seq 100); do
            w=$(xdotool search --onlyvisible --name . 2>/dev/null | grep -vx -e "$wid" -e "$target_wid" | tail -n1)
            [ -n "$w" ] && break
            sleep 0.1
        done
        [ -n "$w" ] || return 1
        echo "  Return to \"$(xdotool getwindowname "$w")\""
        activate "$w"
        xdotool key Return
        window_gone "$w" || return 1
    done
}

# --- The strip is the window behind: its colour, live, and its presses.
check_strip_and_drawn "$work/s1" "$gx" "$gy"

xdotool mousemove $((gx + 350)) $((gy + 522)) click 1
for _ in $(seq 40); do grep -q "^color" "$work/target.log" && break; sleep 0.05; done
grep -q "press $((gx + 350)) $((gy + 522))" "$work/target.log"
check "a press on the see-through strip reaches the window behind" $?
sleep 0.5
shot "$work/s2"
seen=$(pixel "$work/s2" $((gx + 350)) $((gy + 522)))
[ "$seen" = "$other_rgb" ]
check "the strip follows the window behind when it changes colour ($seen)" $?
# And back, so that what is behind is the known colour again.
xdotool mousemove $((gx + 10)) $((gy + 522)) click 1
sleep 0.5

# --- Ctrl+D: what is behind shows where the panel was, at once.
focus_game
xdotool key ctrl+d
sleep 0.3
shot "$work/s3"
share=$(share "$work/s3" "$gx" $((gy + 536)) 700 139 "$behind_hex")
is_one "$share"
check "Ctrl+D shows what is behind where the panel was ($share)" $?
[ "$(pixel "$work/s3" $((gx + 350)) $((gy + 300)))" = "255,255,255" ]
check "with the panel hidden the arena is still drawn" $?
xdotool key ctrl+d
sleep 0.3
shot "$work/s4"
[ "$(pixel "$work/s4" $((gx + 420)) $((gy + 596)))" = "0,255,0" ]
check "Ctrl+D again shows the panel" $?

# --- A left drag on the panel moves the window by the drag (the system's move), and back.
for d in "50 30" "-50 -30"; do
    read -r dx dy <<<"$d"
    read -r gx gy < <(window_pos "$wid")
    drag 1 $((gx + 200)) $((gy + 541)) "$dx" "$dy"
    read -r nx ny < <(window_pos "$wid")
    [ "$nx" -eq $((gx + dx)) ] && [ "$ny" -eq $((gy + dy)) ]
    check "a left drag on the panel moves the window by the drag ($gx,$gy -> $nx,$ny)" $?
done

# --- A right click on the panel opens the menu; Escape closes it.
read -r gx gy < <(window_pos "$wid")
n=$(visible_count)
xdotool mousemove $((gx + 200)) $((gy + 541)) click 3
wait_count $((n + 1))
check "a right click on the panel opens the menu" $?
xdotool key Escape
wait_count "$n"
check "Escape closes the menu" $?
[ "$(window_pos "$wid")" = "$gx $gy" ]
check "after the right click the window stays put" $?

# --- Ctrl+F opens the high-score window; Return closes it.
focus_game
xdotool key ctrl+f
if d=$(wait_for_window HighScore); then
    sleep 0.5
    activate "$d"
    xdotool key Return
    window_gone "$d"
    check "Return closes the high-score window" $?
else
    check "Ctrl+F opens the high-score window" 1
fi

# --- A game: a press on the ball scores; at the end the result is in the easy list.
focus_game
press_ball
# On to the end: 29 ticks of a second from the start, a little over one of them gone.
xdotool key ctrl+s
list=$data/HighScoreLako.ini
{ printf 'Nepoznati=1\r\n'; for _ in $(seq 9); do printf '...=0\r\n'; done; } >"$work/expected.ini"
cleared >"$work/cleared.ini"
for _ in $(seq 90); do cmp -s "$list" "$work/cleared.ini" || break; sleep 0.5; done
sleep 0.5
cmp "$list" "$work/expected.ini"
check "the game's end entered the result into %APPDATA%\\Zalindo\\HighScoreLako.ini byte for byte" $?
cmp -s "$list" "$work/expected.ini" || { ls -la "$data"; od -c "$list" | head -n 3; }
# The congratulation, then the high-score window on the easy list: Return closes each.
return_to_dialogs 2
check "the congratulation and the high-score window come up and close with Return" $?

# --- Ctrl+Q ends the program cleanly.
focus_game
ctrl_q_ends "$game_pid"

[ "$fail" -eq 0 ] || { echo "--- game log"; cat "$work/game.log"; echo "--- target log"; cat "$work/target.log"; }
exit "$fail"
