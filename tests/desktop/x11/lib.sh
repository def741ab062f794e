# Shared by the real-window test scripts (sourced after scripts/xvfb.sh, with DISPLAY set).

# shellcheck source=../../support/check.sh
source "${BASH_SOURCE[0]%/*}/../../support/check.sh"

im=convert-im6.q16
command -v "$im" >/dev/null || im=convert

# The colour the click target paints (tests/desktop/x11/ClickTarget.cpp): what shows through the game.
behind_rgb="32,96,160"
behind_hex="#2060A0"

wait_for_window() { # name -> window id of the first visible window with exactly that name
    local w
    # Up to a minute: a busy machine can take well over 15 s to start the game beside a window
    # manager.
    for _ in $(seq 1200); do
        w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.05
    done
    return 1
}

window_gone() { # wid: waits until the window is no longer viewable
    for _ in $(seq 100); do
        xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable" || return 0
        sleep 0.05
    done
    return 1
}

window_pos() { # wid -> "x y" of the client area on the screen
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'
}

window_size() { # wid -> "w h"
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print w, h}'
}

visible_windows() { # pid -> number of viewable windows of that process (menus included)
    xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l
}

wait_visible_count() { # pid count: waits until the process shows that many windows
    for _ in $(seq 100); do
        [ "$(visible_windows "$1")" -eq "$2" ] && return 0
        sleep 0.05
    done
    return 1
}

newest_visible_window() { # pid -> the viewable window of the process listed last
    xdotool search --onlyvisible --pid "$1" 2>/dev/null | tail -n1
}

# Screenshots: shot FILE takes the whole screen; pixel FILE X Y prints "r,g,b".
shot() {
    import -window root "$1.png" && "$im" "$1.png" -depth 8 "rgb:$1.rgb"
    shot_width=$(xdpyinfo 2>/dev/null | awk '/dimensions:/{split($2, d, "x"); print d[1]; exit}')
}
pixel() {
    od -An -tu1 -j $((($3 * shot_width + $2) * 3)) -N3 "$1.rgb" | awk '{print $1 "," $2 "," $3}'
}
# share FILE X Y W H COLOUR -> the share (0..1) of the rectangle's pixels that are exactly COLOUR.
share() {
    "$im" "$1.png" -crop "$4x$5+$2+$3" +repage -alpha off -fill black +opaque "$6" \
        -fill white -opaque "$6" -format '%[fx:mean]' info:
}
# wait_drawn WID [SCALE]: waits until the screen shows the game's window drawn where the window
# is (its arena and easy square, at layout points times SCALE, 1 unless told). A compositing
# manager on a busy machine shows a newly mapped window more than a second later. Returns 1 when
# the window is still not shown after 30 s; the caller's own checks then say what is missing.
wait_drawn() {
    local wid=$1 tmp x y ax ay sx sy
    read -r ax ay sx sy < <(awk -v s="${2:-1}" 'BEGIN{printf "%d %d %d %d", 350 * s, 300 * s, 420 * s, 596 * s}')
    tmp=$(mktemp -d)
    for _ in $(seq 60); do
        read -r x y < <(window_pos "$wid")
        shot "$tmp/s"
        if [ "$(pixel "$tmp/s" $((x + ax)) $((y + ay)))" = "255,255,255" ] &&
            [ "$(pixel "$tmp/s" $((x + sx)) $((y + sy)))" = "0,255,0" ]; then
            rm -rf "$tmp"
            return 0
        fi
        sleep 0.5
    done
    rm -rf "$tmp"
    return 1
}

# check_strip_and_drawn SHOT GX GY: takes a screenshot and checks that the strip between arena and
# panel of the game's window at GX,GY shows the window behind (away from the strip's edges: a
# compositor may draw a window's shadow there), and that the easy square and the arena are drawn.
check_strip_and_drawn() {
    local file=$1 x0=$2 y0=$3 spot x y seen
    shot "$file"
    for spot in "350 522" "10 522" "690 522"; do
        read -r x y <<<"$spot"
        seen=$(pixel "$file" $((x0 + x)) $((y0 + y)))
        [ "$seen" = "$behind_rgb" ]
        check "the strip at $x,$y shows the window behind ($seen)" $?
    done
    [ "$(pixel "$file" $((x0 + 420)) $((y0 + 596)))" = "0,255,0" ] &&
        [ "$(pixel "$file" $((x0 + 350)) $((y0 + 300)))" = "255,255,255" ]
    check "the easy square and the arena are drawn" $?
}

# ctrl_q_ends PID: presses Ctrl+Q (in the focused window of $DISPLAY) and checks that the process
# ends, with exit code 0. Clears game_pid, so that the caller's clean-up leaves it alone.
ctrl_q_ends() {
    local pid=$1
    # Sent a second time if the first is lost: a nested compositor (Weston) on a busy machine
    # has been seen to drop it. The program must end all the same.
    for _ in 1 2; do
        xdotool key ctrl+q
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
        kill -0 "$pid" 2>/dev/null || break
    done
    if kill -0 "$pid" 2>/dev/null; then
        check "Ctrl+Q ends the program" 1
    else
        wait "$pid"
        check "Ctrl+Q ends the program with exit code 0" $?
    fi
    game_pid=
}

is_one() { awk -v v="$1" 'BEGIN{exit !(v == 1)}'; }
is_zero() { awk -v v="$1" 'BEGIN{exit !(v == 0)}'; }

drag() { # button x y dx dy: press at x,y, move there by dx,dy in five steps, release
    local b=$1 x=$2 y=$3 dx=$4 dy=$5
    xdotool mousemove "$x" "$y" mousedown "$b"
    sleep 0.2
    for step in 1 2 3 4 5; do
        xdotool mousemove $((x + dx * step / 5)) $((y + dy * step / 5))
        sleep 0.05
    done
    sleep 0.1
    xdotool mouseup "$b"
    sleep 0.4
}
