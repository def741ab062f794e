#!/usr/bin/env bash
# Takes the README's screenshot: the game floating over a desktop background under Xvfb, a game
# running. Usage: scripts/screenshot.sh [path-to-zalindo] [output.png]
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/x11.sh"
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/release/src/zalindo}")
out=$(realpath -m "${2:-docs/screenshot.png}")

start_xvfb

# A plain desktop: a soft gradient with a few bars, so the see-through strip is visible.
"$im" -size 1024x768 gradient:'#2b5876-#4e4376' \
    -fill '#ffffff22' -draw 'rectangle 0,520 1024,560' "$work/desktop.png"
display -geometry 1024x768+0+0 -borderwidth 0 "$work/desktop.png" 2>/dev/null &
sleep 1

cp assets/Meta.ani "$work/" 2>/dev/null || true
start_game "$game"
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool windowfocus "$wid" 2>/dev/null || true
sleep 0.3
xdotool key --window "$wid" Return # start a game so the ball is in view
sleep 1.7
mkdir -p "$(dirname "$out")"
import -window root "$work/shot.png"
"$im" "$work/shot.png" -crop $((700 + 40))x$((675 + 40))+$((X - 20))+$((Y - 20)) +repage "$out"
echo "wrote $out"
