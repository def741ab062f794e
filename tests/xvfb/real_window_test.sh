#!/usr/bin/env bash
# The game in a real X window (Xvfb, no window manager), driven with xdotool:
#  - a press on the see-through strip between arena and panel reaches the window behind;
#  - a drag on the panel moves the window;
#  - Ctrl+Q ends the program with exit code 0.
source "$(dirname "$0")/../../scripts/xvfb.sh"
set -uo pipefail
game=$1
target=$2
work=$(mktemp -d)
fail=0
cleanup() {
    kill "${game_pid:-}" "${target_pid:-}" "${xvfb_pid:-}" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
check() { # description, condition result
    if [ "$2" -eq 0 ]; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi
}

start_xvfb "$work" "$work/xvfb.log"
export DISPLAY=$xvfb_display
export QT_QPA_PLATFORM=xcb
# Leak checks belong to the unit tests; the X libraries keep their caches until exit.
export ASAN_OPTIONS=detect_leaks=0

wait_for_window() { # name
    for _ in $(seq 200); do
        wid=$(xdotool search --name "^$1\$" 2>/dev/null | head -n1)
        [ -n "$wid" ] && { echo "$wid"; return 0; }
        sleep 0.05
    done
    return 1
}
window_pos() { # wid -> "x y"
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'
}

"$target" >"$work/target.log" 2>&1 &
target_pid=$!
wait_for_window click-target >/dev/null || { echo "FAIL: click target did not start"; exit 1; }

cd "$work"
"$game" >"$work/game.log" 2>&1 &
game_pid=$!
wid=$(wait_for_window Form1) || { echo "FAIL: the game's window did not appear"; cat "$work/game.log"; exit 1; }
sleep 0.5
read -r gx gy < <(window_pos "$wid")
echo "game window at $gx,$gy"

# 1. The strip (y 510..534) is see-through: the press lands on the window behind.
xdotool mousemove $((gx + 350)) $((gy + 522)) click 1
sleep 0.3
grep -q "press $((gx + 350)) $((gy + 522))" "$work/target.log"
check "a press on the see-through strip reaches the window behind" $?

# ... while a press on the arena does not.
before=$(grep -c press "$work/target.log")
xdotool mousemove $((gx + 350)) $((gy + 300)) click 1
sleep 0.3
after=$(grep -c press "$work/target.log")
[ "$before" -eq "$after" ]
check "a press on the arena stays with the game" $?

# 2. A drag on the panel's background moves the window by the same amount.
read -r gx gy < <(window_pos "$wid")
xdotool mousemove $((gx + 200)) $((gy + 541)) mousedown 1
sleep 0.2
for step in 1 2 3 4 5; do
    xdotool mousemove $((gx + 200 + step * 10)) $((gy + 541 + step * 6))
    sleep 0.05
done
xdotool mouseup 1
sleep 0.3
read -r nx ny < <(window_pos "$wid")
echo "after the drag: $nx,$ny"
[ "$nx" -eq $((gx + 50)) ] && [ "$ny" -eq $((gy + 30)) ]
check "a drag on the panel moves the window" $?

# 3. Ctrl+Q ends the program cleanly.
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 0.2
xdotool key --window "$wid" ctrl+q
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$game_pid" 2>/dev/null; then
    check "Ctrl+Q ends the program" 1
else
    wait "$game_pid"
    check "Ctrl+Q ends the program with exit code 0" $?
fi
game_pid=

[ "$fail" -eq 0 ] || { echo "--- game log"; cat "$work/game.log"; }
exit "$fail"
