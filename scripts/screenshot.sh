#!/usr/bin/env bash
# Takes the README's screenshot: the game floating over a desktop background under Xvfb, a game
# running. Usage: scripts/screenshot.sh [path-to-zalindo] [output.png]
source "$(dirname "$0")/xvfb.sh"
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/release/src/zalindo}")
out=$(realpath -m "${2:-docs/screenshot.png}")
im=convert-im6.q16
command -v "$im" >/dev/null || im=convert

work=$(mktemp -d)
cleanup() { kill "${game_pid:-}" "${xvfb_pid:-}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

start_xvfb "$work"
export DISPLAY=$xvfb_display QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0

# A plain desktop: a soft gradient with a few bars, so the see-through strip is visible.
"$im" -size 1024x768 gradient:'#2b5876-#4e4376' \
    -fill '#ffffff22' -draw 'rectangle 0,520 1024,560' "$work/desktop.png"
display -geometry 1024x768+0+0 -borderwidth 0 "$work/desktop.png" 2>/dev/null &
sleep 1

cp assets/Meta.ani "$work/" 2>/dev/null || true
(cd "$work" && exec "$game") >/dev/null 2>&1 &
game_pid=$!
wid=""
for _ in $(seq 200); do
    wid=$(xdotool search --name '^Zalindo$' 2>/dev/null | head -n1) && [ -n "$wid" ] && break
    sleep 0.05
done
[ -n "$wid" ] || { echo "the game's window did not appear" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool windowfocus "$wid" 2>/dev/null || true
sleep 0.3
xdotool key --window "$wid" Return # start a game so the ball is in view
sleep 1.7
mkdir -p "$(dirname "$out")"
import -window root "$work/shot.png"
"$im" "$work/shot.png" -crop $((700 + 40))x$((675 + 40))+$((X - 20))+$((Y - 20)) +repage "$out"
echo "wrote $out"
